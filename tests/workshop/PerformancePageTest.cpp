// The performance page on the suspension fixture's models: opening it, selecting options (a tap
// with nothing selected, the diesel engine refused on an ATV), the stage box's purchases for
// money and gold with the bars they move, the diesel and snow-track swaps bought and switched
// (the garage vehicle built again for the tracks, the page on the new copy), and a stage
// purchase killed at random moments.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/Dialogs.h"
#include "core/SaveSystem.h"
#include "garage/SelectedVehicleSpawn.h"
#include "garage/ShowGoldScene.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "tests/garage/GarageFixture.h"
#include "tests/support/KillRounds.h"
#include "tests/workshop/PageWidgets.h"
#include "vehicle/VehicleBuilder.h"
#include "workshop/PowerUpgrade.h"

using engine::Engine;
using engine::GameObject;
using engine::PlayerPrefs;
using engine::PreferencesStore;

namespace {

constexpr int kSlot = 0;
// The not-enough dialog's text and the not-for-this-kind one's.
const std::string kNotEnough = "not enough";
const std::string kWrongKind = "not for this kind";
// Type i: (label, price, increment).
struct Option {
    const char* label;
    int price, increment;
};
constexpr Option kOptions[] = {{"Engine tune", 1000, 500}, {"Turbo", 1500, 750},
                               {"Exhaust", 800, 400},      {"Grip", 1200, 600},
                               {"Weight", 1000, 500},      {"Durability", 600, 300},
                               {"Diesel engine", 5000, 0}, {"Snow tracks", 3000, 0}};

using workshop_testing::Child;
using workshop_testing::Label;

// The page with its eight buttons, bars and boxes, a showroom for the selected slot, a dialog
// host and the shop of the not-enough dialog; closed until Open().
class PerformancePageTest : public garage_testing::GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        GameObject* host = GameObject::Create("Dialogs");
        dialogs = host->AddComponent<Dialogs>();
        dialogs->text = Label(host, "Text");
        dialogs->content = {kNotEnough, "axles", kWrongKind};
        GameObject::Create("Shop")->AddComponent<ShowGoldScene>();
        events = GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        stage = GameObject::Create("Stage");
        GameObject* spot = GameObject::Create("Spot");

