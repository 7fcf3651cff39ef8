/*
 * Lets the player browse axle types on the garage vehicle, one end at a time, and install one for
 * money or gold. OnEnable finds the vehicle and its stored types, and the next Update chooses
 * between the shop and a plain title. Browsing alters the Suspension component and may store
 * starting tuning, but the installed type is written here by Install alone. The handlers share
 * `activeFrontView`, which decides the end that Browsed, Count and InstallSuspensionData work on,
 * so it has to be set before they run.
 */
#include "workshop/AxleShop.h"

#include <cctype>
#include <string>

#include "core/CustomizationNames.h"
#include "core/Data.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "platform/engine/Reflection.h"
#include "vehicle/Suspension.h"
#include "vehicle/VehicleBuilder.h"
#include "workshop/FrontRearButtons.h"

namespace cn = customization;
using stage_box::Currency;

ENGINE_REFLECT(ChangeAxle, engine::Behaviour) {
    t.Field("FrontRearButtons", &ChangeAxle::FrontRearButtons);
    t.Field("vehicleParent", &ChangeAxle::vehicleParent);
    t.Field("frontAxlePrices", &ChangeAxle::frontAxlePrices);
    t.Field("rearAxlePrices", &ChangeAxle::rearAxlePrices);
    t.Field("textTitle", &ChangeAxle::textTitle);
    t.Field("textPriceMoney", &ChangeAxle::textPriceMoney);
    t.Field("textPriceGold", &ChangeAxle::textPriceGold);
    t.Field("leftArrow", &ChangeAxle::leftArrow);
    t.Field("rightArrow", &ChangeAxle::rightArrow);
    t.Field("activeFront", &ChangeAxle::activeFront).AtRunTime();
    t.Field("activeRear", &ChangeAxle::activeRear).AtRunTime();
    t.Field("activeFrontView", &ChangeAxle::activeFrontView).AtRunTime();
    t.Method("ClickFront", &ChangeAxle::ClickFront);
    t.Method("ClickRear", &ChangeAxle::ClickRear);
    t.Method("ClickPrevious", &ChangeAxle::ClickPrevious);
    t.Method("ClickNext", &ChangeAxle::ClickNext);
    t.Method("ClickInstallMoney", &ChangeAxle::ClickInstallMoney);
    t.Method("ClickInstallGold", &ChangeAxle::ClickInstallGold);
}

