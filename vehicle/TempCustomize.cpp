/*
 * Keeps a trial look for an owned vehicle, prices it against what the store holds and writes it
 * there once it is paid for. ResetToSaved copies the stored look into `look` and sets
 * `fetchBodyMods`; the next Refresh finds the builder, works out the bill and then fills the
 * body-part lists. ResetOEM and RandomSetup overwrite the look, have the builder refresh and bill
 * again. Both pay methods go through Pay, which charges for the last computed `totalPrice` and
 * calls ApplyMods. The body-part lists run parallel to the builder's `bodyMods`, so index i means
 * the same category in all of them.
 */
#include "vehicle/TempCustomize.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/CustomizationNames.h"
#include "core/CustomizePreview.h"
#include "core/Data.h"
#include "core/DefaultData.h"
#include "core/GaragePages.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "core/SceneController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Reflection.h"
#include "vehicle/Price.h"
#include "vehicle/VehicleBuilder.h"
#include "vehicle/WrapHolder.h"

using engine::Transform;
namespace cn = customization;

// Entries that name two members reach through `look`, so the look's values are registered under
// flat names such as "windowTint" although they sit in a nested VehicleLook.
ENGINE_REFLECT(TempCustomize, engine::Behaviour) {
    t.Field("CustomizeController", &TempCustomize::CustomizeController);
    t.Field("SceneController", &TempCustomize::SceneController);
    t.Field("vehicleParent", &TempCustomize::vehicleParent);
    t.Field("applyModsGold", &TempCustomize::applyModsGold);
    t.Field("applyModsMoney", &TempCustomize::applyModsMoney);
    t.Field("textPriceMoney", &TempCustomize::textPriceMoney);
    t.Field("textPriceGold", &TempCustomize::textPriceGold);
    t.Field("modified", &TempCustomize::modified);
    t.Field("fetchBodyMods", &TempCustomize::fetchBodyMods);
    t.Field("totalPrice", &TempCustomize::totalPrice);
    t.Field("slot", &TempCustomize::slot);
    t.Field("windowTint", &TempCustomize::look, &VehicleLook::windowTint);
    t.Field("bodyMods", &TempCustomize::look, &VehicleLook::bodyMods);
    t.Field("bodyModColors", &TempCustomize::look, &VehicleLook::bodyModColors);
    t.Field("bodyColor", &TempCustomize::look, &VehicleLook::bodyColor);
    t.Field("bodyColorMetallic", &TempCustomize::bodyColorMetallic);
    t.Field("lightsColor", &TempCustomize::lightsColor);
    t.Field("frontRims", &TempCustomize::look, &VehicleLook::frontRims);
    t.Field("rearRims", &TempCustomize::look, &VehicleLook::rearRims);
    t.Field("frontRimsColor", &TempCustomize::look, &VehicleLook::frontRimsColor);
    t.Field("rearRimsColor", &TempCustomize::look, &VehicleLook::rearRimsColor);
    t.Field("frontTires", &TempCustomize::look, &VehicleLook::frontTires);
    t.Field("rearTires", &TempCustomize::look, &VehicleLook::rearTires);
    t.Field("wrap", &TempCustomize::look, &VehicleLook::wrap);
    t.Field("wrapColor", &TempCustomize::look, &VehicleLook::wrapColor);
    t.Field("wrapTileX", &TempCustomize::look, &VehicleLook::wrapTileX);
    t.Field("wrapTileY", &TempCustomize::look, &VehicleLook::wrapTileY);
    t.Field("wrapOffsetX", &TempCustomize::look, &VehicleLook::wrapOffsetX);
    t.Field("wrapOffsetY", &TempCustomize::look, &VehicleLook::wrapOffsetY);
    t.Field("backToStock", &TempCustomize::backToStock);
    t.Method("ResetToSaved", &TempCustomize::ResetToSaved);
    t.Method("RefreshEverything", &TempCustomize::RefreshEverything);
    t.Method("ResetOEM", &TempCustomize::ResetOEM);
    t.Method("RandomSetup", &TempCustomize::RandomSetup);
    t.Method("ApplyModsMoney", &TempCustomize::ApplyModsMoney);
    t.Method("ApplyModsGold", &TempCustomize::ApplyModsGold);
}

