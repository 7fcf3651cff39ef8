/*
 * Passes the slider's value to the vehicle through a listener added in Start, so letting go only
 * has to reset the slider.
 */
#include "driving/SliderGas.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(SliderGas, engine::Behaviour) {
    t.Field("VehicleController", &SliderGas::VehicleController).AtRunTime();  // the driven vehicle
    t.Field("slider", &SliderGas::slider).AtRunTime();  // the slider on its object
    t.Method("SliderChangeValue", &SliderGas::SliderChangeValue);
}

void SliderGas::Start() {
    slider = GetComponent<engine::Slider>();
    if (engine::Slider* s = slider.Get())
        listener_ = s->onValueChanged.AddListener([this](float v) { SliderChangeValue(v); });
}

void SliderGas::SliderChangeValue(float value) {
    // The value goes in unscaled: the slider's own range is the throttle's range.
    if (engine::VehicleController* vc = VehicleController.Get()) vc->input.vertical = value;
}

void SliderGas::OnPointerExit(engine::PointerEventData&) {
    if (engine::Slider* s = slider.Get()) s->SetValue(0.0f);
}