namespace {

int Slot() {
    return Data::current.selectedVehicle;
}

std::string Upper(std::string text) {
    // toupper is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// What the price labels show for a type that is on no price list.
constexpr char kNotForSale[] = "NOT FOR SALE";

}  // namespace

engine::GameObject* axle_pages::FirstVehicle(const engine::Transform* holder) {
    for (int i = 0; holder && i < holder->childCount(); ++i) {
        engine::GameObject* child = holder->GetChild(i)->gameObject();
        // A destroyed vehicle can still be among the children for a while, so right after a
        // respawn the old one may come before its replacement.
        if (!child->isDestroyPending()) return child;
    }
    return nullptr;
}

// Starts browsing at the installed types and leaves the drawing to the next Update through
// `canRefresh`. Without a vehicle both references are null and that Update takes the no-choice
// path.
void ChangeAxle::OnEnable() {
    engine::GameObject* vehicle = axle_pages::FirstVehicle(vehicleParent.Get());
    VehicleBuilder = vehicle ? vehicle->GetComponent<::VehicleBuilder>() : nullptr;
    Suspension = vehicle ? vehicle->GetComponent<::Suspension>() : nullptr;
    activeFront = SaveSystem::OwnedVehicleGetCustomization(Slot(), cn::FrontAxle);
    activeRear = SaveSystem::OwnedVehicleGetCustomization(Slot(), cn::RearAxle);
    canRefresh = true;
}

void ChangeAxle::Update() {
    if (!canRefresh) return;
    canRefresh = false;
    const ::Suspension* s = Suspension.Get();
    if (!s || !s->multipleSuspensions) {
        NoMultipleSuspensions();
        return;
    }
    // A stored index past the model's list (a damaged store) browses from the first type.
    if (activeFront < 0 || activeFront >= static_cast<int>(s->frontSuspensions.size()))
        activeFront = 0;
    // ShowSuspension returns early on an index outside the list, so one left uncorrected would
    // show neither title nor price.
    if (activeRear < 0 || activeRear >= static_cast<int>(s->rearSuspensions.size())) activeRear = 0;
    ShowMultipleSuspensions();
    ClickFront();
}

// Switches the parent of each price label, not the label itself, so what surrounds the text goes
// with it. References that are unset are skipped.
void ChangeAxle::ShowShopping(bool shown) {
    for (engine::Text* label : {textPriceMoney.Get(), textPriceGold.Get()})
        if (label && label->transform()->parent())
            label->transform()->parent()->gameObject()->SetActive(shown);
    if (FrontRearButtons) {
        if (FrontRearButtons->front) FrontRearButtons->front->gameObject()->SetActive(shown);
        if (FrontRearButtons->rear) FrontRearButtons->rear->gameObject()->SetActive(shown);
    }
    if (leftArrow) leftArrow->SetActive(shown);
    if (rightArrow) rightArrow->SetActive(shown);
}

void ChangeAxle::ShowMultipleSuspensions() {
    ShowShopping(true);
}

void ChangeAxle::NoMultipleSuspensions() {
    if (const ::Suspension* s = Suspension.Get(); s && textTitle) {
        // The flags are tested in this order and the first match wins; with none set the title
        // keeps its text.
        if (s->isATV)
            textTitle->text = "ATV SUSPENSION";
        else if (s->isSxs)
            textTitle->text = "SxS SUSPENSION";
        else if (s->isCrawler)
            textTitle->text = "CRAWLER SUSPENSION";
    }
    ShowShopping(false);
}

void ChangeAxle::ClickFront() {
    // Set before ShowSuspension, whose call to InstallSuspensionData takes its end from this flag
    // and not from the `front` argument.
    activeFrontView = true;
    if (FrontRearButtons) FrontRearButtons->ClickFront();
    ShowSuspension(activeFront, true);
}

void ChangeAxle::ClickRear() {
    activeFrontView = false;
    if (FrontRearButtons) FrontRearButtons->ClickRear();
    ShowSuspension(activeRear, false);
}

int ChangeAxle::Count() const {
    const ::Suspension* s = Suspension.Get();
    if (!s) return 0;
    return static_cast<int>((activeFrontView ? s->frontSuspensions : s->rearSuspensions).size());
}

const char* ChangeAxle::EndName(bool front) {
    return front ? cn::FrontAxle : cn::RearAxle;
}

void ChangeAxle::ClickPrevious() {
    const int n = Count();
    if (n == 0) return;
    // A reference into activeFront or activeRear, so the step is remembered per end. With 4 types,
    // 0 goes back to 3 and 2 to 1.
    int& i = Browsed();
    i = i - 1 < 0 ? n - 1 : i - 1;
    ShowSuspension(i, activeFrontView);
}

void ChangeAxle::ClickNext() {
    const int n = Count();
    if (n == 0) return;
    int& i = Browsed();
    i = i + 1 >= n ? 0 : i + 1;
    ShowSuspension(i, activeFrontView);
}

// Previews a type: it is set on the Suspension component, which is then refreshed with both
// browsed indices, so the other end is passed its own browsed type too. The installed type in the
// store is not touched. `active` is checked against the list of its end before it is used, and out
// of range the title and price stay as they were.
void ChangeAxle::ShowSuspension(int active, bool front) {
    InstallSuspensionData();
    if (!VehicleBuilder || !Suspension)
        if (engine::GameObject* vehicle = axle_pages::FirstVehicle(vehicleParent.Get())) {
            if (!VehicleBuilder) VehicleBuilder = vehicle->GetComponent<::VehicleBuilder>();
            if (!Suspension) Suspension = vehicle->GetComponent<::Suspension>();
        }
    ::Suspension* s = Suspension.Get();
    if (!s) return;
    const auto& types = front ? s->frontSuspensions : s->rearSuspensions;
    if (active < 0 || active >= static_cast<int>(types.size())) return;
    (front ? s->suspensionFront : s->suspensionRear) = types[static_cast<size_t>(active)];
    s->Refresh(true, activeFront, activeRear);
    const auto& names = engine::EnumNames<::Suspension::SuspensionType>::names;
    const auto type = static_cast<size_t>(types[static_cast<size_t>(active)]);
    if (textTitle && type < names.size())
        textTitle->text = Upper(Helper::FilterAxleName(names[type]));
    ShowPrice(front);
    if (VehicleBuilder && VehicleBuilder->tracksEnabled) VehicleBuilder->SetupTracks();
}

void ChangeAxle::InstallSuspensionData() {
    const ::Suspension* s = Suspension.Get();
    if (!s) return;
    const char* end = EndName(activeFrontView);
    const int i = Browsed();
    const auto key = [&](const char* option) { return cn::AxleKey(end, i, option); };
    // Travel doubles as the mark that this end and type already have tuning, so values the player
    // tuned survive browsing away and back. It relies on travelDefault not being 0.
    if (SaveSystem::OwnedVehicleGetCustomization(Slot(), key(cn::Travel), true) != 0.0f) return;
    const SuspensionEnd& e = activeFrontView ? s->front : s->rear;
    SaveSystem::OwnedVehicleSetCustomization(Slot(), key(cn::AxisWidth), e.axleWidthMin);
    SaveSystem::OwnedVehicleSetCustomization(Slot(), key(cn::SpringForce), e.springForceDefault);
    SaveSystem::OwnedVehicleSetCustomization(Slot(), key(cn::Travel), e.travelDefault);
    SaveSystem::OwnedVehicleSetCustomization(Slot(), key(cn::ShockSize), e.shockSizeDefault);
}

// On false `price` is left as it was. With 3 prices, index 3 has none even if the model lists a
// fourth type.
bool ChangeAxle::PriceOf(bool front, int i, int& price) const {
    const std::vector<int>& prices = front ? frontAxlePrices : rearAxlePrices;
    if (i < 0 || i >= static_cast<int>(prices.size())) return false;
    price = prices[static_cast<size_t>(i)];
    return true;
}

void ChangeAxle::ShowPrice(bool front) {
    const int i = front ? activeFront : activeRear;
    int price = 0;
    std::string money, gold;
    // Ownership is tested first, so an owned type with no price still reads OWNED.
    if (SaveSystem::IsOwned(Slot(), EndName(front), i)) {
        money = gold = "OWNED";
    } else if (PriceOf(front, i, price)) {
        money = "$" + std::to_string(price);
        gold = std::to_string(Helper::MoneyToGold(price));
    } else {
        money = gold = kNotForSale;
    }
    if (textPriceMoney) textPriceMoney->text = money;
    if (textPriceGold) textPriceGold->text = gold;
}

// Everything that can refuse comes before the type is stored: an index outside the list, a type
// without a price, a failed charge. An owned type skips the price and the charge altogether. The
// gold amount is converted from the money price as in ShowPrice, so label and charge agree.
void ChangeAxle::Install(Currency currency) {
    const int i = Browsed();
    const char* end = EndName(activeFrontView);
    if (i < 0 || i >= Count()) return;
    // The charge, the installed type and its starting tuning are written in this one frame.
    if (!SaveSystem::IsOwned(Slot(), end, i)) {
        int price = 0;
        if (!PriceOf(activeFrontView, i, price)) return;
        if (!stage_box::Charge(currency,
                               currency == Currency::Gold ? Helper::MoneyToGold(price) : price))
            return;
    }
    SaveSystem::OwnedVehicleSetCustomization(Slot(), end, i);
    InstallSuspensionData();
    ShowPrice(activeFrontView);
}

void ChangeAxle::ClickInstallMoney() {
    Install(Currency::Money);
}

void ChangeAxle::ClickInstallGold() {
    Install(Currency::Gold);
}
