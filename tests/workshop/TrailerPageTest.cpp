// The trailer page on the builder model (tests/fixtures/suspension: no trailer, "Trailer1_long"
// for 5000 with Logs 300 and Crates 500, "Trailer2" for 7000 with Sand 200): what it opens on,
// its bill, browsing, paying in money and gold, what cannot be bought, a vehicle made anew, and
// a purchase killed half way.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/Dialogs.h"
#include "core/SaveSystem.h"
#include "garage/ShowGoldScene.h"
#include "garage/Swivelview.h"
#include "platform/engine/Prefs.h"
#include "tests/support/KillRounds.h"
#include "tests/support/PrefsPrinting.h"
#include "tests/vehicle/BuilderFixture.h"
#include "tests/workshop/PageWidgets.h"
#include "vehicle/Price.h"
#include "vehicle/TrailerBuilder.h"
#include "vehicle/VehicleBuilder.h"
#include "workshop/ChangeCargo.h"
#include "workshop/ChangeTrailer.h"
#include "workshop/TrailersController.h"

using engine::Engine;
using engine::GameObject;
using engine::PlayerPrefs;
using engine::PreferencesStore;
using engine::Transform;

namespace {

constexpr int kSlot = 0;
constexpr int kNoTrailerDialog = 15;

using workshop_testing::Child;
using workshop_testing::Label;

class TrailerPageTest : public builder_testing::BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        Data::current.selectedVehicle = kSlot;
        // A dialog host whose text names the content shown, and the shop's not-enough dialog.
        GameObject* host = GameObject::Create("Dialogs");
        host->SetActive(false);
        dialogs = host->AddComponent<Dialogs>();
        for (int k = 0; k <= kNoTrailerDialog; ++k)
            dialogs->content.push_back("dialog " + std::to_string(k));
        dialogs->text = Label(host, "Text");
        host->SetActive(true);
        GameObject::Create("Shop")->AddComponent<ShowGoldScene>();
        camera = GameObject::Create("Camera")->AddComponent<Swivelview>();
        stage = GameObject::Create("Stage");
        SaveSystem::AddMoney(100000, true);
        SaveSystem::AddGold(1000, true);
    }
    void TearDown() override {
        Data::current.selectedVehicle = -1;
        BuilderTest::TearDown();
    }

    // The builder model on the stage, set up by its first frame.
    VehicleBuilder* SpawnVehicle() {
        suspension_testing::Model m = Place("Builder", kSlot);
        m.root->transform()->SetParent(stage->transform(), false);
        Engine::Step();
        return &Builder(m);
    }
    VehicleBuilder* Vehicle() const { return VehicleBuilder::FirstUnder(stage->transform()); }

    // The page, closed, with its components in the scene's order or with the selectors first.
    void Page(bool selectorsFirst = false) {
        page = GameObject::Create("Trailers");
        page->SetActive(false);
        if (selectorsFirst) {
            trailer = page->AddComponent<ChangeTrailer>();
            cargo = page->AddComponent<ChangeCargo>();
            c = page->AddComponent<TrailersController>();
        } else {
            c = page->AddComponent<TrailersController>();
            trailer = page->AddComponent<ChangeTrailer>();
            cargo = page->AddComponent<ChangeCargo>();
        }
        trailer->vehicleParent = cargo->vehicleParent = stage->transform();
        trailer->Swivelview = cargo->Swivelview = camera;
        c->ChangeTrailer = trailer;
        c->ChangeCargo = cargo;
        for (const char* name : {"Trailer", "Cargo"}) {
            GameObject* b = Child(page, name);
            b->AddComponent<engine::Image>();
            c->buttons.push_back(b->AddComponent<engine::Button>());
            Label(b, "Label")->text = name;
        }
        c->activeSprite = std::make_shared<engine::Sprite>();
        c->inactiveSprite = std::make_shared<engine::Sprite>();
        c->optionTitle = Label(page, "OptionTitle");
        c->title = Label(page, "ItemTitle");
        c->moneyPrice = Label(page, "PriceMoney");
        c->goldPrice = Label(page, "PriceGold");
    }
    // Opens the page and runs its first frame.
    void Open() {
        page->SetActive(true);
        Engine::Step();
    }
    void OpenOnVehicle(bool selectorsFirst = false) {
        SpawnVehicle();
        Page(selectorsFirst);
        Open();
    }

    std::string Bill() const { return c->moneyPrice->text + " / " + c->goldPrice->text; }
    // The dialog shown, by its content; -1 for none.
    int DialogShown() const {
        const std::string& t = dialogs->text->text;
        return t.empty() ? -1 : std::stoi(t.substr(t.find(' ') + 1));
    }
    // An empty store of its own for the next case, with the balances of the fixture.
    void FreshStore() {
        auto next = PreferencesStore::OpenInMemory();
        PlayerPrefs::Use(next.get());
        caseStore_ = std::move(next);
        SaveSystem::AddMoney(100000, true);
        SaveSystem::AddGold(1000, true);
    }
    // Takes the page and the vehicle away before the next case.
    void Close() {
        engine::Destroy(page);
        engine::Destroy(stage->transform()->GetChild(0)->gameObject());
        dialogs->text->text.clear();
        Engine::Step();
    }
    // The shown trailer entry of the stage's vehicle, with its shown load.
    std::string ShownOnVehicle() const {
        std::string shown;
        for (const auto& entry : Vehicle()->trailers) {
            if (!entry->gameObject()->activeSelf()) continue;
            shown += (shown.empty() ? "" : " ") + entry->gameObject()->name;
            if (Transform* loads = entry->Find("Cargo"))
                for (int k = 0; k < loads->childCount(); ++k)
                    if (loads->GetChild(k)->gameObject()->activeSelf())
                        shown += "+" + loads->GetChild(k)->gameObject()->name;
        }
        return shown;
    }
    TrailerBuilder* TrailerOf(int position) const {
        return Vehicle()
            ->trailers[static_cast<size_t>(position)]
            ->gameObject()
            ->GetComponent<TrailerBuilder>();
    }
    // A trailer's price as the vehicle lists it, and a load's on the load itself (the trailer
    // lists its loads' prices again at each showing).
    void SetPrices(int trailerPosition, int trailerPrice, int cargoPosition, int cargoPrice) {
        Vehicle()->trailerPrices.at(static_cast<size_t>(trailerPosition)) = trailerPrice;
        Transform* loads =
            Vehicle()->trailers.at(static_cast<size_t>(trailerPosition))->Find("Cargo");
        ASSERT_NE(loads, nullptr);
        loads->GetChild(cargoPosition)->gameObject()->GetComponent<Price>()->price = cargoPrice;
    }
    void Store(int trailerPosition, int cargoPosition) {
        SaveSystem::SetTrailer(kSlot, trailerPosition);
        SaveSystem::SetCargo(kSlot, trailerPosition, cargoPosition);
    }
    // Browses to a trailer and, on the cargo tab, to a load of it; ends on the trailer tab.
    void Browse(int trailerPosition, int cargoPosition) {
        while (trailer->active != trailerPosition) c->ClickNext();
        if (trailerPosition == 0) return;  // no cargo tab without a trailer
        c->ClickButton(TrailersController::kCargoTab);
        while (cargo->active != cargoPosition) c->ClickNext();
        c->ClickButton(TrailersController::kTrailerTab);
    }

    Dialogs* dialogs = nullptr;
    Swivelview* camera = nullptr;
    GameObject* stage = nullptr;
    GameObject* page = nullptr;
    TrailersController* c = nullptr;
    ChangeTrailer* trailer = nullptr;
    ChangeCargo* cargo = nullptr;

