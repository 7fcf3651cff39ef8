/*
 * Runs four panels: body parts, body paint, rims and tires. When enabled, each finds the builder
 * under vehicleParent and takes its starting state from the TempCustomize preview, so the preview
 * should be filled by then. Stepping through parts, rims or tires moves a wrapped index, hands it
 * to the preview or to part_view, and then refreshes the price label. The labels check ownership
 * in SaveSystem before showing a price, and a missing builder, preview or label is skipped rather
 * than treated as an error.
 */
#include "workshop/LookPanels.h"

#include "core/CustomizationNames.h"
#include "core/Data.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "platform/engine/Reflection.h"
#include "vehicle/CameraRotation.h"
#include "vehicle/Price.h"
#include "vehicle/TempCustomize.h"
#include "vehicle/VehicleBuilder.h"
#include "workshop/FrontRearButtons.h"
#include "workshop/PositionCamera.h"
#include "workshop/SlideBox.h"

using engine::Transform;
namespace cn = customization;

ENGINE_REFLECT(Body, engine::Behaviour) {
    t.Field("PositionCamera", &Body::PositionCamera);
    t.Field("SlideBox", &Body::SlideBox);
    t.Field("vehicleParent", &Body::vehicleParent);
    t.Field("colorPicker", &Body::colorPicker);
    t.Field("modText", &Body::modText);
    t.Field("priceText", &Body::priceText);
    t.Field("colorButton", &Body::colorButton);
    t.Field("activeMod", &Body::activeMod).AtRunTime();
    t.Field("activePart", &Body::activePart).AtRunTime();
    t.Method("ClickPreviousMod", &Body::ClickPreviousMod);
    t.Method("ClickNextMod", &Body::ClickNextMod);
    t.Method("ClickPreviousPart", &Body::ClickPreviousPart);
    t.Method("ClickNextPart", &Body::ClickNextPart);
    t.Method("SetColor", &Body::SetColor);
}

ENGINE_REFLECT(BodyColor, engine::Behaviour) {
    t.Field("vehicleParent", &BodyColor::vehicleParent);
    t.Field("colorPicker", &BodyColor::colorPicker);
    t.Method("SetBodyColor", &BodyColor::SetBodyColor);
}

ENGINE_REFLECT(Rims, engine::Behaviour) {
    t.Field("FrontRearButtons", &Rims::FrontRearButtons);
    t.Field("vehicleParent", &Rims::vehicleParent);
    t.Field("colorPicker", &Rims::colorPicker);
    t.Field("priceText", &Rims::priceText);
    t.Method("ClickFront", &Rims::ClickFront);
    t.Method("ClickRear", &Rims::ClickRear);
    t.Method("ClickPrevious", &Rims::ClickPrevious);
    t.Method("ClickNext", &Rims::ClickNext);
    t.Method("SetColor", &Rims::SetColor);
}

ENGINE_REFLECT(Tires, engine::Behaviour) {
    t.Field("FrontRearButtons", &Tires::FrontRearButtons);
    t.Field("vehicleParent", &Tires::vehicleParent);
    t.Field("priceText", &Tires::priceText);
    t.Method("ClickFront", &Tires::ClickFront);
    t.Method("ClickRear", &Tires::ClickRear);
    t.Method("ClickPrevious", &Tires::ClickPrevious);
    t.Method("ClickNext", &Tires::ClickNext);
}

