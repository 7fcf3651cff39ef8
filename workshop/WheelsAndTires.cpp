/*
 * Edits one wheel measure at a time through a single slider, chosen by `active` (the option) and
 * `activeFrontView` (the end). Those two fields pick the names under which values and stages are
 * stored, so they are set before RefreshBox, which reloads the slider, title and prices from the
 * store. A press of + or -, or a held button repeated by Update, goes through Step to
 * RefreshVehicle, which stores the value and then updates the vehicle. A radius change replaces
 * the vehicle, after which Show takes up the new one's components.
 */
#include "workshop/WheelsAndTires.h"

#include <algorithm>

#include "core/CustomizationNames.h"
#include "core/Data.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "garage/SelectedVehicleSpawn.h"
#include "platform/engine/Reflection.h"
#include "vehicle/Suspension.h"
#include "vehicle/VehicleBuilder.h"
#include "workshop/FrontRearButtons.h"
#include "workshop/OptionButtons.h"
#include "workshop/StageBox.h"

ENGINE_REFLECT(WheelsAndTires, engine::Behaviour) {
    t.Field("VehicleBuilder", &WheelsAndTires::VehicleBuilder).AtRunTime();
    t.Field("Suspension", &WheelsAndTires::Suspension).AtRunTime();
    t.Field("SelectedVehicleSpawn", &WheelsAndTires::SelectedVehicleSpawn);
    t.Field("FrontRearButtons", &WheelsAndTires::FrontRearButtons);
    t.Field("vehicleParent", &WheelsAndTires::vehicleParent);
    t.Field("slider", &WheelsAndTires::slider);
    t.Field("textTitle", &WheelsAndTires::textTitle);
    t.Field("textStage", &WheelsAndTires::textStage);
    t.Field("textPriceMoney", &WheelsAndTires::textPriceMoney);
    t.Field("textPriceGold", &WheelsAndTires::textPriceGold);
    t.Field("normalButtonColor", &WheelsAndTires::normalButtonColor);
    t.Field("activeButtonColor", &WheelsAndTires::activeButtonColor);
    t.Field("buttons", &WheelsAndTires::buttons);
    t.Field("price", &WheelsAndTires::price);
    t.Field("priceIncrement", &WheelsAndTires::priceIncrement);
    t.Field("active", &WheelsAndTires::active).AtRunTime();
    t.Field("activeFrontView", &WheelsAndTires::activeFrontView).AtRunTime();
    t.Field("currentMax", &WheelsAndTires::currentMax).AtRunTime();
    t.Field("canClick", &WheelsAndTires::canClick).AtRunTime();
    t.Method("ClickFront", &WheelsAndTires::ClickFront);
    t.Method("ClickRear", &WheelsAndTires::ClickRear);
    t.Method("ClickButon", &WheelsAndTires::ClickButon);
    t.Method("ClickPlusButton", &WheelsAndTires::ClickPlusButton);
    t.Method("ClickMinusButton", &WheelsAndTires::ClickMinusButton);
    t.Method("BuyStageMoney", &WheelsAndTires::BuyStageMoney);
    t.Method("BuyStageGold", &WheelsAndTires::BuyStageGold);
    t.Method("ClickPressedPlus", &WheelsAndTires::ClickPressedPlus);
    t.Method("ClickPressedMinus", &WheelsAndTires::ClickPressedMinus);
    t.Method("ClickPressedReleased", &WheelsAndTires::ClickPressedReleased);
}