private:
    std::unique_ptr<PreferencesStore> caseStore_;
};

// The page opens on the stored trailer and the stored load of that trailer, whichever of its
// components the frame runs first: the bill prices the load of the trailer shown.
TEST_F(TrailerPageTest, OpensOnTheStoredTrailerAndPricesItsStoredLoad) {
    for (const bool selectorsFirst : {false, true}) {
        SCOPED_TRACE(selectorsFirst ? "selectors first" : "controller first");
        Store(1, 2);
        OpenOnVehicle(selectorsFirst);
        EXPECT_EQ(c->active, TrailersController::kTrailerTab);
        EXPECT_EQ(c->optionTitle->text, "Trailer");
        EXPECT_EQ(c->title->text, "TRAILER 1");
        EXPECT_EQ(cargo->trailer, 1);
        EXPECT_EQ(cargo->TrailerBuilder.Get(), TrailerOf(1));
        EXPECT_EQ(Bill(), "$5500 / 27");
        EXPECT_EQ(ShownOnVehicle(), "Trailer1+Crates");
        EXPECT_EQ(camera->target.Get(), TrailerOf(1)->transform());
        EXPECT_EQ(c->buttons[0]->GetComponent<engine::Image>()->sprite, c->activeSprite);
        EXPECT_EQ(c->buttons[1]->GetComponent<engine::Image>()->sprite, c->inactiveSprite);
        Close();
    }
}