        page = GameObject::Create("Performance");
        page->SetActive(false);
        spawn = page->AddComponent<SelectedVehicleSpawn>();
        spawn->vehiclesParent = stage->transform();
        spawn->spawningPosition = spot->transform();
        p = page->AddComponent<PowerUpgrade>();
        p->SelectedVehicleSpawn = spawn;
        p->vehicleParent = stage->transform();
        p->activeButtonSprite = active;
        for (int k = 0; k < 8; ++k) {
            GameObject* b = Child(page, "Option" + std::to_string(k));
            b->AddComponent<engine::Image>()->sprite = normal;
            p->buttons.emplace_back(b->AddComponent<engine::Button>());
            Label(b, "Label")->text = kOptions[k].label;
            auto* values = b->AddComponent<PowerOptionValues>();
            values->type = k;
            values->price = kOptions[k].price;
            values->priceIncrement = kOptions[k].increment;
        }
        for (auto* bar : {&p->sliderPower, &p->sliderGrip, &p->sliderWeight, &p->sliderDurability})
            *bar = Child(page, "Bar")->AddComponent<engine::Slider>();
        p->upgradeBox = Child(page, "StageBox");
        p->upgradeBoxContainer = Child(page, "StageBoxBuy");
        p->staticBox = Child(page, "SwapBox");
        p->staticBoxContainer = Child(page, "SwapBoxBuy");
        p->textTitle = Label(p->upgradeBox.Get(), "Title");
        p->textStage = Label(p->upgradeBox.Get(), "Stage");
        p->textPriceMoney = Label(p->upgradeBox.Get(), "PriceMoney");
        p->textPriceGold = Label(p->upgradeBox.Get(), "PriceGold");
        p->textTitleStatic = Label(p->staticBox.Get(), "Title");
        p->textDescriptionStatic = Label(p->staticBox.Get(), "Description");
        p->textPriceMoneyStatic = Label(p->staticBox.Get(), "PriceMoney");
        p->textPriceGoldStatic = Label(p->staticBox.Get(), "PriceGold");
    }
    void TearDown() override {
        Data::current.selectedVehicle = -1;
        GarageTest::TearDown();
    }

    // Opens the page on slot 0 (a purchase leaves the selection to the garage row).
    void Open() {
        Data::current.selectedVehicle = kSlot;
        page->SetActive(true);
        Engine::Step();
    }
    void Close() {
        page->SetActive(false);
        Engine::Step();
    }
    // A tap on option button k: it becomes the selected control, then its click.
    void Tap(int k) {
        events->SetSelectedGameObject(p->buttons[k]->gameObject());
        p->ClickButon();
    }
    void Balance(int money, int gold) {
        SaveSystem::AddMoney(money, true);
        SaveSystem::AddGold(gold, true);
        dialogs->text->text.clear();
    }
    std::string Dialog() const { return dialogs->text->text; }
    // The stage box's labels, or the swap box's.
    std::vector<std::string> StageBox() const {
        return {p->textTitle->text, p->textStage->text, p->textPriceMoney->text,
                p->textPriceGold->text};
    }
    std::vector<std::string> SwapBox() const {
        return {p->textTitleStatic->text, p->textDescriptionStatic->text,
                p->textPriceMoneyStatic->text, p->textPriceGoldStatic->text};
    }
    std::vector<float> Bars() const {
        return {p->sliderPower->value(), p->sliderGrip->value(), p->sliderWeight->value(),
                p->sliderDurability->value()};
    }
    bool StagedBoxShown() const {
        return p->upgradeBox->activeSelf() && p->upgradeBoxContainer->activeSelf() &&
               !p->staticBox->activeSelf() && !p->staticBoxContainer->activeSelf();
    }
    bool SwapBoxShown() const {
        return !p->upgradeBox->activeSelf() && !p->upgradeBoxContainer->activeSelf() &&
               p->staticBox->activeSelf() && p->staticBoxContainer->activeSelf();
    }
    bool Highlighted(int k) const {
        for (int i = 0; i < 8; ++i)
            if ((p->buttons[i]->GetComponent<engine::Image>()->sprite == active) != (i == k))
                return false;
        return true;
    }

    std::shared_ptr<engine::Sprite> normal = std::make_shared<engine::Sprite>();
    std::shared_ptr<engine::Sprite> active = std::make_shared<engine::Sprite>();
    Dialogs* dialogs = nullptr;
    engine::EventSystem* events = nullptr;
    GameObject* stage = nullptr;
    GameObject* page = nullptr;
    SelectedVehicleSpawn* spawn = nullptr;
    PowerUpgrade* p = nullptr;
};

TEST_F(PerformancePageTest, OpeningSelectsTheFirstOptionWithItsPriceAndBarsAtThirty) {
    Buy(VehicleType::Truck, 0);
    Open();
    ASSERT_EQ(stage->transform()->childCount(), 1);
    EXPECT_EQ(p->active, 0);
    EXPECT_TRUE(Highlighted(0));
    EXPECT_TRUE(StagedBoxShown());
    EXPECT_EQ(StageBox(), (std::vector<std::string>{"Engine tune", "Level 1", "$1000", "5"}));
    EXPECT_EQ(Bars(), (std::vector<float>{30, 30, 30, 30}));

    // Left with the diesel engine selected, the page opens on the first option again.
    Tap(6);
    EXPECT_TRUE(SwapBoxShown());
    EXPECT_TRUE(Highlighted(6));
    Close();
    Open();
    EXPECT_EQ(p->active, 0);
    EXPECT_TRUE(Highlighted(0));
    EXPECT_TRUE(StagedBoxShown());
    EXPECT_EQ(StageBox(), (std::vector<std::string>{"Engine tune", "Level 1", "$1000", "5"}));
}

TEST_F(PerformancePageTest, ATapWithNoOptionButtonSelectedChangesNothing) {
    Buy(VehicleType::Truck, 0);
    Open();
    Tap(3);
    GameObject* other = Child(page, "NotAnOption");
    other->AddComponent<engine::Button>();
    for (GameObject* selected : {static_cast<GameObject*>(nullptr), other}) {
        events->SetSelectedGameObject(selected);
        p->ClickButon();
        EXPECT_EQ(p->active, 3);
        EXPECT_EQ(p->previouslyActiveButton, 0);
        EXPECT_TRUE(Highlighted(3));
        EXPECT_EQ(StageBox()[0], "Grip");
    }
}

