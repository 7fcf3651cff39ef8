/*
 * Runs the performance page: a tap picks an option, the page redraws from the saved stages and
 * flags, and a purchase writes to the save and redraws again. ClickButon and ClickButton both end
 * in SetActive, which marks the button and calls RefreshBox; that fills the bars, chooses between
 * the stage box and the static box, and sets their labels. Both buy buttons go through Buy, which
 * branches on the active type. The type also serves as an index into the button list, so the two
 * must stay in step.
 */
#include "workshop/PowerUpgrade.h"

#include <string>

#include "core/Data.h"
#include "core/Dialogs.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "garage/SelectedVehicleSpawn.h"
#include "platform/engine/Reflection.h"
#include "vehicle/Suspension.h"
#include "workshop/OptionButtons.h"
#include "workshop/StageBox.h"

using engine::GameObject;

ENGINE_REFLECT(PowerOptionValues, engine::Behaviour) {
    t.Field("price", &PowerOptionValues::price);
    t.Field("priceIncrement", &PowerOptionValues::priceIncrement);
    t.Field("value", &PowerOptionValues::value);
    // "type" names the component in scene data, so the option's type goes by another name.
    t.Field("optionType", &PowerOptionValues::type);
}

ENGINE_REFLECT(PowerUpgrade, engine::Behaviour) {
    t.Field("SelectedVehicleSpawn", &PowerUpgrade::SelectedVehicleSpawn);
    t.Field("vehicleParent", &PowerUpgrade::vehicleParent);
    t.Field("sliderPower", &PowerUpgrade::sliderPower);
    t.Field("sliderGrip", &PowerUpgrade::sliderGrip);
    t.Field("sliderWeight", &PowerUpgrade::sliderWeight);
    t.Field("sliderDurability", &PowerUpgrade::sliderDurability);
    t.Field("upgradeBox", &PowerUpgrade::upgradeBox);
    t.Field("upgradeBoxContainer", &PowerUpgrade::upgradeBoxContainer);
    t.Field("staticBox", &PowerUpgrade::staticBox);
    t.Field("staticBoxContainer", &PowerUpgrade::staticBoxContainer);
    t.Field("textTitle", &PowerUpgrade::textTitle);
    t.Field("textStage", &PowerUpgrade::textStage);
    t.Field("textPriceMoney", &PowerUpgrade::textPriceMoney);
    t.Field("textPriceGold", &PowerUpgrade::textPriceGold);
    t.Field("textTitleStatic", &PowerUpgrade::textTitleStatic);
    t.Field("textDescriptionStatic", &PowerUpgrade::textDescriptionStatic);
    t.Field("textPriceMoneyStatic", &PowerUpgrade::textPriceMoneyStatic);
    t.Field("textPriceGoldStatic", &PowerUpgrade::textPriceGoldStatic);
    // Without one, the first button's own image is the unselected look.
    t.Field("normalButtonSprite", &PowerUpgrade::normalButtonSprite).Optional();
    t.Field("activeButtonSprite", &PowerUpgrade::activeButtonSprite);
    t.Field("buttons", &PowerUpgrade::buttons);
    t.Field("active", &PowerUpgrade::active).AtRunTime();
    t.Field("activeButton", &PowerUpgrade::activeButton).AtRunTime();
    t.Field("option", &PowerUpgrade::option).AtRunTime();
    t.Field("maxUpgrades", &PowerUpgrade::maxUpgrades).AtRunTime();
    t.Field("previouslyActiveButton", &PowerUpgrade::previouslyActiveButton).AtRunTime();
    t.Method("ClickButon", &PowerUpgrade::ClickButon);
    t.Method("ClickButton", &PowerUpgrade::ClickButton);
    t.Method("ClickBuyMoney", &PowerUpgrade::ClickBuyMoney);
    t.Method("ClickBuyGold", &PowerUpgrade::ClickBuyGold);
}