TEST_F(TrailerPageTest, TheBillSumsBothPricesAndShowsTheTotalsGold) {
    const struct {
        const char* name;
        int trailerPrice, cargoPrice;
        bool ownTrailer, ownCargo;
        const char* bill;
    } cases[] = {
        {"neither owned", 4000, 1000, false, false, "$5000 / 25"},
        {"the total's gold, not the items'", 300, 300, false, false, "$600 / 3"},
        {"trailer owned", 4000, 1000, true, false, "$1000 / 5"},
        {"both owned", 4000, 1000, true, true, "OWNED / OWNED"},
        {"both free", 0, 0, false, false, "OWNED / OWNED"},
    };
    OpenOnVehicle();
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        SetPrices(2, k.trailerPrice, 1, k.cargoPrice);
        if (k.ownTrailer) SaveSystem::SetOwned(kSlot, "Trailer", 2);
        if (k.ownCargo) SaveSystem::SetOwned(kSlot, "Cargo2", 1);
        Browse(2, 1);
        EXPECT_EQ(Bill(), k.bill);
        Browse(0, 0);
        EXPECT_EQ(Bill(), "OWNED / OWNED");
    }
}

TEST_F(TrailerPageTest, BrowsingWrapsShowsTheChoiceOnTheVehicleAndStoresNothing) {
    OpenOnVehicle();
    const auto keys = PlayerPrefs::Current()->Entries().size();
    EXPECT_EQ(c->title->text, "NO TRAILER");
    EXPECT_EQ(camera->target.Get(), Vehicle()->transform());
    // The cargo tab needs a trailer: dialog 15, and the trailer tab stays.
    c->ClickButton(TrailersController::kCargoTab);
    EXPECT_EQ(DialogShown(), kNoTrailerDialog);
    EXPECT_EQ(c->active, TrailersController::kTrailerTab);
    dialogs->text->text.clear();

    c->ClickNext();
    EXPECT_EQ(c->title->text, "TRAILER 1");
    EXPECT_EQ(ShownOnVehicle(), "Trailer1+Empty");
    EXPECT_EQ(camera->target.Get(), TrailerOf(1)->transform());
    c->ClickButton(TrailersController::kCargoTab);
    EXPECT_EQ(DialogShown(), -1);
    EXPECT_EQ(c->optionTitle->text, "Cargo");
    EXPECT_EQ(c->title->text, "NO CARGO");
    c->ClickPrevious();  // from load 0 round to the last
    EXPECT_EQ(c->title->text, "CARGO 2");
    EXPECT_EQ(ShownOnVehicle(), "Trailer1+Crates");
    EXPECT_EQ(Bill(), "$5500 / 27");
    c->ClickNext();
    EXPECT_EQ(c->title->text, "NO CARGO");
    EXPECT_EQ(Bill(), "$5000 / 25");

    // Past the last trailer comes no trailer again, with the camera on the vehicle.
    c->ClickButton(TrailersController::kTrailerTab);
    c->ClickNext();
    EXPECT_EQ(c->title->text, "TRAILER 2");
    EXPECT_EQ(ShownOnVehicle(), "Trailer2+Empty");
    c->ClickNext();
    EXPECT_EQ(c->title->text, "NO TRAILER");
    EXPECT_EQ(ShownOnVehicle(), "EmptyTrailer");
    EXPECT_EQ(camera->target.Get(), Vehicle()->transform());
    c->ClickPrevious();
    EXPECT_EQ(c->title->text, "TRAILER 2");
    EXPECT_EQ(PlayerPrefs::Current()->Entries().size(), keys);
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 100000);
}