TEST_F(PerformancePageTest, TheDieselEngineIsRefusedOnAnAtvAndThePreviousOptionComesBack) {
    Buy(VehicleType::ATV, 0);
    Open();
    Tap(2);
    Tap(6);
    EXPECT_EQ(Dialog(), kWrongKind);
    EXPECT_EQ(p->active, 2);
    EXPECT_TRUE(Highlighted(2));
    EXPECT_TRUE(StagedBoxShown());
    EXPECT_EQ(StageBox()[0], "Exhaust");
    // Snow tracks fit an ATV.
    dialogs->text->text.clear();
    Tap(7);
    EXPECT_EQ(Dialog(), "");
    EXPECT_TRUE(SwapBoxShown());
}

TEST_F(PerformancePageTest, StagesAreBoughtForMoneyOrGoldUpToTheTopAndMoveTheirBars) {
    Buy(VehicleType::Truck, 0);
    Open();
    const struct {
        const char* name;
        int type;
        bool gold;
        int money, goldBalance;  // before the click
        bool bought;
        int moneyAfter, goldAfter;
        std::vector<std::string> box;  // after the click
    } cases[] = {
        {"power 0, first stage for exactly its price",
         0,
         false,
         1000,
         0,
         true,
         0,
         0,
         {"Engine tune", "Level 2", "$1500", "7"}},
        {"power 0, second stage for gold",
         0,
         true,
         0,
         7,
         true,
         0,
         0,
         {"Engine tune", "Level 3", "$2000", "10"}},
        {"power 0, third stage costs 2000",
         0,
         false,
         2500,
         3,
         true,
         500,
         3,
         {"Engine tune", "Level 4", "$2500", "12"}},
        {"power 0, one short",
         0,
         false,
         2499,
         0,
         false,
         2499,
         0,
         {"Engine tune", "Level 4", "$2500", "12"}},
        {"power 0, gold one short",
         0,
         true,
         0,
         11,
         false,
         0,
         11,
         {"Engine tune", "Level 4", "$2500", "12"}},
        {"power 0, fourth stage",
         0,
         true,
         0,
         12,
         true,
         0,
         0,
         {"Engine tune", "Level 5", "MAX", "MAX"}},
        {"power 0 at the top: nothing",
         0,
         false,
         90000,
         900,
         false,
         90000,
         900,
         {"Engine tune", "Level 5", "MAX", "MAX"}},
        {"grip", 3, false, 1200, 0, true, 0, 0, {"Grip", "Level 2", "$1800", "9"}},
        {"weight", 4, true, 0, 5, true, 0, 0, {"Weight", "Level 2", "$1500", "7"}},
        {"durability", 5, false, 600, 0, true, 0, 0, {"Durability", "Level 2", "$900", "4"}},
        {"power 2", 2, false, 800, 0, true, 0, 0, {"Exhaust", "Level 2", "$1200", "6"}},
    };
    for (const auto& c : cases) {
        Tap(c.type);
        Balance(c.money, c.goldBalance);
        const int before = SaveSystem::OwnedVehiclePowerStageGet(kSlot, c.type);
        c.gold ? p->ClickBuyGold() : p->ClickBuyMoney();
        EXPECT_EQ(SaveSystem::OwnedVehiclePowerStageGet(kSlot, c.type), before + (c.bought ? 1 : 0))
            << c.name;
        EXPECT_EQ(SaveSystem::GetCurrentMoney(), c.moneyAfter) << c.name;
        EXPECT_EQ(SaveSystem::GetCurrentGold(), c.goldAfter) << c.name;
        const bool refused = !c.bought && before < 4;
        EXPECT_EQ(Dialog(), refused ? kNotEnough : "") << c.name;
        EXPECT_EQ(StageBox(), c.box) << c.name;
    }
    // Five power stages of 5.8333335 each; one stage each of grip, weight and durability: 17.5.
    const std::vector<float> bars = Bars();
    EXPECT_FLOAT_EQ(bars[0], 30.0f + 5 * 5.8333335f);
    EXPECT_FLOAT_EQ(bars[1], 47.5f);
    EXPECT_FLOAT_EQ(bars[2], 47.5f);
    EXPECT_FLOAT_EQ(bars[3], 47.5f);
}