namespace {
// The garage's dialog host drops the preview through core when the player leaves without paying.
[[maybe_unused]] const bool kDropper = [] {
    // Registered during static initialisation, but the instance is looked up when the dropper is
    // called, so a scene without a preview makes the call do nothing.
    CustomizePreview::SetDropper([] {
        if (TempCustomize* preview = TempCustomize::instance.Get()) preview->RemoveCustomized();
    });
    return true;
}();

// A function-local static is built on first use, so a shop can be registered from another file's
// static initialiser whatever order the files are initialised in.
TempCustomize::Shop& TheShop() {
    static TempCustomize::Shop shop;
    return shop;
}

constexpr char kWhite[] = "#FFFFFF";
constexpr char kFree[] = "FREE";

// The money price on `item`; 0 for an item that is missing or carries none.
int PriceOf(const Transform* item) {
    if (!item) return 0;
    const Price* price = item->GetComponent<Price>();
    return price ? price->price : 0;
}

// An index outside the list prices at 0, so a negative choice, or any choice against the empty
// list used when there is no builder, adds nothing to the bill.
template <class List>
int PriceAt(const List& list, int i) {
    if (i < 0 || static_cast<size_t>(i) >= list.size()) return 0;
    return PriceOf(list[static_cast<size_t>(i)].Get());
}

std::string CategoryName(const engine::Ref<Transform>& category) {
    return category ? category->gameObject()->name : std::string();
}

// A whole number in [1, count) where the list has more than its stock entry, else 0.
int DrawPastStock(size_t count) {
    return count > 1 ? engine::Random::Range(1, static_cast<int>(count)) : 0;
}

std::string RandomColorText() {
    // The hue is scaled to six sectors. With h = 2.25 and v = 0.8 the sector is 2, f is 0.25, rise
    // is 0.2 and the colour is (0, 0.8, 0.2).
    const float h = engine::Random::Range(0.0f, 1.0f) * 6.0f;
    const float v = engine::Random::Range(0.5f, 1.0f);
    // Saturation 1: one channel is v, one 0, and one climbs or falls between them.
    const int sector = std::min(static_cast<int>(h), 5);
    // Should h be exactly 6, the sector is held at 5 and f becomes 1, so fall is 0 and the result
    // is (v, 0, 0), the same red as h = 0 gives.
    const float f = h - static_cast<float>(sector);
    const float rise = v * f, fall = v * (1.0f - f);
    const engine::Color rgb[] = {{v, rise, 0}, {fall, v, 0}, {0, v, rise},
                                 {0, fall, v}, {rise, 0, v}, {v, 0, fall}};
    return Helper::ColorToString(rgb[sector]);
}

}  // namespace

void TempCustomize::SetShop(const Shop& shop) {
    TheShop() = shop;
}

TempCustomize* TempCustomize::ActiveFor(int index) {
    TempCustomize* preview = instance.Get();
    return preview && preview->modified && preview->slot == index ? preview : nullptr;
}

