#pragma once
// The throttle slider, used in place of the gas pedal when the accelerator setting asks for it:
// its value is the controller's throttle, and letting go of it (the pointer leaving) sets it
// back to 0.

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "platform/vehicle_physics.h"

class SliderGas : public engine::Behaviour, public engine::PointerHandler {
public:
    engine::Ref<engine::VehicleController> VehicleController;  // set by the control panel
    engine::Ref<engine::Slider> slider;                        // its own

    void Start() override;
    void SliderChangeValue(float value);
    void OnPointerExit(engine::PointerEventData&) override;

private:
    int listener_ = 0;
};
