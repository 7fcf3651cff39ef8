/*
 * Joins the trailer and cargo selectors into one page with a shared bill. Enabling only raises a
 * flag; the next Update refreshes the trailer, then the cargo, then the bill and the tabs.
 * Browsing steps the selector of the chosen tab, and a trailer step also hands its position to the
 * cargo selector before the bill is added up. Install prices both again, tests the balance against
 * the whole bill, then lets each selector take its own payment, trailer first.
 */
#include "workshop/TrailersController.h"

#include <string>

#include "core/Dialogs.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "garage/ShowGoldScene.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "workshop/ChangeCargo.h"
#include "workshop/ChangeTrailer.h"

ENGINE_REFLECT(TrailersController, engine::Behaviour) {
    t.Field("ChangeTrailer", &TrailersController::ChangeTrailer);
    t.Field("ChangeCargo", &TrailersController::ChangeCargo);
    t.Field("buttons", &TrailersController::buttons);
    t.Field("inactiveSprite", &TrailersController::inactiveSprite);
    t.Field("activeSprite", &TrailersController::activeSprite);
    t.Field("optionTitle", &TrailersController::optionTitle);
    t.Field("title", &TrailersController::title);
    t.Field("moneyPrice", &TrailersController::moneyPrice);
    t.Field("goldPrice", &TrailersController::goldPrice);
    t.Field("active", &TrailersController::active).AtRunTime();
    t.Field("totalPrice", &TrailersController::totalPrice).AtRunTime();
    t.Field("forSale", &TrailersController::forSale).AtRunTime();
    t.Field("canRefresh", &TrailersController::canRefresh).AtRunTime();
    t.Method("ClickButton", &TrailersController::ClickButton);
    t.Method("ClickNext", &TrailersController::ClickNext);
    t.Method("ClickPrevious", &TrailersController::ClickPrevious);
    t.Method("ClickInstallMoney", &TrailersController::ClickInstallMoney);
    t.Method("ClickInstallGold", &TrailersController::ClickInstallGold);
}

namespace {

constexpr int kNoTrailerDialog = 15;

}  // namespace

void TrailersController::OnEnable() {
    totalPrice = 0;
    active = kTrailerTab;
    canRefresh = true;
}

void TrailersController::Update() {
    if (!canRefresh) return;
    // Cleared before the work, so the page is built once per enable.
    canRefresh = false;
    SetStart();
    RefreshButtons();
}

void TrailersController::SetStart() {
    ::ChangeTrailer* trailer = ChangeTrailer.Get();
    ::ChangeCargo* cargo = ChangeCargo.Get();
    // The selectors' own first frames would run in whatever order the frame takes them; here
    // they run once, the trailer first, and the load is that of the trailer shown.
    if (trailer) {
        trailer->started = true;
        trailer->RefreshTrailer();
    }
    if (cargo) {
        if (trailer) cargo->SetTrailer(trailer->active);
        cargo->started = true;
        cargo->RefreshCargo();
    }
    RefreshPrice();
}

// A tab's place in the list is its option number, so the order of `buttons` must match the tab
// constants. Null entries are skipped but keep their number.
void TrailersController::RefreshButtons() {
    for (size_t k = 0; k < buttons.size(); ++k) {
        engine::Button* b = buttons[k].Get();
        if (!b) continue;
        const bool chosen = static_cast<int>(k) == active;
        if (auto* image = b->GetComponent<engine::Image>())
            image->sprite = chosen ? activeSprite : inactiveSprite;
        if (chosen && optionTitle)
            if (const auto* label = b->GetComponentInChildren<engine::Text>(true))
                optionTitle->text = label->text;
    }
}

