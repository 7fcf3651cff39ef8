/*
 * Drives the window tint slider and the tabbed wrap slider from the look held by the shared
 * preview. Both classes find the vehicle's builder and the slider's label when enabled, take the
 * listeners off before they set the slider's range and value, and attach their own again last. In
 * Windows a button step moves the slider, stores the result in the preview and lets RefreshSlider
 * dress the vehicle. In Wraps, activeWrap holds the chosen wrap, the tab selects the look field
 * behind the slider, and ShowWrap hands the look to the builder. Update counts held frames and
 * calls the same methods as a click.
 */
#include "workshop/SliderPanels.h"

#include <algorithm>

#include "core/Data.h"
#include "core/Helper.h"
#include "platform/engine/Reflection.h"
#include "vehicle/TempCustomize.h"
#include "vehicle/VehicleBuilder.h"
#include "vehicle/WrapHolder.h"

using engine::Transform;

ENGINE_REFLECT(Windows, engine::Behaviour) {
    t.Field("vehicleParent", &Windows::vehicleParent);
    t.Field("slider", &Windows::slider);
    t.Field("canRefresh", &Windows::canRefresh).AtRunTime();
    t.Method("ClickPlusButton", &Windows::ClickPlusButton);
    t.Method("ClickMinusButton", &Windows::ClickMinusButton);
    t.Method("ClickPressedPlus", &Windows::ClickPressedPlus);
    t.Method("ClickPressedMinus", &Windows::ClickPressedMinus);
    t.Method("ClickPressedReleased", &Windows::ClickPressedReleased);
}

ENGINE_REFLECT(Wraps, engine::Behaviour) {
    t.Field("vehicleParent", &Wraps::vehicleParent);
    t.Field("colorPicker", &Wraps::colorPicker);
    t.Field("slider", &Wraps::slider);
    t.Field("activeButtonColor", &Wraps::activeButtonColor);
    t.Field("buttons", &Wraps::buttons);
    t.Field("activeWrap", &Wraps::activeWrap).AtRunTime();
    t.Field("active", &Wraps::active).AtRunTime();
    t.Method("ClickButon", &Wraps::ClickButon);
    t.Method("ClickPlusButton", &Wraps::ClickPlusButton);
    t.Method("ClickMinusButton", &Wraps::ClickMinusButton);
    t.Method("ClickPrevious", &Wraps::ClickPrevious);
    t.Method("ClickNext", &Wraps::ClickNext);
    t.Method("ClickPressedPlus", &Wraps::ClickPressedPlus);
    t.Method("ClickPressedMinus", &Wraps::ClickPressedMinus);
    t.Method("ClickPressedReleased", &Wraps::ClickPressedReleased);
    t.Method("SetBodyColor", &Wraps::SetBodyColor);
}

namespace {

constexpr float kStep = 0.05f;

::VehicleBuilder* BuilderUnder(const engine::Ref<Transform>& parent) {
    return ::VehicleBuilder::FirstUnder(parent.Get());
}

engine::Text* LabelUnder(engine::Slider* slider) {
    return slider ? slider->GetComponentInChildren<engine::Text>(true) : nullptr;
}

TempCustomize* Preview() {
    return TempCustomize::instance.Get();
}

// The wrap tabs: the preview field, the range, whole numbers and dragging.
struct WrapTab {
    float VehicleLook::*field;  // null for the wrap number
    float max;
};
// Indexed by `active`. The first entry has no field, which marks the wrap number; its upper end
// comes from the number of wraps, so the 0 given here is not read.
constexpr WrapTab kTabs[] = {{nullptr, 0},
                             {&VehicleLook::wrapTileX, 10},
                             {&VehicleLook::wrapTileY, 10},
                             {&VehicleLook::wrapOffsetX, 2},
                             {&VehicleLook::wrapOffsetY, 2}};
constexpr int kTabCount = static_cast<int>(std::size(kTabs));

}  // namespace

// ---------------- window tint ----------------

void Windows::OnEnable() {
    VehicleBuilder = BuilderUnder(vehicleParent);
    sliderValue = LabelUnder(slider.Get());
    // Leaves the slider to the next Update, which clears the flag and refreshes once.
    canRefresh = true;
}

