/*
 * Finds the body's window material once, in Start, and then swaps only that material's shader.
 * InsideVehicle and OutsideVehicle are registered by name and do nothing until Start has found a
 * match.
 */
#include "vehicle/InteriorCameraWindowsShaderFix.h"

#include "platform/engine/Reflection.h"
#include "vehicle/ModelParts.h"

ENGINE_REFLECT(InteriorCameraWindowsShaderFix, engine::Behaviour) {
    t.Field("body", &InteriorCameraWindowsShaderFix::body);
    t.Field("shaderInside", &InteriorCameraWindowsShaderFix::shaderInside);
    t.Field("shaderOutside", &InteriorCameraWindowsShaderFix::shaderOutside);
    t.Field("bodyRenderer", &InteriorCameraWindowsShaderFix::bodyRenderer);
    t.Field("windows", &InteriorCameraWindowsShaderFix::windows);
    t.Method("InsideVehicle", &InteriorCameraWindowsShaderFix::InsideVehicle);
    t.Method("OutsideVehicle", &InteriorCameraWindowsShaderFix::OutsideVehicle);
}

void InteriorCameraWindowsShaderFix::Start() {
    engine::GameObject* go = body.Get();
    bodyRenderer = go ? go->GetComponent<engine::Renderer>() : nullptr;
    // Cleared first, so a body without a renderer or a match leaves no earlier material behind.
    windows = nullptr;
    engine::Renderer* renderer = bodyRenderer.Get();
    if (!renderer) return;
    // There is no break, so a later match replaces an earlier one: of "Windows_A", "Paint" and
    // "windows_b" the third is kept.
    for (const auto& m : renderer->materials())
        if (m && model_parts::Contains(model_parts::Lower(m->name), "windows")) windows = m;
}

void InteriorCameraWindowsShaderFix::InsideVehicle() {
    if (windows) windows->shader = shaderInside;
}

void InteriorCameraWindowsShaderFix::OutsideVehicle() {
    if (windows) windows->shader = shaderOutside;
}
