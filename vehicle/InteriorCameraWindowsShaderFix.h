#pragma once
// Swaps the shader of the vehicle's window material as the driving camera moves into the cab
// and out of it, so the glass reads right from both sides. The window material is the last of
// the body renderer's own materials whose name contains "windows" in any letter case; a body
// without one keeps its glass as it is.

#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"

class InteriorCameraWindowsShaderFix : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> body;
    std::string shaderInside;
    std::string shaderOutside;

    engine::Ref<engine::Renderer> bodyRenderer;
    std::shared_ptr<engine::Material> windows;

    void InsideVehicle();
    void OutsideVehicle();

    void Start() override;
};