void Windows::Update() {
    if (canRefresh) {
        canRefresh = false;
        RefreshSlider();
    }
    // Tick has to run in every frame, held or not, since it also resets the count after a release.
    if (hold.Tick()) hold.pressedPlus ? ClickPlusButton() : ClickMinusButton();
}

void Windows::RefreshSlider() {
    if (!slider) return;
    // The listeners go first so that setting the value below does not call SliderChangeValue
    // halfway through; 0 means that none is attached.
    if (listener_) slider->onValueChanged.RemoveListener(listener_);
    listener_ = 0;
    slider->onValueChanged.RemoveAllListeners();
    TempCustomize* t = Preview();
    slider->SetWholeNumbers(false);
    slider->SetMinValue(0.0f);
    slider->SetMaxValue(1.0f);
    if (t) slider->SetValue(t->look.windowTint);
    // A builder that was not there when the page was enabled is looked for again at each refresh.
    if (!VehicleBuilder) VehicleBuilder = BuilderUnder(vehicleParent);
    if (VehicleBuilder) {
        VehicleBuilder->index = Data::current.selectedVehicle;
        VehicleBuilder->RefreshTempData(false);
    }
    // No listener is attached at this point, so the label has to be written directly.
    if (sliderValue) sliderValue->text = SliderLabel(slider->value());
    listener_ = slider->onValueChanged.AddListener([this](float v) { SliderChangeValue(v); });
}

void Windows::Step(float by) {
    if (!slider) return;
    slider->SetValue(slider->value() + by);
    // The preview takes the value read back from the slider, so both agree whatever the slider
    // made of the sum. It must be stored before RefreshSlider, which sets the slider from the
    // preview and would otherwise undo the step.
    if (TempCustomize* t = Preview()) t->look.windowTint = slider->value();
    RefreshSlider();
}

void Windows::ClickPlusButton() {
    Step(kStep);
}
void Windows::ClickMinusButton() {
    Step(-kStep);
}
void Windows::ClickPressedPlus() {
    hold.pressed = hold.pressedPlus = true;
}
void Windows::ClickPressedMinus() {
    hold.pressed = true;
    hold.pressedPlus = false;
}
void Windows::ClickPressedReleased() {
    hold.pressed = false;
}
void Windows::SliderChangeValue(float value) {
    if (sliderValue) sliderValue->text = SliderLabel(value);
}

// ---------------- wraps ----------------

int Wraps::WrapCount() const {
    // Without a holder the count is 0, and callers turn that into a highest wrap number of 0
    // rather than -1.
    const WrapHolder* holder = WrapHolder::instance.Get();
    return holder ? static_cast<int>(holder->wraps.size()) : 0;
}

void Wraps::OnEnable() {
    VehicleBuilder = BuilderUnder(vehicleParent);
    const TempCustomize* t = Preview();
    activeWrap = t ? t->look.wrap : 0;
    sliderValue = LabelUnder(slider.Get());
    SetActive();
    // Opening the page changes nothing: the picker takes the stored colour silently.
    if (colorPicker && t && !t->look.wrapColor.empty())
        colorPicker->SetColorWithoutNotify(Helper::StringToColor(t->look.wrapColor));
}

void Wraps::Update() {
    if (hold.Tick()) hold.pressedPlus ? ClickPlusButton() : ClickMinusButton();
}

void Wraps::SetActive() {
    // Button k belongs to tab k; the buttons of the other tabs get a fully transparent colour.
    for (size_t k = 0; k < buttons.size(); ++k)
        if (buttons[k])
            if (auto* image = buttons[k]->GetComponent<engine::Image>())
                image->color =
                    static_cast<int>(k) == active ? activeButtonColor : engine::Color(0, 0, 0, 0);
    RefreshSliders();
}

