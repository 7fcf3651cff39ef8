#pragma once
// What a vehicle scene needs only when it is played on its own: the ground, the camera and the
// light below its object, and the vehicle itself, which the scene's data keeps inactive as the
// drive's template. Opened on its own (the active scene) the stage shows the vehicle; loaded
// into a drive it takes itself out of the drive before anything below it wakes, and the vehicle
// stays an inactive template that the drive copies.

#include "platform/engine/GameObject.h"

class VehicleSceneStage : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> vehicle;

    void Awake() override;
};