namespace {

::VehicleBuilder* BuilderUnder(const engine::Ref<Transform>& parent) {
    return ::VehicleBuilder::FirstUnder(parent.Get());
}
TempCustomize* Preview() {
    return TempCustomize::instance.Get();
}
// One step along a list of `n` entries, wrapping at both ends.
int Wrapped(int index, int by, int n) {
    // An empty list gives 0 and keeps the modulo below from dividing by zero.
    if (n <= 0) return 0;
    // In C++ the remainder of a negative number is negative, hence the second step. With 5
    // entries, going back from 0 gives -1 % 5 = -1, then (-1 + 5) % 5 = 4; going on from 4 gives 5
    // % 5 = 0.
    return ((index + by) % n + n) % n;
}
int PriceAt(const std::vector<engine::Ref<Transform>>& list, int i) {
    // An index out of range, an empty slot and an entry without a Price all count as 0.
    if (i < 0 || static_cast<size_t>(i) >= list.size() || !list[static_cast<size_t>(i)]) return 0;
    const Price* p = list[static_cast<size_t>(i)]->GetComponent<Price>();
    return p ? p->price : 0;
}
const std::vector<engine::Ref<Transform>>& WheelList(const VehicleBuilder* b, bool tires,
                                                     bool front) {
    // Static because the function returns a reference, which must still be valid after the call
    // when there is no builder.
    static const std::vector<engine::Ref<Transform>> none;
    if (!b) return none;
    if (tires) return front ? b->frontTiresL : b->rearTiresL;
    return front ? b->frontRimsL : b->rearRimsL;
}
// "Owned" for a wheel applied on this vehicle before, else its price as a bare number.
void ShowWheelPrice(engine::Text* label, const VehicleBuilder* b, bool tires, int index,
                    bool front) {
    if (!label) return;
    const char* key =
        tires ? (front ? cn::FrontTires : cn::RearTires) : (front ? cn::FrontRims : cn::RearRims);
    // Ownership is kept per vehicle, wheel key and index, so the same rim can be owned on the
    // front axle and still show a price for the rear.
    label->text = SaveSystem::IsOwned(Data::current.selectedVehicle, key, index)
                      ? "Owned"
                      : std::to_string(PriceAt(WheelList(b, tires, front), index));
}
// Steps the shown entry of the current axle through its list, wrapping.
int& Shown(AxleChoice& c) {
    // Returns a reference, so what the click methods assign to it lands in choice itself.
    return c.activeFrontView ? c.activeFront : c.activeRear;
}

}  // namespace

// ---------------- Body ----------------

int Body::Categories() const {
    // Without a builder the count is 0, so Category gives null and the steps through the
    // categories stay at 0.
    return VehicleBuilder ? static_cast<int>(VehicleBuilder->bodyMods.size()) : 0;
}

Transform* Body::Category() const {
    if (activeMod < 0 || activeMod >= Categories()) return nullptr;
    return VehicleBuilder->bodyMods[static_cast<size_t>(activeMod)].Get();
}

void Body::OnEnable() {
    VehicleBuilder = BuilderUnder(vehicleParent);
    if (colorButton) colorButton->gameObject()->SetActive(false);
    activeMod = 0;
    const TempCustomize* t = Preview();
    activePart = t && !t->look.bodyMods.empty() ? t->look.bodyMods[0] : 0;
    ShowMod();
    // Set without notifying, so that loading the preview's colour does not count as a new pick.
    if (colorPicker && t && !t->look.bodyModColors.empty())
        colorPicker->SetColorWithoutNotify(Helper::StringToColor(t->look.bodyModColors[0]));
}

void Body::ClickPreviousMod() {
    activeMod = Wrapped(activeMod, -1, Categories());
    ShowMod();
}
void Body::ClickNextMod() {
    activeMod = Wrapped(activeMod, 1, Categories());
    ShowMod();
}
void Body::ClickPreviousPart() {
    const Transform* c = Category();
    // With no category the count is 0, Wrapped gives 0 and ShowPart returns early.
    activePart = Wrapped(activePart, -1, c ? c->childCount() : 0);
    ShowPart();
}
void Body::ClickNextPart() {
    const Transform* c = Category();
    activePart = Wrapped(activePart, 1, c ? c->childCount() : 0);
    ShowPart();
}