namespace {

namespace cn = customization;

int Slot() {
    return Data::current.selectedVehicle;
}

// One option's slider at one end: its limits, whole numbers, and the value stored for it.
struct SliderSetup {
    float min = 0, max = 0;
    bool wholeNumbers = false;
};

// The minimum depends on the slot and the stage as well as on the end's measures, so the limits
// have to be worked out again after a stage is bought. The maximum is the end's own, whatever the
// stage.
SliderSetup Setup(const SuspensionEnd& e, int option, int slot, int stage, int stages) {
    switch (option) {
        case 0:
            return {
                Helper::CalculateMinSize(slot, e.wheelWidthDefault, e.wheelWidthMin, stage, stages),
                e.wheelWidthMax, false};
        case 1:
            return {Helper::CalculateMinSize(slot, e.wheelRadiusDefault, e.wheelRadiusMin, stage,
                                             stages),
                    e.wheelRadiusMax, false};
        // Takes in every option but 0 and 1; RefreshSliders lets only 0 to 2 through. Rim sizes
        // are whole numbers, and that flag also picks the integer form of the store when the value
        // is read and written.
        default:
            return {static_cast<float>(Helper::CalculateRimSizeMin(
                        slot, static_cast<float>(e.rimSizeDefault),
                        static_cast<float>(e.rimSizeMax), stage, stages)),
                    static_cast<float>(e.rimSizeMax), true};
    }
}

// The limits changed with the slider's listeners off; the order keeps the minimum at most the
// maximum on the way.
void SetLimits(engine::Slider& slider, float min, float max, bool wholeNumbers) {
    slider.SetWholeNumbers(wholeNumbers);
    // Going from 0.2-0.5 to 14-22, the new minimum 14 is above the old maximum 0.5, so the maximum
    // goes up first. Going back, 0.2 is below 22, so the minimum comes down first and then the
    // maximum.
    if (min > slider.maxValue()) {
        slider.SetMaxValue(max);
        slider.SetMinValue(min);
    } else {
        slider.SetMinValue(min);
        slider.SetMaxValue(max);
    }
}

// The step of + and -: hundredths on a slider up to 1, whole numbers from 10, none between.
float StepOf(const engine::Slider& slider) {
    // A maximum of 0.8 gives 0.01 and one of 22 gives 1. Between them, say at 5, the step is 0: a
    // press leaves the value where it is but still stores it and refreshes the vehicle.
    if (slider.maxValue() <= 1.0f) return 0.01f;
    if (slider.maxValue() >= 10.0f) return 1.0f;
    return 0.0f;
}

}  // namespace

void WheelsAndTires::OnEnable() {
    // ReinstantiateVehicle clears this flag until Show sets it again, so an enable that falls
    // between the two keeps the end and option being edited.
    if (resetActive) {
        active = 0;
        activeFrontView = true;
        ClickFront();
    }
    Show(nullptr);
}

void WheelsAndTires::Show(engine::GameObject* shown) {
    ::VehicleBuilder* builder = shown ? shown->GetComponent<::VehicleBuilder>()
                                      : ::VehicleBuilder::FirstUnder(vehicleParent.Get());
    // The references are replaced before SetActive, because the slider's limits are read from
    // `Suspension`; the old one would describe the previous vehicle.
    VehicleBuilder = builder;
    Suspension = builder ? builder->GetComponent<::Suspension>() : nullptr;
    sliderValue = slider ? slider->GetComponentInChildren<engine::Text>(true) : nullptr;
    SetActive();
    resetActive = true;
    // Repeats the front press so that FrontRearButtons follows. For the rear nothing is repeated:
    // `activeFrontView` is still false and SetActive has already drawn that end.
    if (clickFront) ClickFront();
}

void WheelsAndTires::Update() {
    if (hold.Tick()) hold.pressedPlus ? ClickPlusButton() : ClickMinusButton();
    // Counts frames only while locked and unlocks on the one that reaches the threshold. Step
    // ignores radius presses until then, so holding + rebuilds the vehicle at most once per 30
    // frames at the default threshold.
    if (!canClick && ++clickCounter >= clickThreshold) {
        canClick = true;
        clickCounter = 0;
    }
}

// The end is switched before RefreshBox, since the option name, the stage name and the limits all
// follow `activeFrontView`.
void WheelsAndTires::ClickFront() {
    activeFrontView = true;
    if (FrontRearButtons) FrontRearButtons->ClickFront();
    clickFront = true;
    RefreshBox();
}