void Wraps::RefreshSliders() {
    if (!slider) return;
    if (listener_) slider->onValueChanged.RemoveListener(listener_);
    listener_ = 0;
    slider->onValueChanged.RemoveAllListeners();
    const TempCustomize* t = Preview();
    // A tab outside the table leaves the slider's range and value alone, but the label and the
    // listener are still renewed.
    if (active >= 0 && active < kTabCount) {
        const WrapTab& tab = kTabs[active];
        const bool wrapNumber = tab.field == nullptr;
        slider->SetWholeNumbers(wrapNumber);
        slider->SetMinValue(0.0f);
        // Wrap numbers start at 0, so 12 wraps give the range 0 to 11, and no wraps give 0 to 0.
        slider->SetMaxValue(wrapNumber ? static_cast<float>(std::max(WrapCount() - 1, 0))
                                       : tab.max);
        // The wrap number changes by buttons only; the tiling and offset tabs can also be dragged.
        slider->interactable = !wrapNumber;
        if (t)
            slider->SetValueWithoutNotify(wrapNumber ? static_cast<float>(t->look.wrap)
                                                     : t->look.*tab.field);
    }
    if (!sliderValue) sliderValue = LabelUnder(slider.Get());
    if (sliderValue) sliderValue->text = SliderLabel(slider->value());
    listener_ = slider->onValueChanged.AddListener([this](float v) { SliderChangeValue(v); });
}

void Wraps::ClickButon(int tab) {
    if (engine::EventSystem* events = engine::EventSystem::current())
        activeButton = events->currentSelectedGameObject();
    // Must be set before SetActive, which tints the buttons and picks the slider's range by it.
    active = tab;
    SetActive();
}

// `direction` is 1 or -1. On the wrap tab it moves activeWrap and the slider by one whole number;
// on the others the slider moves by 0.05, and the new value reaches the look only through the
// listener, SliderChangeValue.
void Wraps::Step(int direction) {
    float step = kStep;
    if (active == 0) {
        // Stops at the ends, where ClickPrevious and ClickNext go round: with 12 wraps, plus at 11
        // stays at 11.
        activeWrap = std::clamp(activeWrap + direction, 0, std::max(WrapCount() - 1, 0));
        step = 1.0f;
    }
    if (slider) slider->SetValue(slider->value() + step * static_cast<float>(direction));
    ShowWrap();
}

void Wraps::ClickPlusButton() {
    Step(1);
}
void Wraps::ClickMinusButton() {
    Step(-1);
}

void Wraps::ClickPrevious() {
    const int n = WrapCount();
    // Goes round at the start: with 12 wraps, 0 leads to 11. With none it stays at 0.
    activeWrap = activeWrap - 1 < 0 ? std::max(n - 1, 0) : activeWrap - 1;
    ShowWrap();
}

void Wraps::ClickNext() {
    const int n = WrapCount();
    // Goes round at the end: with 12 wraps, 11 + 1 reaches the count and gives 0, as does an empty
    // list.
    activeWrap = activeWrap + 1 >= n ? 0 : activeWrap + 1;
    ShowWrap();
}

void Wraps::ClickPressedPlus() {
    hold.pressed = hold.pressedPlus = true;
}
void Wraps::ClickPressedMinus() {
    hold.pressed = true;
    hold.pressedPlus = false;
}
void Wraps::ClickPressedReleased() {
    hold.pressed = false;
}

void Wraps::SliderChangeValue(float value) {
    if (sliderValue) sliderValue->text = SliderLabel(value);
    TempCustomize* t = Preview();
    if (active == 0) {
        // Only the stored number follows the slider here. During a button step, the ShowWrap call
        // at the end of Step dresses the vehicle.
        if (t) t->look.wrap = static_cast<int>(value);
        return;
    }
    // The test for `active > 0` also keeps the null field of the first tab from being used.
    if (t && active > 0 && active < kTabCount) t->look.*kTabs[active].field = value;
    ShowWrap();
}

// The look is updated even when there is no builder to dress a vehicle; without a preview nothing
// happens.
void Wraps::ShowWrap() {
    TempCustomize* t = Preview();
    if (!t) return;
    t->look.wrap = activeWrap;
    if (VehicleBuilder)
        VehicleBuilder->SetWrap(activeWrap, t->look.wrapColor, t->look.wrapTileX, t->look.wrapTileY,
                                t->look.wrapOffsetX, t->look.wrapOffsetY);
}

void Wraps::SetBodyColor(engine::Color c) {
    // The colour is stored first because ShowWrap reads it from the look.
    if (TempCustomize* t = Preview()) t->look.wrapColor = Helper::ColorToString(c);
    ShowWrap();
}