void Body::ShowMod() {
    Transform* category = Category();
    if (!category) return;
    const std::string title = part_view::Title(category->gameObject()->name);
    if (modText) modText->text = title;
    const TempCustomize* t = Preview();
    // Reading the part from the preview brings back the choice made earlier in this category. It
    // must happen before ShowPart, which would otherwise show the previous category's index. A
    // category the preview has no entry for starts at part 0.
    activePart = t && static_cast<size_t>(activeMod) < t->look.bodyMods.size()
                     ? t->look.bodyMods[static_cast<size_t>(activeMod)]
                     : 0;
    // A category without a CameraRotation leaves the camera where it is.
    if (const CameraRotation* angle = category->GetComponent<CameraRotation>())
        if (PositionCamera) PositionCamera->Click(angle->angle);
    const bool noColour = part_view::TakesNoColour(title);
    if (colorButton) colorButton->gameObject()->SetActive(!noColour);
    // Hiding the button is not enough: a side panel opened under the previous category would stay
    // open over one that takes no colour.
    if (noColour && SlideBox && SlideBox->activeSidePanel >= 0)
        SlideBox->HideSidePanel(SlideBox->activeSidePanel);
    ShowPart();
}

void Body::ShowPart() {
    Transform* category = Category();
    if (!category) return;
    // ShowMod writes this label before it calls ShowPart, so when only the part changes the title
    // still belongs to the current category.
    const std::string title =
        modText ? modText->text : part_view::Title(category->gameObject()->name);
    part_view::ShowPart(category, activeMod, activePart, title, Preview(), VehicleBuilder.Get(),
                        shown);
    // Comes after the part is shown, so a panel without a price label still changes the vehicle.
    // The range check protects GetChild below.
    if (!priceText || activePart < 0 || activePart >= category->childCount()) return;
    const Price* price = category->GetChild(activePart)->GetComponent<Price>();
    // Looked up by the category object's own name, not by the title made from it for display.
    const bool owned = SaveSystem::IsOwned(Data::current.selectedVehicle,
                                           category->gameObject()->name, activePart);
    priceText->text = owned ? "OWNED" : std::to_string(price ? price->price : 0);
}

void Body::SetColor(engine::Color c) {
    part_view::SetPartColor(c, activeMod, modText ? modText->text : "", Preview(), shown);
}

// ---------------- BodyColor ----------------

void BodyColor::OnEnable() {
    VehicleBuilder = BuilderUnder(vehicleParent);
    const TempCustomize* t = Preview();
    // An empty colour in the preview leaves the picker as it was.
    if (colorPicker && t && !t->look.bodyColor.empty())
        colorPicker->SetColorWithoutNotify(Helper::StringToColor(t->look.bodyColor));
}

void BodyColor::SetBodyColor(engine::Color c) {
    TempCustomize* t = Preview();
    if (!t) return;
    // The preview takes the colour first and the builder is given that same string, so what is
    // stored and what is painted agree. Without a preview neither happens.
    t->look.bodyColor = Helper::ColorToString(c);
    // The finish stored for the vehicle stays.
    if (VehicleBuilder) VehicleBuilder->SetBodyColor(t->look.bodyColor, -1);
}

// ---------------- Rims ----------------

void Rims::OnEnable() {
    VehicleBuilder = BuilderUnder(vehicleParent);
    const TempCustomize* t = Preview();
    choice.activeFront = t ? t->look.frontRims : 0;
    choice.activeRear = t ? t->look.rearRims : 0;
    // Must be cleared before ClickFront, which reaches RefreshColor through ShowPrice. A pick left
    // from the last time the panel was open would otherwise overwrite the preview's front colour.
    currentColorFront.clear();
    currentColorRear.clear();
    ClickFront();
    // Only the front colour is loaded, since the panel opens on the front tab.
    if (colorPicker && t && !t->look.frontRimsColor.empty())
        colorPicker->SetColorWithoutNotify(Helper::StringToColor(t->look.frontRimsColor));
}

