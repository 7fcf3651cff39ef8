#pragma once
// A vehicle's steering handle (an ATV's bars): a vehicle controller and the handle's transform,
// kept for the scenes that carry it. It does nothing each frame.

#include "platform/engine/GameObject.h"
#include "platform/vehicle_physics.h"

class HandleSteer : public engine::Behaviour {
public:
    engine::Ref<engine::VehicleController> vc;
    engine::Ref<engine::Transform> steeringHandle;
};