void WheelsAndTires::ClickRear() {
    activeFrontView = false;
    if (FrontRearButtons) FrontRearButtons->ClickRear();
    clickFront = false;
    RefreshBox();
}

void WheelsAndTires::ClickButon(int option) {
    // The option comes with the control tapped for it; with none selected the tap is no choice.
    engine::Button* button = TappedButton();
    if (!button) return;
    activeButton = button;
    active = option;
    SetActive();
}

void WheelsAndTires::SetActive() {
    TintOptions(buttons, active, activeButtonColor, normalButtonColor);
    RefreshBox();
}

int WheelsAndTires::Stage() {
    // A stored stage beyond the range is pulled into it. The inner max keeps the upper bound from
    // falling below 0, as std::clamp is undefined when its bounds are reversed.
    return std::clamp(SaveSystem::OwnedVehicleCustomStageGet(Slot(), GetStageName()), 0,
                      std::max(maxUpgrades, 0));
}

void WheelsAndTires::RefreshBox() {
    RefreshSliders();
    // Must come before the title is shown: Stage calls GetStageName, which sets `title` for the
    // current end. RefreshSliders does so only when it has a suspension to read.
    const int stage = Stage();
    if (textTitle) textTitle->text = title;
    stage_box::Show(textStage.Get(), textPriceMoney.Get(), textPriceGold.Get(), stage, price,
                    priceIncrement, maxUpgrades);
}

void WheelsAndTires::RefreshSliders() {
    if (!slider) return;
    // The listeners stay off while the limits and value change, so loading a stored value is not
    // taken for a drag; ours is added again at the end. A listener added to this slider elsewhere
    // is dropped for good by the next refresh.
    if (listener_) slider->onValueChanged.RemoveListener(listener_);
    listener_ = 0;
    slider->onValueChanged.RemoveAllListeners();
    if (!Suspension)
        if (::VehicleBuilder* builder = ::VehicleBuilder::FirstUnder(vehicleParent.Get()))
            Suspension = builder->GetComponent<::Suspension>();
    // With another option or no suspension, the slider keeps its former limits and value and
    // `currentMax` stays as it was, but the label and listener are still renewed.
    if (active >= 0 && active <= 2 && Suspension) {
        const int slot = Slot();
        const int stage = Stage();
        const SuspensionEnd& end = activeFrontView ? Suspension->front : Suspension->rear;
        const SliderSetup s = Setup(end, active, slot, stage, maxUpgrades);
        SetLimits(*slider, s.min, s.max, s.wholeNumbers);
        const std::string& name = GetOptionName();
        slider->SetValue(
            s.wholeNumbers
                ? static_cast<float>(SaveSystem::OwnedVehicleGetCustomization(slot, name))
                : SaveSystem::OwnedVehicleGetCustomization(slot, name, true));
        // Holds for this end, option and stage only, which is why changing any of them has to pass
        // through RefreshSliders before the next +.
        currentMax = Helper::CalculateMaxStageValue(slot, s.min, s.max, stage, maxUpgrades);
    }
    if (!sliderValue) sliderValue = slider->GetComponentInChildren<engine::Text>(true);
    // Written by hand, as no listener is there yet to do it.
    if (sliderValue) sliderValue->text = SliderLabel(slider->value());
    listener_ = slider->onValueChanged.AddListener([this](float v) { SliderChangeValue(v); });
}

// The names are the keys the values are stored under, so a changed spelling would no longer find
// what is already saved. The table is static, so the returned reference stays valid.
const std::string& WheelsAndTires::GetOptionName() const {
    // Made once: a held + asks for the name on every repeat.
    static const std::string kNames[2][4] = {
        {"FrontWheelsWidth", "FrontWheelsRadius", "FrontRimsSize", "Front"},
        {"RearWheelsWidth", "RearWheelsRadius", "RearRimsSize", "Rear"}};
    return kNames[activeFrontView ? 0 : 1][active >= 0 && active <= 2 ? active : 3];
}

