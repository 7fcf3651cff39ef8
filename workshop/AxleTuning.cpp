/*
 * Tunes the installed axle at one end of the garage vehicle: an option is picked, plus and minus
 * step its value inside a range, and that range is computed from the stage bought. `active` and
 * `activeFrontView` select the store key, the slider limits and the title. A step runs through
 * Step, RefreshVehicle and Rebuild: the slider moves, the value is stored and the vehicle is
 * rebuilt from the store. Enable finds the vehicle and sets the selection, and the first Update
 * after it does the initial rebuild.
 */
#include "workshop/AxleTuning.h"

#include <algorithm>

#include "core/CustomizationNames.h"
#include "core/Data.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "garage/SelectedVehicleSpawn.h"
#include "platform/engine/Reflection.h"
#include "vehicle/Suspension.h"
#include "vehicle/VehicleBuilder.h"
#include "workshop/AxleShop.h"
#include "workshop/FrontRearButtons.h"
#include "workshop/OptionButtons.h"
#include "workshop/StageBox.h"

namespace cn = customization;
using stage_box::Currency;

ENGINE_REFLECT(DrivetrainTune, engine::Behaviour) {
    t.Field("SelectedVehicleSpawn", &DrivetrainTune::SelectedVehicleSpawn);
    t.Field("FrontRearButtons", &DrivetrainTune::FrontRearButtons);
    t.Field("vehicleParent", &DrivetrainTune::vehicleParent);
    t.Field("slider", &DrivetrainTune::slider);
    t.Field("textTitle", &DrivetrainTune::textTitle);
    t.Field("textStage", &DrivetrainTune::textStage);
    t.Field("textPriceMoney", &DrivetrainTune::textPriceMoney);
    t.Field("textPriceGold", &DrivetrainTune::textPriceGold);
    t.Field("normalButtonColor", &DrivetrainTune::normalButtonColor);
    t.Field("activeButtonColor", &DrivetrainTune::activeButtonColor);
    t.Field("buttons", &DrivetrainTune::buttons);
    t.Field("price", &DrivetrainTune::price);
    t.Field("priceIncrement", &DrivetrainTune::priceIncrement);
    t.Field("active", &DrivetrainTune::active).AtRunTime();
    t.Field("activeFrontView", &DrivetrainTune::activeFrontView).AtRunTime();
    t.Field("currentMax", &DrivetrainTune::currentMax).AtRunTime();
    t.Method("ClickFront", &DrivetrainTune::ClickFront);
    t.Method("ClickRear", &DrivetrainTune::ClickRear);
    t.Method("ClickButon", &DrivetrainTune::ClickButon);
    t.Method("ClickPlusButton", &DrivetrainTune::ClickPlusButton);
    t.Method("ClickMinusButton", &DrivetrainTune::ClickMinusButton);
    t.Method("BuyStageMoney", &DrivetrainTune::BuyStageMoney);
    t.Method("BuyStageGold", &DrivetrainTune::BuyStageGold);
    t.Method("ReinstantiateVehicle", &DrivetrainTune::ReinstantiateVehicle);
    t.Method("ClickPressedPlus", &DrivetrainTune::ClickPressedPlus);
    t.Method("ClickPressedMinus", &DrivetrainTune::ClickPressedMinus);
    t.Method("ClickPressedReleased", &DrivetrainTune::ClickPressedReleased);
}