void Rims::ClickFront() {
    // Set before ShowPrice, because RefreshColor takes the axle from this field and not from an
    // argument.
    choice.activeFrontView = true;
    if (FrontRearButtons) FrontRearButtons->ClickFront();
    ShowPrice(choice.activeFront, true);
}
void Rims::ClickRear() {
    choice.activeFrontView = false;
    if (FrontRearButtons) FrontRearButtons->ClickRear();
    ShowPrice(choice.activeRear, false);
}
void Rims::ClickPrevious() {
    const bool front = choice.activeFrontView;
    int& shownRim = Shown(choice);
    // The list is the one for the axle in view, as front and rear may differ in length.
    shownRim = Wrapped(shownRim, -1,
                       static_cast<int>(WheelList(VehicleBuilder.Get(), false, front).size()));
    ShowRims(shownRim, front);
}
void Rims::ClickNext() {
    const bool front = choice.activeFrontView;
    int& shownRim = Shown(choice);
    shownRim = Wrapped(shownRim, 1,
                       static_cast<int>(WheelList(VehicleBuilder.Get(), false, front).size()));
    ShowRims(shownRim, front);
}
void Rims::ShowRims(int index, bool front) {
    // RefreshTempData is given no index, so the new one has to be in the preview before the call.
    if (TempCustomize* t = Preview()) (front ? t->look.frontRims : t->look.rearRims) = index;
    if (VehicleBuilder) VehicleBuilder->RefreshTempData(false);
    // Comes after the refresh, so a colour picked for this axle is put on the newly chosen rim as
    // well.
    ShowPrice(index, front);
}
void Rims::ShowPrice(int index, bool front) {
    ShowWheelPrice(priceText.Get(), VehicleBuilder.Get(), false, index, front);
    RefreshColor();
}
void Rims::RefreshColor() {
    TempCustomize* t = Preview();
    const bool front = choice.activeFrontView;
    const std::string& picked = front ? currentColorFront : currentColorRear;
    // Empty means no colour was picked for this axle since the panel was enabled; the preview's
    // own colour is then left alone. Simply switching tabs therefore changes no colour.
    if (!t || picked.empty()) return;
    (front ? t->look.frontRimsColor : t->look.rearRimsColor) = picked;
    if (!VehicleBuilder) return;
    if (front)
        VehicleBuilder->SetFrontRimsColor(choice.activeFront, picked);
    else
        VehicleBuilder->SetRearRimsColor(choice.activeRear, picked);
}
// The pick is kept for the axle in view only, so the other axle keeps its own.
void Rims::SetColor(engine::Color c) {
    (choice.activeFrontView ? currentColorFront : currentColorRear) = Helper::ColorToString(c);
    RefreshColor();
}

// ---------------- Tires ----------------

void Tires::OnEnable() {
    VehicleBuilder = BuilderUnder(vehicleParent);
    const TempCustomize* t = Preview();
    choice.activeFront = t ? t->look.frontTires : 0;
    choice.activeRear = t ? t->look.rearTires : 0;
    // Comes after both indices are loaded, since it prices the front one straight away.
    ClickFront();
}
void Tires::ClickFront() {
    choice.activeFrontView = true;
    if (FrontRearButtons) FrontRearButtons->ClickFront();
    ShowPrice(choice.activeFront, true);
}
void Tires::ClickRear() {
    choice.activeFrontView = false;
    if (FrontRearButtons) FrontRearButtons->ClickRear();
    ShowPrice(choice.activeRear, false);
}
void Tires::ClickPrevious() {
    const bool front = choice.activeFrontView;
    int& shownTire = Shown(choice);
    // Going back from tire 0 leads to the last one in this axle's list.
    shownTire = Wrapped(shownTire, -1,
                        static_cast<int>(WheelList(VehicleBuilder.Get(), true, front).size()));
    ShowTires(shownTire, front);
}
void Tires::ClickNext() {
    const bool front = choice.activeFrontView;
    int& shownTire = Shown(choice);
    shownTire = Wrapped(shownTire, 1,
                        static_cast<int>(WheelList(VehicleBuilder.Get(), true, front).size()));
    ShowTires(shownTire, front);
}
void Tires::ShowTires(int index, bool front) {
    // As with the rims, the preview is written before the builder refreshes, but no colour step
    // follows.
    if (TempCustomize* t = Preview()) (front ? t->look.frontTires : t->look.rearTires) = index;
    if (VehicleBuilder) VehicleBuilder->RefreshTempData(false);
    ShowPrice(index, front);
}
void Tires::ShowPrice(int index, bool front) {
    ShowWheelPrice(priceText.Get(), VehicleBuilder.Get(), true, index, front);
}
