#pragma once
// Keeps a garage copy of a vehicle on the pose it started in while it stands on its suspension:
// z always, x when freezePositionX is set, and the heading when freezeRotationY is set; height,
// pitch and roll follow the suspension. Added at run time to every copy of the row and showroom;
// its wheels stand still.

#include "platform/engine/GameObject.h"
#include "platform/vehicle_physics.h"

class FreezePosition : public engine::Behaviour {
public:
    bool freezePositionX = false;
    bool freezeRotationY = false;
    engine::Vector3 startPosition;
    engine::Quaternion startRotation;
    engine::Ref<engine::VehicleController> VehicleController;

    void Start() override;
    void Update() override;

    // One frame of the lock on `vehicle` against its start pose.
    static void Hold(engine::Transform* vehicle, engine::Vector3 startPosition,
                     engine::Quaternion startRotation, bool holdX, bool holdHeading);
    // `rotation` with its turn about world up replaced by that of `heading`; the tilt (pitch
    // and roll) stays.
    static engine::Quaternion WithHeadingOf(engine::Quaternion rotation,
                                            engine::Quaternion heading);
};
