#pragma once
// The position lock of FreezePosition for a vehicle a caller hands over (the suspension test
// rig): idle until Setup, then it holds that vehicle every frame.

#include "platform/engine/GameObject.h"

class FreezePositionManual : public engine::Behaviour {
public:
    bool freezePositionX = false;
    bool freezeRotationY = false;
    engine::Ref<engine::Transform> vehicle;
    engine::Vector3 startPosition;
    engine::Quaternion startRotation;

    // Takes v's current pose as the start; freezeAll turns both locks on, otherwise they keep
    // their values.
    void Setup(engine::Transform* v, bool freezeAll);
    void Update() override;
};