const std::string& WheelsAndTires::GetStageName() {
    static const std::string kStages[2] = {"FrontWheels", "RearWheels"};
    static const std::string kTitles[2] = {"Front Wheels", "Rear Wheels"};
    // Set on each call as a side effect, so the title always matches the end whose stage was last
    // asked for.
    title = kTitles[activeFrontView ? 0 : 1];
    return kStages[activeFrontView ? 0 : 1];
}

void WheelsAndTires::SliderChangeValue(float value) {
    if (sliderValue) sliderValue->text = SliderLabel(value);
}

// With a highest value of 0.345, + from 0.34 aims at 0.35 and is cut to 0.345; from 0.40 it aims
// at 0.41 and stays at 0.40. Going down has no check here and relies on the slider's own minimum.
void WheelsAndTires::Step(int direction) {
    if (RadiusOption() && !canClick) return;
    if (!slider) return;
    const float step = StepOf(*slider);
    const float from = slider->value();
    float to = from + step * static_cast<float>(direction);
    // + stops at the stage's highest value, and never takes back what already lies above it.
    if (direction > 0 && to > currentMax) to = std::max(from, currentMax);
    slider->SetValue(to);
    // Read back from the slider, so what is stored is the value it accepted and not the one asked
    // for.
    RefreshVehicle(slider->value(), slider->wholeNumbers());
}

void WheelsAndTires::ClickPlusButton() {
    Step(1);
}

void WheelsAndTires::ClickMinusButton() {
    Step(-1);
}

// Stores first and touches the vehicle second: neither Refresh, SetSavedModifications nor Respawn
// is handed the value. Width and rim size update the vehicle in place, while a radius returns
// early with a whole new vehicle.
void WheelsAndTires::RefreshVehicle(float value, bool wholeNumbers) {
    const int slot = Slot();
    const std::string& name = GetOptionName();
    if (wholeNumbers)
        SaveSystem::OwnedVehicleSetCustomization(slot, name, static_cast<int>(value));
    else
        SaveSystem::OwnedVehicleSetCustomization(slot, name, value);
    if (RadiusOption()) {
        ReinstantiateVehicle();
        return;
    }
    if (Suspension) Suspension->Refresh(false, 0, 0);
    if (VehicleBuilder) VehicleBuilder->SetSavedModifications();
}

void WheelsAndTires::ReinstantiateVehicle() {
    if (!RadiusOption()) return;
    // Locks the radius before the rebuild; Update starts counting towards the unlock from its next
    // pass.
    canClick = false;
    resetActive = false;
    if (vehicleParent)
        if (::VehicleBuilder* shown = ::VehicleBuilder::FirstUnder(vehicleParent.Get()))
            engine::Destroy(shown->gameObject());
    // The new copy is read, never the one on its way out.
    engine::GameObject* copy = SelectedVehicleSpawn ? SelectedVehicleSpawn->Respawn() : nullptr;
    Show(copy);
}

// `name` refers to a static string, so it stays good although Stage calls GetStageName again among
// the arguments.
void WheelsAndTires::BuyStage(bool gold) {
    const int slot = Slot();
    const std::string& name = GetStageName();
    stage_box::Buy(
        gold ? stage_box::Currency::Gold : stage_box::Currency::Money, Stage(), price,
        priceIncrement, [&] { SaveSystem::OwnedVehicleCustomStageSet(slot, name); }, maxUpgrades);
    // Runs whether or not the purchase went through; after one that did, it brings the slider's
    // minimum and `currentMax` to the new stage.
    RefreshBox();
}

void WheelsAndTires::BuyStageMoney() {
    BuyStage(false);
}

void WheelsAndTires::BuyStageGold() {
    BuyStage(true);
}

// Only records the press; the steps themselves are made by Update when `hold` ticks.
void WheelsAndTires::ClickPressedPlus() {
    hold.pressed = hold.pressedPlus = true;
}

void WheelsAndTires::ClickPressedMinus() {
    hold.pressed = true;
    hold.pressedPlus = false;
}

// The direction is left as it was, since each press sets it anew.
void WheelsAndTires::ClickPressedReleased() {
    hold.pressed = false;
}