namespace {

int Slot() {
    return Data::current.selectedVehicle;
}

constexpr float kFineStep = 0.05f;
constexpr float kSpringStep = 100.0f;
constexpr float kTravelStep = 0.02f;
constexpr float kOffsetStep = 0.025f;
constexpr float kOffsetMax = 0.6f;

std::string WithoutSpaces(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

}  // namespace

// ---------------- enabling ----------------

void DrivetrainTune::OnEnable() {
    Enable(nullptr);
}

// Binds the page to `vehicle`, or to the first live child of `vehicleParent` when it is null.
// `resetActive` is spent here: ReinstantiateVehicle clears it to skip one reset to AxisWidth, and
// it is set again for the next opening. The component references are replaced, so none still
// points at the previous vehicle.
void DrivetrainTune::Enable(engine::GameObject* vehicle) {
    if (resetActive) {
        active = AxisWidth;
        activeFrontView = true;
    }
    if (!vehicle) vehicle = axle_pages::FirstVehicle(vehicleParent.Get());
    VehicleBuilder = vehicle ? vehicle->GetComponent<::VehicleBuilder>() : nullptr;
    Suspension = vehicle ? vehicle->GetComponent<::Suspension>() : nullptr;
    sliderValue = slider ? slider->GetComponentInChildren<engine::Text>(true) : nullptr;
    resetActive = true;
    onEnabled = true;
    ClickFront();
}

void DrivetrainTune::Update() {
    if (onEnabled) {
        onEnabled = false;
        Select(active);
        if (!Suspension && VehicleBuilder)
            Suspension = VehicleBuilder->GetComponent<::Suspension>();
        // Built from the store again, which also ends an axle shop's preview.
        Rebuild();
    }
    // Each frame in which Tick returns true makes one full step, with its store write and rebuild.
    if (hold.Tick()) hold.pressedPlus ? ClickPlusButton() : ClickMinusButton();
}

void DrivetrainTune::Rebuild() {
    // The axle shop passes true and its browsed indices here; false with zeros asks for the stored
    // state instead.
    if (Suspension) Suspension->Refresh(false, 0, 0);
    if (VehicleBuilder && VehicleBuilder->tracksEnabled) VehicleBuilder->SetupTracks();
}

void DrivetrainTune::ReinstantiateVehicle() {
    // Cleared before Enable runs. The old vehicle is marked for destruction before the new one is
    // spawned, so FirstVehicle passes over it if Respawn gives nothing.
    resetActive = false;
    if (engine::GameObject* old = axle_pages::FirstVehicle(vehicleParent.Get()))
        engine::Destroy(old);
    engine::GameObject* copy = SelectedVehicleSpawn ? SelectedVehicleSpawn->Respawn() : nullptr;
    // The new copy, never the one on its way out.
    Enable(copy);
}

// ---------------- end, option and box ----------------

void DrivetrainTune::ClickFront() {
    activeFrontView = true;
    if (FrontRearButtons) FrontRearButtons->ClickFront();
    // RangeOf has no front range for these two and their buttons are hidden there, so the
    // selection moves to an option that exists at both ends.
    if (active == Steering || active == Offset) Select(AxisWidth);
    RefreshBox();
}

void DrivetrainTune::ClickRear() {
    activeFrontView = false;
    if (FrontRearButtons) FrontRearButtons->ClickRear();
    RefreshBox();
}

void DrivetrainTune::ClickButon(int option) {
    engine::Button* tapped = TappedButton();
    if (!tapped) return;
    activeButton = tapped;
    Select(option);
}

void DrivetrainTune::Select(int option) {
    active = option;
    SetActive();
}

void DrivetrainTune::SetActive() {
    TintOptions(buttons, active, activeButtonColor, normalButtonColor);
    RefreshBox();
}

int DrivetrainTune::Stage() {
    return SaveSystem::OwnedVehicleCustomStageGet(Slot(), GetStageName());
}

void DrivetrainTune::RefreshBox() {
    RefreshSliders();
    // `title` is a by-product of GetStageName, which Stage goes through, so it must be read after
    // this call.
    const int s = Stage();
    if (textTitle) textTitle->text = title;
    stage_box::Show(textStage.Get(), textPriceMoney.Get(), textPriceGold.Get(), s, price,
                    priceIncrement, maxUpgrades);
}

// Returns the key of the installed axle, the end's name followed by the stored type number, so
// type 2 gives the name with "2" appended and each type has its own stages and values. It also
// rewrites `title`, whose type name comes from the Suspension component; without one, or with a
// type past the name table, that name is empty.
std::string DrivetrainTune::GetStageName() {
    const char* end = activeFrontView ? cn::FrontAxle : cn::RearAxle;
    const int installed = SaveSystem::OwnedVehicleGetCustomization(Slot(), end);
    std::string type;
    if (const ::Suspension* s = Suspension.Get()) {
        const auto& names = engine::EnumNames<::Suspension::SuspensionType>::names;
        const auto k =
            static_cast<size_t>(activeFrontView ? s->suspensionFront : s->suspensionRear);
        if (k < names.size()) type = Helper::FilterAxleName(names[k]);
    }
    title = std::string(activeFrontView ? "Front " : "Rear ") + type + " Axle";
    return end + std::to_string(installed);
}

std::string DrivetrainTune::GetOptionName() {
    // The button's object name is part of the store key: a button named "Shock Size" would add
    // "ShockSize" after the underscore. Renaming a button therefore moves its option to a
    // different key.
    std::string name = GetStageName() + "_";
    if (active >= 0 && active < static_cast<int>(buttons.size()) && buttons[active])
        name += WithoutSpaces(buttons[static_cast<size_t>(active)]->gameObject()->name);
    return name;
}

// Gives the slider limits and step of an option at stage `s` for the end shown. False means there
// is no such range, which is the case without a Suspension, for an unknown option and for Steering
// or Offset at the front; the callers then leave the slider's limits and value alone.
bool DrivetrainTune::RangeOf(int option, int s, Range& r) const {
    const ::Suspension* susp = Suspension.Get();
    if (!susp) return false;
    const bool front = activeFrontView;
    const SuspensionEnd& e = front ? susp->front : susp->rear;
    const int slot = Slot();
    const int n = maxUpgrades;
    // Clears wholeNumbers as well, which only Damping turns on.
    r = Range{};
    switch (option) {
        case AxisWidth:
            r.min = e.axleWidthMin;
            r.max = Helper::CalculateMaxStageValue(slot, e.axleWidthMin, e.axleWidthMax, s, n);
            r.step = kFineStep;
            return true;
        case Damping: {
            const int pomak = susp->dampingUpgradePomak;
            r.min = static_cast<float>(Helper::CalculateDampingMin(0, pomak, s, n));
            r.max = static_cast<float>(Helper::CalculateDampingMax(0, pomak, s, n));
            r.wholeNumbers = true;
            // Integer division: a pomak of 500 gives 100, and so does 504.
            r.step = static_cast<float>(pomak / 5);
            return true;
        }
        case Steering:
            if (front) return false;
            r.min = Helper::CalculateMin(0, -1, s, n);
            r.max = Helper::CalculateMaxStageValue(slot, 0, 1, s, n);
            r.step = kFineStep;
            return true;
        case ShockSize:
            r.min = e.shockSizeMin;
            r.max = Helper::CalculateMaxStageValue(slot, e.shockSizeMin, e.shockSizeMax, s, n);
            r.step = kFineStep;
            return true;
        case SpringForce:
            r.min = static_cast<float>(Helper::CalculateSpringForceMin(slot, e.springForceDefault,
                                                                       e.springForceMax, s, n));
            // A stored 0 would read as "never set" and become the default: one step is the least.
            if (r.min <= 0.0f) r.min = kSpringStep;
            r.max =
                Helper::CalculateMaxStageValue(slot, e.springForceDefault, e.springForceMax, s, n);
            r.step = kSpringStep;
            return true;
        case Travel:
            r.min = Helper::CalculateMin(e.travelDefault, e.travelMin, s, n);
            r.max = Helper::CalculateMaxStageValue(slot, e.travelDefault, e.travelMax, s, n);
            r.step = kTravelStep;
            return true;
        case Offset:
            if (front) return false;
            r.min = 0.0f;
            r.max = Helper::CalculateMaxStageValue(slot, 0, kOffsetMax, s, n);
            r.step = kOffsetStep;
            return true;
        default:
            return false;
    }
}

void DrivetrainTune::RefreshSliders() {
    if (!slider) return;
    const std::string option = GetOptionName();
    // Listeners come off before the limits change, so that values passing through while the slider
    // is set up do not reach SliderChangeValue. The label is written once by hand and the listener
    // goes back last.
    if (listener_) slider->onValueChanged.RemoveListener(listener_);
    listener_ = 0;
    slider->onValueChanged.RemoveAllListeners();
    const int s = Stage();
    ShowHideButtons();
    Range r;
    if (RangeOf(active, s, r)) {
        // The limits go in before the value, so it is set against the range of the new option and
        // not of the last one.
        slider->SetWholeNumbers(r.wholeNumbers);
        slider->SetMinValue(r.min);
        slider->SetMaxValue(r.max);
        slider->SetValue(
            r.wholeNumbers
                ? static_cast<float>(SaveSystem::OwnedVehicleGetCustomization(Slot(), option))
                : SaveSystem::OwnedVehicleGetCustomization(Slot(), option, true));
        currentMax = slider->maxValue();
    }
    if (!sliderValue) sliderValue = slider->GetComponentInChildren<engine::Text>(true);
    if (sliderValue) sliderValue->text = SliderLabel(slider->value());
    listener_ = slider->onValueChanged.AddListener([this](float v) { SliderChangeValue(v); });
}

void DrivetrainTune::ShowHideButtons() {
    const auto show = [this](int k, bool shown) {
        if (k < static_cast<int>(buttons.size()) && buttons[static_cast<size_t>(k)])
            buttons[static_cast<size_t>(k)]->gameObject()->SetActive(shown);
    };
    if (activeFrontView) {
        show(Steering, false);
        show(Offset, false);
        return;
    }
    show(Steering, true);
    // Offset is turned on for an ATV alone; on others it stays hidden by the front view that
    // Enable opens with.
    if (Suspension && Suspension->isATV) show(Offset, true);
}

// Moving the slider by itself changes the label only; the store and the vehicle follow from Step.
void DrivetrainTune::SliderChangeValue(float value) {
    if (sliderValue) sliderValue->text = SliderLabel(value);
}

// ---------------- + and - ----------------

void DrivetrainTune::Step(bool up) {
    if (!slider) return;
    Range r;
    if (!RangeOf(active, Stage(), r)) return;
    const float before = slider->value();
    // With a maximum of 1 and a step of 0.05, plus takes 0.98 to 1, not 1.03.
    float v = before - r.step;
    // + stops at the staged maximum and never lowers a value already above it.
    if (up) v = before >= currentMax ? before : std::min(before + r.step, currentMax);
    // Minus leaves the lower limit to the slider's own minimum, and the value is read back after
    // SetValue so that what is stored is what the slider holds.
    slider->SetValue(v);
    RefreshVehicle(slider->value(), slider->wholeNumbers());
}

void DrivetrainTune::ClickPlusButton() {
    Step(true);
}

void DrivetrainTune::ClickMinusButton() {
    Step(false);
}

void DrivetrainTune::RefreshVehicle(float value, bool wholeNumbers) {
    const std::string option = GetOptionName();
    // The same split as in RefreshSliders: whole numbers are stored as int and the rest as float,
    // so each is read back in the form it was written.
    if (wholeNumbers)
        SaveSystem::OwnedVehicleSetCustomization(Slot(), option, static_cast<int>(value));
    else
        SaveSystem::OwnedVehicleSetCustomization(Slot(), option, value);
    Rebuild();
}

void DrivetrainTune::ClickPressedPlus() {
    hold.pressed = hold.pressedPlus = true;
}
void DrivetrainTune::ClickPressedMinus() {
    hold.pressed = true;
    hold.pressedPlus = false;
}
void DrivetrainTune::ClickPressedReleased() {
    hold.pressed = false;
}

// ---------------- stages ----------------

void DrivetrainTune::BuyStage(bool gold) {
    // The name is taken before the purchase, so the stage is set on the axle and end shown at the
    // click. RefreshBox then reads the stage again, which renews the slider limits as well as the
    // price labels.
    const std::string name = GetStageName();
    const int slot = Slot();
    stage_box::Buy(
        gold ? Currency::Gold : Currency::Money, Stage(), price, priceIncrement,
        [&] { SaveSystem::OwnedVehicleCustomStageSet(slot, name); }, maxUpgrades);
    RefreshBox();
}

void DrivetrainTune::BuyStageMoney() {
    BuyStage(false);
}

void DrivetrainTune::BuyStageGold() {
    BuyStage(true);
}