TEST_F(PerformancePageTest, EveryStageBoughtFillsEveryBar) {
    Buy(VehicleType::Truck, 0);
    for (int type = 0; type < 6; ++type)
        for (int s = 0; s < 4; ++s) SaveSystem::OwnedVehiclePowerStageSet(kSlot, type);
    Open();
    for (float bar : Bars()) EXPECT_NEAR(bar, 100.0f, 1e-4f);
}

TEST_F(PerformancePageTest, TheDieselEngineIsBoughtOnceThenSwitchedForFree) {
    Buy(VehicleType::Truck, 0);
    Open();
    Tap(6);
    EXPECT_EQ(SwapBox(),
              (std::vector<std::string>{"Diesel engine", "Swap To Diesel Engine", "$5000", "25"}));
    GameObject* shown = stage->transform()->GetChild(0)->gameObject();
    // Short, then paid in gold: 25, both flags set.
    Balance(90000, 24);
    p->ClickBuyGold();
    EXPECT_EQ(Dialog(), kNotEnough);
    EXPECT_EQ(SaveSystem::OwnedVehicleDieselGet(kSlot), 0);
    EXPECT_EQ(SaveSystem::OwnedVehicleExhaustTypeGet(kSlot), 0);
    Balance(0, 25);
    p->ClickBuyGold();
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 0);
    EXPECT_EQ(SaveSystem::OwnedVehicleDieselGet(kSlot), 1);
    EXPECT_EQ(SaveSystem::OwnedVehicleExhaustTypeGet(kSlot), 1);
    EXPECT_EQ(SwapBox()[2], "Back To Petrol");
    EXPECT_EQ(SwapBox()[3], "Back To Petrol");
    // Switching is free, either button.
    Balance(0, 0);
    p->ClickBuyMoney();
    EXPECT_EQ(SaveSystem::OwnedVehicleExhaustTypeGet(kSlot), 0);
    EXPECT_EQ(SwapBox()[2], "Back To Diesel");
    p->ClickBuyGold();
    EXPECT_EQ(SaveSystem::OwnedVehicleExhaustTypeGet(kSlot), 1);
    EXPECT_EQ(Dialog(), "");
    // The garage vehicle is not built again for the engine.
    Engine::Step();
    EXPECT_EQ(stage->transform()->GetChild(0)->gameObject(), shown);
    // An installed flag that means neither is left alone, and so are the labels.
    SaveSystem::OwnedVehicleExhaustTypeSet(kSlot, 2);
    p->ClickBuyMoney();
    EXPECT_EQ(SaveSystem::OwnedVehicleExhaustTypeGet(kSlot), 2);
    EXPECT_EQ(SwapBox()[2], "Back To Petrol");
}

