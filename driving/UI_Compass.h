#pragma once
// The drive's compass: each frame the needle turns to where the scene's "north" object lies as
// seen from the main camera, 0 degrees straight ahead and positive to the camera's right.
// Without a main camera the needle keeps its angle; without north or a needle there is no
// compass.

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Render.h"

class UI_Compass : public engine::Behaviour {
public:
    static constexpr float kDegreesPerRadian = 57.29578f;

    engine::Ref<engine::Transform> north;
    engine::Ref<engine::Transform> arrow;  // the needle

    engine::Vector3 targetPosLocal;  // north in the camera's space
    float targetAngle = 0.0f;        // degrees

    void Update() override;

private:
    // The main camera found last, looked up again only once it stops being one: finding it
    // walks every object of every scene.
    engine::Camera* MainCamera();
    engine::Ref<engine::Camera> camera_;
};