// A load named with "empty" in any letter case is no cargo.
TEST_F(TrailerPageTest, ALoadNamedEmptyInAnyCaseIsTitledNoCargo) {
    Store(1, 1);
    SpawnVehicle();
    Vehicle()->trailers[1]->Find("Cargo")->GetChild(1)->gameObject()->name = "EMPTY crate";
    Page();
    Open();
    c->ClickButton(TrailersController::kCargoTab);
    EXPECT_EQ(c->title->text, "NO CARGO");
}

TEST_F(TrailerPageTest, PayingStoresTheTrailerThenItsLoadAndChargesEachItemsGold) {
    const struct {
        const char* name;
        bool gold;
        int trailerPrice, cargoPrice;
        int money, goldBalance;  // before
        int moneyAfter, goldAfter;
    } cases[] = {
        {"money", false, 4000, 1000, 6000, 0, 1000, 0},
        {"money, exactly enough", false, 4000, 1000, 5000, 0, 0, 0},
        // The bill says 3 gold; 300 and 300 are charged 1 and 1.
        {"gold, each item rounded down", true, 300, 300, 0, 3, 0, 1},
        {"gold", true, 4000, 1000, 0, 30, 0, 5},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FreshStore();
        OpenOnVehicle();
        SetPrices(1, k.trailerPrice, 2, k.cargoPrice);
        Browse(1, 2);
        SaveSystem::AddMoney(k.money, true);
        SaveSystem::AddGold(k.goldBalance, true);
        k.gold ? c->ClickInstallGold() : c->ClickInstallMoney();
        EXPECT_EQ(DialogShown(), -1);
        EXPECT_EQ(SaveSystem::GetCurrentMoney(), k.moneyAfter);
        EXPECT_EQ(SaveSystem::GetCurrentGold(), k.goldAfter);
        EXPECT_EQ(SaveSystem::GetCurrentTrailer(kSlot), 1);
        EXPECT_EQ(SaveSystem::GetCurrentCargo(kSlot, 1), 2);
        EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomization(kSlot, "Trailer"), 1);
        EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomization(kSlot, "Cargo1"), 2);
        EXPECT_TRUE(SaveSystem::IsOwned(kSlot, "Trailer", 1));
        EXPECT_TRUE(SaveSystem::IsOwned(kSlot, "Cargo1", 2));
        EXPECT_EQ(Bill(), "OWNED / OWNED");

        // Owned now: choosing them again after another trailer is free.
        SaveSystem::SetTrailer(kSlot, 0);
        SaveSystem::AddMoney(0, true);
        SaveSystem::AddGold(0, true);
        Browse(1, 2);
        EXPECT_EQ(Bill(), "OWNED / OWNED");
        k.gold ? c->ClickInstallGold() : c->ClickInstallMoney();
        EXPECT_EQ(SaveSystem::GetCurrentTrailer(kSlot), 1);
        EXPECT_EQ(DialogShown(), -1);

        Close();
    }
}