TEST_F(PerformancePageTest, SnowTracksCostTwiceInMoneyThePlainGoldAndRebuildTheVehicle) {
    Buy(VehicleType::Truck, 0);
    Open();
    Tap(7);
    EXPECT_EQ(SwapBox(),
              (std::vector<std::string>{"Snow tracks", "Swap To Snow Tracks", "$6000", "15"}));
    const auto shown = [&] { return p->Vehicle(); };
    const auto tracks = [&] { return shown()->GetComponent<VehicleBuilder>()->tracksEnabled; };

    // Too little money: the dialog, nothing bought, and still built again.
    GameObject* before = shown();
    Balance(5999, 0);
    p->ClickBuyMoney();
    EXPECT_EQ(Dialog(), kNotEnough);
    EXPECT_EQ(SaveSystem::OwnedVehicleSnowTracksGet(kSlot), 0);
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 5999);
    // The page is on the new copy at once, while the old one is on its way out.
    ASSERT_NE(shown(), nullptr);
    EXPECT_NE(shown(), before);
    EXPECT_TRUE(before->isDestroyPending());
    Engine::Step();
    EXPECT_EQ(stage->transform()->childCount(), 1);
    EXPECT_FALSE(tracks());

    // Paid in money: 6000, fitted.
    Balance(6000, 0);
    p->ClickBuyMoney();
    Engine::Step();
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 0);
    EXPECT_EQ(SaveSystem::OwnedVehicleSnowTracksGet(kSlot), 1);
    EXPECT_EQ(SaveSystem::OwnedVehicleSnowTracksInstalledGet(kSlot), 1);
    EXPECT_TRUE(tracks());
    EXPECT_EQ(SwapBox()[2], "Back To Wheels");
    EXPECT_EQ(SwapBox()[3], "Back To Wheels");

    // A tap takes them off for free, and the vehicle is built on wheels.
    p->ClickBuyGold();
    Engine::Step();
    EXPECT_EQ(SaveSystem::OwnedVehicleSnowTracksInstalledGet(kSlot), 0);
    EXPECT_FALSE(tracks());
    EXPECT_EQ(SwapBox()[2], "Back To Tracks");
    EXPECT_EQ(stage->transform()->childCount(), 1);
}

TEST_F(PerformancePageTest, SnowTracksPaidInGoldTakeThePlainPriceOverTwoHundred) {
    Buy(VehicleType::Truck, 0);
    Open();
    Tap(7);
    Balance(0, 15);
    p->ClickBuyGold();
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 0);
    EXPECT_EQ(SaveSystem::OwnedVehicleSnowTracksGet(kSlot), 1);
    EXPECT_EQ(SaveSystem::OwnedVehicleSnowTracksInstalledGet(kSlot), 1);
}

// Killed at random moments while it buys a stage every frame, the game leaves a store whose
// balance and stages agree: the options fill in order, slot after slot, and the money taken is
// the price of every stage stored.
class PerformanceKillTest : public PerformancePageTest {
protected:
    static constexpr int kStart = 1000000000;
    static constexpr int kSlots = 1000;  // more than a run buys
    // The money every stage of slot's options up to the stored ones costs.
    static int Spent(int stages) {
        int spent = 0;
        for (int n = 0; n < stages; ++n) {
            const Option& o = kOptions[(n / 4) % 6];
            spent += o.price + (n % 4) * o.increment;
        }
        return spent;
    }
    // Stages stored over every slot, counting in purchase order; -1 when they are not in order.
    static int StoredInOrder() {
        int n = 0;
        for (int slot = 0; slot < kSlots; ++slot)
            for (int type = 0; type < 6; ++type) {
                const int s = SaveSystem::OwnedVehiclePowerStageGet(slot, type);
                if (s == 4) {
                    n += 4;
                    continue;
                }
                // The first option not full; everything after it must be empty.
                n += s;
                for (int rest = slot * 6 + type + 1; rest < kSlots * 6; ++rest)
                    if (SaveSystem::OwnedVehiclePowerStageGet(rest / 6, rest % 6) != 0) return -1;
                return n;
            }
        return n;
    }
    [[noreturn]] void RunBuyer(const std::string& path, int out) {
        int n = -1;
        kill_testing::BuyUntilKilled(
            path, out, [] { SaveSystem::AddMoney(kStart, true); },
            [&] {
                if (n < 0) n = StoredInOrder();
                Data::current.selectedVehicle = n / 24;
                Tap((n / 4) % 6);
                p->ClickBuyMoney();
                return ++n;
            });
    }
};

TEST_F(PerformanceKillTest, AKilledStagePurchaseLeavesThePriceAndTheStageOrNeither) {
    Open();  // no vehicle shown: the staged options need none
    kill_testing::KillPurchases(
        "stages", 40, [&](const std::string& path, int out) { RunBuyer(path, out); },
        [&](PreferencesStore&, int& n) {
            n = StoredInOrder();
            ASSERT_GE(n, 0) << "stages stored out of order";
            if (PlayerPrefs::HasKey("money")) {
                ASSERT_EQ(SaveSystem::GetCurrentMoney(), kStart - Spent(n)) << n << " stages";
            } else {
                ASSERT_EQ(n, 0);
            }
        });
}

}  // namespace
