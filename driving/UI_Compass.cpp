/*
 * Each frame the north object's position is taken into the main camera's space, and its bearing
 * there becomes the needle's roll; the camera is cached and looked up again when it is gone,
 * disabled or no longer tagged.
 */
#include "driving/UI_Compass.h"

#include <cmath>
#include <string_view>

#include "platform/engine/Reflection.h"
#include "platform/vehicle_physics/AxisTurns.h"

ENGINE_REFLECT(UI_Compass, engine::Behaviour) {
    t.Field("north", &UI_Compass::north);
    t.Field("arrow", &UI_Compass::arrow);
    t.Field("targetPosLocal", &UI_Compass::targetPosLocal);
    t.Field("targetAngle", &UI_Compass::targetAngle);
}

engine::Camera* UI_Compass::MainCamera() {
    engine::Camera* camera = camera_.Get();
    // The tag compared as a view: its length first.
    if (!camera || !camera->isActiveAndEnabled() ||
        std::string_view(camera->gameObject()->tag) != "MainCamera")
        camera_ = camera = engine::Camera::main();
    return camera;
}

void UI_Compass::Update() {
    engine::Transform* target = north.Get();
    engine::Transform* needle = arrow.Get();
    if (!target || !needle) return;
    const engine::Camera* camera = MainCamera();
    if (!camera) return;
    targetPosLocal = camera->transform()->InverseTransformPoint(target->position());
    // Height plays no part: north 10 to the right and 10 ahead gives atan2(10, 10), 45 degrees,
    // and straight behind gives 180.
    targetAngle = std::atan2(targetPosLocal.x, targetPosLocal.z) * kDegreesPerRadian;
    needle->SetRotation(engine::axis_turns::Roll(targetAngle));
}