// The balance is tested against the whole bill, its gold too: 2 gold do not buy a bill of 3,
// though its items would be charged 1 each. Nothing is bought.
TEST_F(TrailerPageTest, AShortBalanceOpensTheNotEnoughDialogAndBuysNothing) {
    const struct {
        const char* name;
        bool gold;
        int money, goldBalance;
    } cases[] = {{"money", false, 599, 1000}, {"gold", true, 100000, 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        OpenOnVehicle();
        SetPrices(1, 300, 1, 300);
        Browse(1, 1);
        SaveSystem::AddMoney(k.money, true);
        SaveSystem::AddGold(k.goldBalance, true);
        const auto before = PlayerPrefs::Current()->Entries();
        k.gold ? c->ClickInstallGold() : c->ClickInstallMoney();
        EXPECT_EQ(DialogShown(), 0);
        EXPECT_EQ(PlayerPrefs::Current()->Entries(), before);
        Close();
    }
}

// What cannot be bought shows "NOT FOR SALE" and paying changes nothing: a trailer or load
// whose price list is too short, and stored numbers past the lists, which read price 0.
TEST_F(TrailerPageTest, WhatCannotBeBoughtIsNotForSaleAndPayingChangesNothing) {
    const struct {
        const char* name;
        int storedTrailer, storedCargo;
        void (*damage)(VehicleBuilder* b);
        const char* title;
        bool trailerForSale, cargoForSale;
    } cases[] = {
        {"trailer price list short", 2, 0, [](VehicleBuilder* b) { b->trailerPrices.resize(2); },
         "TRAILER 2", false, true},
        {"cargo price list short", 1, 2,
         [](VehicleBuilder* b) {
             b->trailers[1]->gameObject()->GetComponent<TrailerBuilder>()->cargoPrice.resize(1);
         },
         "TRAILER 1", true, false},
        {"no prices at all", 1, 0, [](VehicleBuilder* b) { b->trailerPrices.clear(); }, "TRAILER 1",
         false, true},
        {"stored trailer past the list", 9, 0, [](VehicleBuilder*) {}, "NO TRAILER", false, true},
        {"stored cargo past the list", 2, 7, [](VehicleBuilder*) {}, "TRAILER 2", true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FreshStore();
        Store(k.storedTrailer, k.storedCargo);
        VehicleBuilder* b = SpawnVehicle();
        k.damage(b);
        Page();
        Open();
        EXPECT_EQ(c->title->text, k.title);
        EXPECT_EQ(Bill(), "NOT FOR SALE / NOT FOR SALE");
        EXPECT_EQ(trailer->forSale, k.trailerForSale);
        EXPECT_EQ(cargo->forSale, k.cargoForSale);
        // What is not for sale costs nothing.
        if (!k.trailerForSale) {
            EXPECT_EQ(trailer->price, 0);
        }
        if (!k.cargoForSale) {
            EXPECT_EQ(cargo->price, 0);
        }
        const auto before = PlayerPrefs::Current()->Entries();
        c->ClickInstallMoney();
        c->ClickInstallGold();
        EXPECT_EQ(PlayerPrefs::Current()->Entries(), before);
        EXPECT_EQ(DialogShown(), -1);
        Close();
    }
}

// From a stored number past the list, Next starts again at no trailer and Previous goes to the
// last trailer; both can be bought again.
TEST_F(TrailerPageTest, BrowsingFromAStoredNumberPastTheListComesBackIntoIt) {
    Store(9, 0);
    OpenOnVehicle();
    c->ClickNext();
    EXPECT_EQ(trailer->active, 0);
    EXPECT_EQ(Bill(), "OWNED / OWNED");
    Store(9, 0);
    page->SetActive(false);
    Open();
    c->ClickPrevious();
    EXPECT_EQ(trailer->active, 2);
    EXPECT_EQ(Bill(), "$7000 / 35");
}

// A page that made its vehicle anew reads the new copy, not the one on its way out.
TEST_F(TrailerPageTest, AVehicleMadeAnewIsTheOneThePageShowsTrailersOn) {
    OpenOnVehicle();
    GameObject* old = stage->transform()->GetChild(0)->gameObject();
    engine::Destroy(old);
    suspension_testing::Model fresh = Place("Builder", kSlot);
    fresh.root->transform()->SetParent(stage->transform(), false);
    c->ClickNext();
    EXPECT_EQ(trailer->VehicleBuilder.Get(), &Builder(fresh));
    Engine::Step();
    c->ClickNext();
    EXPECT_EQ(Vehicle(), &Builder(fresh));
    EXPECT_EQ(ShownOnVehicle(), "Trailer2+Empty");
    c->ClickButton(TrailersController::kCargoTab);
    EXPECT_EQ(cargo->TrailerBuilder.Get(), TrailerOf(2));
}

// Killed at random moments while it buys a trailer with a load every frame, each for the next
// slot, the game leaves a store of whole purchases: purchase n charged 5300 and wrote slot n's
// trailer, load and owned markers, all of them or none.
class TrailerPageKillTest : public TrailerPageTest {
protected:
    static constexpr int kStart = 5300 * 100000;
    static constexpr int kBill = 5000 + 300;

    void Buy(int slot) {
        Data::current.selectedVehicle = slot;
        trailer->active = 1;
        cargo->SetTrailer(1);
        cargo->active = 1;  // Logs, 300
        trailer->ShowPrice();
        cargo->ShowPrice();
        c->ClickInstallMoney();
    }
    // The keys a purchase writes for `slot`, with their values.
    std::map<std::string, PreferencesStore::Entry> RecordOfSlot(int slot) {
        auto memory = PreferencesStore::OpenInMemory();
        PreferencesStore* previous = PlayerPrefs::Current();
        PlayerPrefs::Use(memory.get());
        SaveSystem::AddMoney(kBill, true);
        Buy(slot);
        PlayerPrefs::Use(previous);
        std::map<std::string, PreferencesStore::Entry> record;
        for (auto& e : memory->Entries())
            if (e.key != "money") record[e.key] = e;
        return record;
    }
    [[noreturn]] void RunBuyer(const std::string& path, int out) {
        int slot = 0;
        kill_testing::BuyUntilKilled(
            path, out, [] { SaveSystem::AddMoney(kStart, true); },
            [&] {
                while (SaveSystem::GetCurrentTrailer(slot) == 1) ++slot;  // bought before
                Buy(slot);
                return ++slot;
            });
    }
};

TEST_F(TrailerPageKillTest, AKilledPurchaseLeavesTheChargeTheTrailerAndTheLoadOrNone) {
    OpenOnVehicle();
    c->ClickNext();  // the first trailer shown, with its loads
    const auto perSlot = RecordOfSlot(0);
    ASSERT_EQ(perSlot.size(), 6u);
    kill_testing::KillPurchases(
        "trailer purchases", 40, [&](const std::string& path, int out) { RunBuyer(path, out); },
        [&](PreferencesStore& file, int& n) {
            std::map<std::string, PreferencesStore::Entry> found;
            for (auto& e : file.Entries()) found[e.key] = e;
            n = 0;
            while (SaveSystem::GetCurrentTrailer(n) == 1) ++n;
            if (found.contains("money")) {
                ASSERT_EQ(file.GetInt("money"), kStart - kBill * n) << n << " bought";
            }
            // The money and whole purchases, nothing else.
            ASSERT_EQ(found.size(), (found.contains("money") ? 1u : 0u) + perSlot.size() * n);
            if (n > 0)
                for (const auto& [key, entry] : RecordOfSlot(n - 1)) {
                    ASSERT_TRUE(found.contains(key)) << key;
                    ASSERT_EQ(found.at(key), entry);
                }
        });
}

}  // namespace