void TrailersController::RefreshPrice() {
    const ::ChangeTrailer* trailer = ChangeTrailer.Get();
    const ::ChangeCargo* cargo = ChangeCargo.Get();
    // A trailer at 1500 with a load at 500 reads $2000 or 10 gold; once the trailer is owned its
    // price is 0 and the same pair reads $500 or 2 gold.
    totalPrice = (trailer ? trailer->price : 0) + (cargo ? cargo->price : 0);
    // A missing cargo selector does not stop the bill from showing a price, though Install needs
    // both selectors.
    forSale = trailer && trailer->forSale && (!cargo || cargo->forSale);
    std::string money = "OWNED", gold = "OWNED";
    // Tested before the total, because OfferFor prices both an owned item and one that cannot be
    // bought at 0, and the second would otherwise read as owned.
    if (!forSale) {
        money = gold = "NOT FOR SALE";
    } else if (totalPrice != 0) {
        money = "$" + std::to_string(totalPrice);
        gold = std::to_string(Helper::MoneyToGold(totalPrice));
    }
    if (moneyPrice) moneyPrice->text = money;
    if (goldPrice) goldPrice->text = gold;
    RefreshTitle();
}

void TrailersController::RefreshTitle() {
    if (!title) return;
    if (active == kCargoTab)
        title->text = ChangeCargo ? ChangeCargo->cargoTitle : std::string();
    else
        title->text = ChangeTrailer ? ChangeTrailer->trailerTitle : std::string();
}

void TrailersController::ClickButton(int option) {
    // Position 0 or below counts as no trailer, so there is nothing to load: the tab stays as it
    // was, with or without a dialog to show.
    if (option == kCargoTab && (!ChangeTrailer || ChangeTrailer->active <= 0)) {
        if (Dialogs* dialogs = Dialogs::instance.Get())
            dialogs->ShowDialogs(kNoTrailerDialog, false, 0, false);
        return;
    }
    active = option;
    RefreshButtons();
    RefreshPrice();
}

void TrailersController::ClickNext() {
    Browse(1);
}

void TrailersController::ClickPrevious() {
    Browse(-1);
}

// Only the sign of `direction` matters here.
void TrailersController::Browse(int direction) {
    if (active == kCargoTab) {
        if (ChangeCargo) direction > 0 ? ChangeCargo->ClickNext() : ChangeCargo->ClickPrevious();
    } else if (ChangeTrailer) {
        direction > 0 ? ChangeTrailer->ClickNext() : ChangeTrailer->ClickPrevious();
        // Each trailer step aims the cargo selector at the new trailer before RefreshPrice;
        // otherwise the bill would add a load chosen for the previous one.
        if (ChangeCargo) {
            ChangeCargo->SetTrailer(ChangeTrailer->active);
            ChangeCargo->RefreshCargo();
        }
    }
    RefreshPrice();
}

void TrailersController::Install(bool gold) {
    ::ChangeTrailer* trailer = ChangeTrailer.Get();
    ::ChangeCargo* cargo = ChangeCargo.Get();
    if (!trailer || !cargo) return;
    // What the bill shows is what is bought: priced again against the store now.
    trailer->ShowPrice();
    cargo->ShowPrice();
    RefreshPrice();
    if (!forSale) {
        engine::Debug::Log("trailer page: the trailer or its load is not for sale");
        return;
    }
    const int balance = gold ? SaveSystem::GetCurrentGold() : SaveSystem::GetCurrentMoney();
    // The total is converted once, while each item is converted alone when charged: 300 and 300
    // make 600, which is 3 gold here but 1 + 1 = 2 charged. Rounding the parts down never adds up
    // to more than this, so a balance that passes covers both.
    const int due = gold ? Helper::MoneyToGold(totalPrice) : totalPrice;
    // Tested for the pair before either is charged, so a player who can pay for the trailer but
    // not its load buys neither. A due of 0 passes with an empty balance, which lets an owned pair
    // be chosen.
    if (balance < due) {
        if (ShowGoldScene* shop = ShowGoldScene::instance.Get())
            gold ? shop->NotEnoughGold() : shop->NotEnoughMoney();
        return;
    }
    // Both in this frame: the store keeps the charges, the trailer and the load together.
    if (trailer->Install(gold)) cargo->Install(gold);
    RefreshPrice();
}

void TrailersController::ClickInstallMoney() {
    Install(false);
}

void TrailersController::ClickInstallGold() {
    Install(true);
}