namespace {

int Slot() {
    return Data::current.selectedVehicle;
}

PowerOptionValues* ValuesOf(engine::Button* button) {
    return button ? button->GetComponent<PowerOptionValues>() : nullptr;
}

void SetBar(engine::Slider* bar, float value) {
    if (!bar) return;
    // 100 is also what the sums in RefreshSliders reach when every stage is bought.
    bar->SetMaxValue(100.0f);
    bar->SetValue(value);
}

void SetText(engine::Text* label, const std::string& text) {
    if (label) label->text = text;
}

void Show(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// Types 0 to 5 are sold in stages; diesel (6) and snow tracks (7) are not.
bool IsStaged(int type) {
    return type >= 0 && type < PowerUpgrade::kDiesel;
}

}  // namespace

void PowerUpgrade::Awake() {
    // RefreshSliders divides by this limit, so it must not be zero.
    maxUpgrades = stage_box::kMaxStages;
}

void PowerUpgrade::OnEnable() {
    active = 0;
    option = buttons.empty() ? nullptr : ValuesOf(buttons[0].Get());
    activeButton = buttons.empty() ? nullptr : buttons[0];
    // The sprite has to be read before SetActive below, which puts the active sprite on button 0.
    // Once taken it is kept, so later enables skip this step.
    if (!normalButtonSprite && !buttons.empty() && buttons[0])
        if (auto* image = buttons[0]->GetComponent<engine::Image>())
            normalButtonSprite = image->sprite;
    SetActive();
}

GameObject* PowerUpgrade::Vehicle() const {
    // Destruction is deferred, so a vehicle already given up can still be found here or under the
    // parent. Both lookups pass over such objects, so a caller does not get the outgoing copy.
    if (GameObject* copy = vehicle_.Get(); copy && !copy->isDestroyPending()) return copy;
    for (int i = 0; vehicleParent && i < vehicleParent->childCount(); ++i) {
        GameObject* child = vehicleParent->GetChild(i)->gameObject();
        if (!child->isDestroyPending()) return child;
    }
    return nullptr;
}

int PowerUpgrade::Stage(int type) const {
    return SaveSystem::OwnedVehiclePowerStageGet(Slot(), type);
}

engine::Text* PowerUpgrade::LabelOf(int button) const {
    if (button < 0 || button >= static_cast<int>(buttons.size()) || !buttons[button])
        return nullptr;
    return buttons[button]->GetComponentInChildren<engine::Text>(true);
}

void PowerUpgrade::ClickButon() {
    engine::Button* tapped = TappedButton();
    PowerOptionValues* values = ValuesOf(tapped);
    if (!values) return;
    // Saved before `active` is overwritten, since a refused diesel swap returns to this option.
    previouslyActiveButton = active;
    activeButton = tapped;
    option = values;
    active = values->type;
    if (active == kDiesel) {
        const GameObject* vehicle = Vehicle();
        const Suspension* s = vehicle ? vehicle->GetComponent<Suspension>() : nullptr;
        // ATVs, crawlers and SxS vehicles cannot take the diesel swap: the dialog is shown and the
        // earlier option selected again. A vehicle without a Suspension is not refused.
        if (s && (s->isATV || s->isCrawler || s->isSxs)) {
            if (Dialogs* dialogs = Dialogs::instance.Get())
                dialogs->ShowDialogs(2, false, 0, false);
            ClickButton(previouslyActiveButton);
            return;
        }
    }
    SetActive();
}

// Selects by position in the list, without needing a tap. A button that has no PowerOptionValues
// empties `option` and leaves `active` as it was.
void PowerUpgrade::ClickButton(int button) {
    if (button < 0 || button >= static_cast<int>(buttons.size())) return;
    activeButton = buttons[button];
    option = ValuesOf(buttons[button].Get());
    if (option) active = option->type;
    SetActive();
}

void PowerUpgrade::SetActive() {
    for (size_t k = 0; k < buttons.size(); ++k)
        if (buttons[k])
            if (auto* image = buttons[k]->GetComponent<engine::Image>())
                image->sprite =
                    static_cast<int>(k) == active ? activeButtonSprite : normalButtonSprite;
    RefreshBox();
}

void PowerUpgrade::RefreshBox() {
    // Fills in a missing option from the active button, because the stage labels and Buy take
    // their prices from it.
    if (!option && active >= 0 && active < static_cast<int>(buttons.size()))
        option = ValuesOf(buttons[active].Get());
    RefreshSliders();
    ShowBox();
    // The box title is copied from the button's own label, so the wording is kept in one place.
    const engine::Text* title = LabelOf(active);
    SetText(textTitle.Get(), title ? title->text : "");
    if (const PowerOptionValues* o = option.Get())
        stage_box::Show(textStage.Get(), textPriceMoney.Get(), textPriceGold.Get(), Stage(active),
                        o->price, o->priceIncrement, maxUpgrades);
    RefreshStaticBox();
}

void PowerUpgrade::RefreshSliders() {
    const float n = static_cast<float>(maxUpgrades);
    float power = 30.0f;
    // The three engine options share the 70 points above the base of 30. With a limit of 4, each
    // stage adds about 5.83, so stages 4, 2 and 0 give 30 + 35 = 65.
    for (int t = 0; t < kPowerOptions; ++t) power += 23.333334f / n * static_cast<float>(Stage(t));
    SetBar(sliderPower.Get(), power);
    // Grip, weight and durability each have a whole bar: with a limit of 4 a stage is worth 17.5,
    // so stage 2 shows 65.
    SetBar(sliderGrip.Get(), 30.0f + 70.0f / n * static_cast<float>(Stage(kGrip)));
    SetBar(sliderWeight.Get(), 30.0f + 70.0f / n * static_cast<float>(Stage(kWeight)));
    SetBar(sliderDurability.Get(), 30.0f + 70.0f / n * static_cast<float>(Stage(kDurability)));
}

void PowerUpgrade::ShowBox() {
    // An unknown type leaves the boxes as they are; for a known one exactly one pair is shown.
    if (active < 0 || active > kSnowTracks) return;
    const bool staged = IsStaged(active);
    Show(upgradeBox.Get(), staged);
    Show(upgradeBoxContainer.Get(), staged);
    Show(staticBox.Get(), !staged);
    Show(staticBoxContainer.Get(), !staged);
}

void PowerUpgrade::RefreshStaticBox() {
    if (active != kDiesel && active != kSnowTracks) return;
    const PowerOptionValues* o = option.Get();
    const int p = o ? o->price : 0;
    const int slot = Slot();
    const bool diesel = active == kDiesel;
    const engine::Text* title = LabelOf(active);
    SetText(textTitleStatic.Get(), title ? title->text : "");
    SetText(textDescriptionStatic.Get(), diesel ? "Swap To Diesel Engine" : "Swap To Snow Tracks");
    const int owned = diesel ? SaveSystem::OwnedVehicleDieselGet(slot)
                             : SaveSystem::OwnedVehicleSnowTracksGet(slot);
    // For diesel, the exhaust type doubles as the installed flag: 1 means the swap is fitted, 0
    // that it is off.
    const int installed = diesel ? SaveSystem::OwnedVehicleExhaustTypeGet(slot)
                                 : SaveSystem::OwnedVehicleSnowTracksInstalledGet(slot);
    std::string money, gold;
    if (owned == 0) {
        // Tracks cost double in money, while the gold label is converted from the undoubled price:
        // a price of 5000 shows "$10000" beside the gold for 5000.
        money = "$" + std::to_string(diesel ? p : 2 * p);
        gold = std::to_string(Helper::MoneyToGold(p));
    } else if (owned == 1 && installed == 1) {
        // Once owned, both labels name what a press will switch to, since either button then
        // toggles for free.
        money = gold = diesel ? "Back To Petrol" : "Back To Wheels";
    } else if (owned == 1 && installed == 0) {
        money = gold = diesel ? "Back To Diesel" : "Back To Tracks";
    } else {
        return;  // a flag that means neither: the labels keep what they show
    }
    SetText(textPriceMoneyStatic.Get(), money);
    SetText(textPriceGoldStatic.Get(), gold);
}

void PowerUpgrade::ClickBuyMoney() {
    Buy(false);
}

void PowerUpgrade::ClickBuyGold() {
    Buy(true);
}

// `own` and `install` are the save setters of the swap in question, so diesel and tracks share one
// path. From owned 0, a paid press sets owned and installed to 1; the next press sets installed to
// 0, and the one after sets it back to 1, neither charging.
void PowerUpgrade::BuySwap(bool gold, int owned, int installed, int moneyPrice, int goldPrice,
                           void (*own)(int), void (*install)(int, int)) {
    const int slot = Slot();
    if (owned == 0) {
        // The charge and both flags in one frame: the store keeps all of them or none.
        const auto currency = gold ? stage_box::Currency::Gold : stage_box::Currency::Money;
        // A refused charge returns before either flag is written, so nothing is owned without
        // payment.
        if (!stage_box::Charge(currency, gold ? goldPrice : moneyPrice)) return;
        own(slot);
        install(slot, 1);
    } else if (owned == 1 && (installed == 0 || installed == 1)) {
        install(slot, installed == 1 ? 0 : 1);
    }
}

void PowerUpgrade::Buy(bool gold) {
    const PowerOptionValues* o = option.Get();
    const int slot = Slot();
    const int s = Stage(active);
    const int p = o ? stage_box::Price(o->price, o->priceIncrement, s) : 0;
    if (IsStaged(active)) {
        if (o) {
            const int type = active;
            // The callback holds copies of slot and type, so the stage is written for the vehicle
            // and option that were current at the press.
            stage_box::Buy(
                gold ? stage_box::Currency::Gold : stage_box::Currency::Money, s, o->price,
                o->priceIncrement,
                [slot, type] { SaveSystem::OwnedVehiclePowerStageSet(slot, type); }, maxUpgrades);
        }
    } else if (active == kDiesel) {
        if (o)
            BuySwap(gold, SaveSystem::OwnedVehicleDieselGet(slot),
                    SaveSystem::OwnedVehicleExhaustTypeGet(slot), p, Helper::MoneyToGold(p),
                    &SaveSystem::OwnedVehicleDieselSet, &SaveSystem::OwnedVehicleExhaustTypeSet);
    } else if (active == kSnowTracks) {
        // Twice the price in money, the plain price's gold.
        if (o)
            BuySwap(gold, SaveSystem::OwnedVehicleSnowTracksGet(slot),
                    SaveSystem::OwnedVehicleSnowTracksInstalledGet(slot), 2 * p,
                    Helper::MoneyToGold(p), &SaveSystem::OwnedVehicleSnowTracksSet,
                    &SaveSystem::OwnedVehicleSnowTracksInstalledSet);
        // With or without tracks, refused or not: the garage vehicle is built again.
        ReinstantiateVehicle();
    }
    // Stages and flags are read again here, so bars, prices and swap labels show the result of the
    // press.
    RefreshBox();
}

void PowerUpgrade::ReinstantiateVehicle() {
    // The old vehicle is looked up before `vehicle_` is replaced; in the other order Vehicle()
    // could return the new copy and destroy it. If no spawner is set, `vehicle_` becomes null and
    // Vehicle() falls back to the parent's children.
    if (GameObject* old = Vehicle()) engine::Destroy(old);
    vehicle_ = SelectedVehicleSpawn ? SelectedVehicleSpawn->Respawn() : nullptr;
}
