#pragma once
// Spins a loading indicator about its own z axis, angleSpeed degrees a frame.

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

class LoadingWheel : public engine::Behaviour {
public:
    // Its own layout transform, taken when it starts.
    engine::Ref<engine::RectTransform> rectTransform;
    float angleSpeed = 15.0f;

    void Start() override;
    void Update() override;
};