// The bill is added up in 64 bits and narrowed here: a sum of 3,000,000,000 becomes 2,147,483,647
// instead of wrapping to a negative price that would read as free.
int TempCustomize::SaturatedPrice(int64_t sum) {
    return static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The bill passes both sides of a comparison through this, so spelling alone is no change:
// "#ff0000" and "#FF0000FF" both become "#FF0000".
std::string TempCustomize::CanonicalColor(const std::string& text) {
    engine::Color color;
    if (text.empty() || !engine::ColorUtility::TryParseHtmlString(text, color)) return text;
    const engine::Color32 c(color);
    return Helper::ColorToString(c, c.a != 255);
}

CustomizePrices TempCustomize::Prices() const {
    if (TheShop().prices) return TheShop().prices(CustomizeController.Get());
    return {};
}

void TempCustomize::OnEnable() {
    Refresh();
}

void TempCustomize::Refresh() {
    // The builder has to be found first, because the bill and GetBodyMods both read it.
    VehicleBuilder = ::VehicleBuilder::FirstUnder(vehicleParent.Get());
    // Straight after ResetToSaved the part lists are still empty, so this bill covers no body
    // parts.
    CalculateTotalPrice();
    if (fetchBodyMods) {
        // Cleared so that later enables keep the parts the player has picked instead of loading
        // the stored ones over them.
        fetchBodyMods = false;
        GetBodyMods();
    }
}

void TempCustomize::ResetToSaved() {
    // The slot must be set before SetSavedData, which reads the store by it.
    slot = Data::current.selectedVehicle;
    totalPrice = 0;
    modified = true;
    fetchBodyMods = true;
    // Emptied here and filled again by GetBodyMods on the next Refresh, once the builder and its
    // categories are known.
    look.bodyMods.clear();
    look.bodyModColors.clear();
    HideGUI();
    bodyColorMetallic = SaveSystem::OwnedVehicleMetallicActiveGet(slot);
    SetSavedData();
}

void TempCustomize::GetBodyMods() {
    look.bodyMods.clear();
    look.bodyModColors.clear();
    if (!VehicleBuilder) return;
    // A null category still gets an entry in both lists; skipping it would shift the later entries
    // away from their categories.
    for (const auto& category : VehicleBuilder->bodyMods) {
        const std::string name = CategoryName(category);
        const int part = SaveSystem::OwnedVehicleGetCustomization(slot, name);
        look.bodyMods.push_back(part);
        // The colour is looked up by category and part together, so it is the one stored for the
        // part just read.
        look.bodyModColors.push_back(SaveSystem::OwnedVehicleGetModPartColor(slot, name, part));
    }
}

void TempCustomize::SetSavedData() {
    // Loading the stored look replaces all of `look`, so the part lists are set aside first and
    // put back afterwards. After ResetToSaved they are empty and stay so.
    std::vector<int> parts = std::move(look.bodyMods);
    std::vector<std::string> colors = std::move(look.bodyModColors);
    look = VehicleLook::Stored(slot, {});
    look.bodyMods = std::move(parts);
    look.bodyModColors = std::move(colors);
    bodyColorMetallic = SaveSystem::OwnedVehicleMetallicActiveGet(slot);
    lightsColor = SaveSystem::OwnedVehicleCustomLightsColorGet(slot);
}

// Adds a charge for each difference between the preview and the store, then updates the price
// labels. With the default prices, new colours on both rim sets plus a first metallic finish cost
// 2000 + 2000 + 10000 = 14000. Window tint, light colour and wrap add nothing.
void TempCustomize::CalculateTotalPrice() {
    const CustomizePrices prices = Prices();
    const int s = slot;
    int64_t sum = 0;
    const auto differs = [](const std::string& a, const std::string& b) {
        return CanonicalColor(a) != CanonicalColor(b);
    };
    if (differs(look.bodyColor, SaveSystem::OwnedVehicleGetBodyColor(s)))
        sum += prices.priceBodyColor;
    // The finish is charged while it is switched on and the slot does not own it yet; switching it
    // off, or on again once owned, is free.
    if (bodyColorMetallic == 1 && SaveSystem::OwnedVehicleMetallicGet(s) == 0)
        sum += prices.priceMetallicColor;

    const ::VehicleBuilder* builder = VehicleBuilder.Get();
    // A wheel choice is free when it is the one already stored or when the slot owns it; otherwise
    // the price on the list's entry counts.
    const auto wheel = [&](int chosen, const char* key, const auto& list) {
        if (chosen != SaveSystem::OwnedVehicleGetCustomization(s, key) &&
            !SaveSystem::IsOwned(s, key, chosen))
            sum += PriceAt(list, chosen);
    };
    const std::vector<engine::Ref<Transform>> none;
    wheel(look.frontRims, cn::FrontRims, builder ? builder->frontRimsL : none);
    wheel(look.rearRims, cn::RearRims, builder ? builder->rearRimsL : none);
    if (differs(look.frontRimsColor,
                SaveSystem::OwnedVehicleGetCustomizationString(s, cn::FrontRimsColor)))
        sum += prices.rimsPrice;
    if (differs(look.rearRimsColor,
                SaveSystem::OwnedVehicleGetCustomizationString(s, cn::RearRimsColor)))
        sum += prices.rimsPrice;
    wheel(look.frontTires, cn::FrontTires, builder ? builder->frontTiresL : none);
    wheel(look.rearTires, cn::RearTires, builder ? builder->rearTiresL : none);

    // Without a builder there are no categories, so both loops below are skipped and body parts
    // are left out of the sum.
    const size_t categories = builder ? builder->bodyMods.size() : 0;
    const auto partAt = [&](size_t i) { return i < look.bodyMods.size() ? look.bodyMods[i] : 0; };
    for (size_t i = 0; i < look.bodyModColors.size() && i < categories; ++i) {
        const std::string name = CategoryName(builder->bodyMods[i]);
        // The comparison uses the colour stored for the previewed part, not for the part now
        // fitted, so trying another part is measured against that part's own colour.
        if (differs(look.bodyModColors[i],
                    SaveSystem::OwnedVehicleGetModPartColor(s, name, partAt(i))))
            sum += prices.bodyPrice;
    }
    for (size_t i = 0; i < look.bodyMods.size() && i < categories; ++i) {
        const Transform* category = builder->bodyMods[i].Get();
        const int p = look.bodyMods[i];
        // A part number is a child index of its category, so one outside the children has no price
        // to read and is passed over.
        if (!category || p < 0 || p >= category->childCount()) continue;
        if (!SaveSystem::IsOwned(s, CategoryName(builder->bodyMods[i]), p))
            sum += PriceOf(category->GetChild(p));
    }

    totalPrice = SaturatedPrice(sum);
    // A return to stock is free whatever the sum came to. The flag covers this one bill; the next
    // call prices the look in the usual way.
    if (backToStock) {
        backToStock = false;
        totalPrice = 0;
        ShowGUI(true);
    } else {
        ShowGUI(totalPrice <= 0);
    }
}

void TempCustomize::ShowGUI(bool isFree) {
    if (applyModsGold) applyModsGold->SetActive(true);
    if (applyModsMoney) applyModsMoney->SetActive(true);
    // Both conditions must hold for a number to show, so a zero or negative total reads as free
    // even if the caller passes false.
    const bool priced = !isFree && totalPrice > 0;
    if (textPriceMoney)
        textPriceMoney->text = priced ? "$" + std::to_string(totalPrice) : std::string(kFree);
    if (textPriceGold)
        textPriceGold->text =
            priced ? std::to_string(Helper::MoneyToGold(totalPrice)) : std::string(kFree);
}

void TempCustomize::HideGUI() {
    if (applyModsGold) applyModsGold->SetActive(false);
    if (applyModsMoney) applyModsMoney->SetActive(false);
}

void TempCustomize::ResetOEM() {
    // The builder is looked up afresh from the parent, so the defaults come from the model under
    // it now and not from the reference kept since the last Refresh.
    const ::VehicleBuilder* shown = ::VehicleBuilder::FirstUnder(vehicleParent.Get());
    const ::DefaultData* d = shown ? shown->GetComponent<::DefaultData>() : nullptr;
    // Supplies the values when the model carries no DefaultData. It has to outlive every use of
    // `d`, which may point at it.
    const ::DefaultData stock;
    if (!d) d = &stock;
    look.windowTint = 0.0f;
    bodyColorMetallic = 0;
    look.bodyColor = d->defaultBodyColor;
    lightsColor = d->defaultLightsColor;
    look.frontRims = d->frontRims;
    look.rearRims = d->rearRims;
    look.frontRimsColor = d->frontRimsColor;
    look.rearRimsColor = d->rearRimsColor;
    look.frontTires = d->frontTires;
    look.rearTires = d->rearTires;
    // The lists keep their length and only their values are reset, so their indices still match
    // the categories.
    std::fill(look.bodyMods.begin(), look.bodyMods.end(), 0);
    std::fill(look.bodyModColors.begin(), look.bodyModColors.end(), std::string(kWhite));
    look.wrap = d->wrap;
    look.wrapColor = d->defaultWrapColor;
    look.wrapTileX = look.wrapTileY = 1.0f;
    look.wrapOffsetX = look.wrapOffsetY = 0.0f;
    if (VehicleBuilder) VehicleBuilder->RefreshTempData(false);
    // Must be set before the bill is worked out, since CalculateTotalPrice reads and clears it.
    backToStock = true;
    CalculateTotalPrice();
}

void TempCustomize::RandomSetup() {
    const ::VehicleBuilder* builder = VehicleBuilder.Get();
    look.bodyColor = RandomColorText();
    bodyColorMetallic = 1;
    lightsColor = RandomColorText();
    look.windowTint = engine::Random::Range(0.0f, 1.0f);
    // Index 0 is the stock wheel, so a random setup lands on it only when the list has nothing
    // else or there is no builder.
    look.frontRims = DrawPastStock(builder ? builder->frontRimsL.size() : 0);
    look.rearRims = DrawPastStock(builder ? builder->rearRimsL.size() : 0);
    look.frontRimsColor = RandomColorText();
    look.rearRimsColor = RandomColorText();
    look.frontTires = DrawPastStock(builder ? builder->frontTiresL.size() : 0);
    look.rearTires = DrawPastStock(builder ? builder->rearTiresL.size() : 0);
    const size_t categories = builder ? builder->bodyMods.size() : 0;
    for (size_t i = 0; i < look.bodyMods.size() && i < categories; ++i) {
        const Transform* category = builder->bodyMods[i].Get();
        // A missing category counts as having no children and draws part 0.
        int part = DrawPastStock(category ? static_cast<size_t>(category->childCount()) : 0);
        std::string name = CategoryName(builder->bodyMods[i]);
        // The parameter is unsigned char because std::tolower is undefined for negative values
        // other than EOF, which a plain char can hold.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        // A category such as "Headlights" stays on part 0, while one such as "Front_Lights"
        // contains "_lights" and keeps its drawn part.
        if (name.find("lights") != std::string::npos && name.find("_lights") == std::string::npos)
            part = 0;
        look.bodyMods[i] = part;
    }
    const WrapHolder* wraps = WrapHolder::instance.Get();
    // Unlike the wheels, entry 0 can be drawn here. The upper bound is excluded, so the result is
    // a valid index, and without a holder the range is empty and gives 0.
    look.wrap = engine::Random::Range(0, wraps ? static_cast<int>(wraps->wraps.size()) : 0);
    look.wrapTileX = look.wrapTileY = 1.0f;
    look.wrapOffsetX = look.wrapOffsetY = 0.0f;
    look.wrapColor = kWhite;
    if (VehicleBuilder) VehicleBuilder->RefreshTempData(false);
    CalculateTotalPrice();
}

// `spend` adds to a balance, so the price is passed negated: 14000 out of 20000 calls it with
// -14000. A short balance returns before anything is written and leaves the preview and its bill
// as they were.
void TempCustomize::Pay(int price, int balance, void (*spend)(int, bool), void (*notEnough)()) {
    // A price of 0 passes even with a negative balance; the look is then applied and `spend` is
    // not called.
    if (balance < price && price != 0) {
        if (notEnough)
            notEnough();
        else
            engine::Debug::LogWarning("TempCustomize: the balance is short and no shop says so");
        return;
    }
    // The charge and the look are written in the same frame, so the store commits both or
    // neither.
    if (balance >= price) spend(-price, false);
    ApplyMods();
    totalPrice = 0;
}

void TempCustomize::ApplyModsMoney() {
    Pay(totalPrice, SaveSystem::GetCurrentMoney(), &SaveSystem::AddMoney, TheShop().notEnoughMoney);
}

void TempCustomize::ApplyModsGold() {
    // The same conversion fills the gold label in ShowGUI, so the amount charged is the amount
    // shown.
    Pay(Helper::MoneyToGold(totalPrice), SaveSystem::GetCurrentGold(), &SaveSystem::AddGold,
        TheShop().notEnoughGold);
}

void TempCustomize::ApplyMods() {
    const int s = slot;
    SaveSystem::OwnedVehicleSetBodyColor(s, look.bodyColor);
    // Ownership of the finish is recorded only when it is on, while the next line stores whether
    // it is in use. Switching it off therefore does not give it up.
    if (bodyColorMetallic == 1) SaveSystem::OwnedVehicleMetallicSet(s);
    SaveSystem::OwnedVehicleMetallicActiveSet(s, bodyColorMetallic);
    SaveSystem::OwnedVehicleCustomLightsColorSet(s, lightsColor);
    SaveSystem::OwnedVehicleSetWindowsTint(s, look.windowTint);
    SaveSystem::OwnedVehicleSetCustomization(s, cn::FrontRims, look.frontRims);
    SaveSystem::OwnedVehicleSetCustomization(s, cn::RearRims, look.rearRims);
    SaveSystem::OwnedVehicleSetCustomizationString(s, cn::FrontRimsColor, look.frontRimsColor);
    SaveSystem::OwnedVehicleSetCustomizationString(s, cn::RearRimsColor, look.rearRimsColor);
    SaveSystem::OwnedVehicleSetCustomization(s, cn::FrontTires, look.frontTires);
    SaveSystem::OwnedVehicleSetCustomization(s, cn::RearTires, look.rearTires);
    SaveSystem::OwnedVehicleSetCustomization(s, cn::Wrap, look.wrap);
    SaveSystem::OwnedVehicleSetWrapColor(s, look.wrapColor);
    SaveSystem::OwnedVehicleSetWrapSettings(s, cn::TileX, look.wrapTileX);
    SaveSystem::OwnedVehicleSetWrapSettings(s, cn::TileY, look.wrapTileY);
    SaveSystem::OwnedVehicleSetWrapSettings(s, cn::OffsetX, look.wrapOffsetX);
    SaveSystem::OwnedVehicleSetWrapSettings(s, cn::OffsetY, look.wrapOffsetY);
    if (VehicleBuilder) {
        const auto& categories = VehicleBuilder->bodyMods;
        // Bounded by both lists, as the preview may hold fewer entries than the builder has
        // categories.
        for (size_t i = 0; i < categories.size() && i < look.bodyMods.size(); ++i) {
            const std::string name = CategoryName(categories[i]);
            // A part without a colour entry is stored as white, the same colour ResetOEM gives.
            const std::string color =
                i < look.bodyModColors.size() ? look.bodyModColors[i] : std::string(kWhite);
            SaveSystem::OwnedVehicleSetCustomization(s, name, look.bodyMods[i]);
            SaveSystem::OwnedVehicleSetModPartColor(s, name, look.bodyMods[i], color);
        }
    }
    // Cleared before the page switch, so that ActiveFor returns null and a vehicle built from then
    // on is dressed from the store just written.
    modified = false;
    HideGUI();
    if (::SceneController* pages = SceneController.Get()) pages->SwitchScene(GaragePage::MainMenu);
}
