#include <gtest/gtest.h>

#include <string>

#include "core/Data.h"
#include "core/Dialogs.h"
#include "core/SaveSystem.h"
#include "core/SceneController.h"
#include "garage/GarageController.h"
#include "garage/OwnedVehicles.h"
#include "garage/Swivelview.h"
#include "platform/engine.h"
#include "tests/garage/GarageFixture.h"

using engine::Engine;
using engine::GameObject;

namespace {

// tests/fixtures/scenes/dealership.json on the suspension fixture's models: a truck dealership
// (page 1) selling Builder for 600, Truck for 799 and ATV for 33000, named for the player
// "Builder truck" and "Work truck" (the ATV by its own name), an ATV dealership (page 3,
// on a stage of its own) selling the ATV for 5000, an orbit camera turned 45 degrees, and the
// dialog host.
class DealershipTest : public suspension_testing::SuspensionTest {
protected:
    void SetUp() override {
        SuspensionTest::SetUp();
        ASSERT_NE(LoadFixture("dealership"), nullptr);
        pages = Find("Pages")->GetComponent<SceneController>();
        camera = Find("Camera")->GetComponent<Swivelview>();
        Open();
        dealer = Find("Canvas/Dealer")->GetComponent<GarageController>();
        ASSERT_TRUE(pages && camera && dealer);
    }
    static GameObject* Find(const std::string& path) {
        GameObject* go = engine::SceneManager::GetSceneByName("dealership")->Find(path);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    void Open() {
        pages->SwitchScene(1);
        Settle();
    }
    static void Settle() { Engine::Steps(61); }
    static void Tap(const std::string& button) { engine::EventSystem::Tap(Find(button)); }
    static std::string Text(const std::string& path) {
        return Find(path)->GetComponent<engine::Text>()->text;
    }
    // The one model on the stage ("" for none).
    static std::string OnStage() {
        engine::Transform* stage = Find("Stage")->transform();
        std::string shown;
        for (int i = 0; i < stage->childCount(); ++i)
            shown += (shown.empty() ? "" : "+") + stage->GetChild(i)->gameObject()->name;
        return shown;
    }
    static bool DialogShown() {
        return Find("DialogHost/DialogCanvas/Dialog")->activeInHierarchy();
    }

    SceneController* pages = nullptr;
    Swivelview* camera = nullptr;
    GarageController* dealer = nullptr;
};

TEST_F(DealershipTest, NamesAndPricesShowInMoneyAndGoldAndTheCatalogueIsARing) {
    EXPECT_EQ(OnStage(), "Builder(Clone)");
    EXPECT_EQ(Text("Canvas/Dealer/Name"), "Builder truck");
    EXPECT_EQ(Text("Canvas/Dealer/Coins"), "600");
    EXPECT_EQ(Text("Canvas/Dealer/Gold"), "3");
    EXPECT_EQ(camera->target.Get(), Find("Stage")->transform()->GetChild(0));
    EXPECT_NEAR(Find("Stage")->transform()->GetChild(0)->position().y, 0.8f, 1e-5f);

    const struct {
        const char* button;
        const char* model;
        const char* name;
        const char* coins;
        const char* gold;
    } steps[] = {
        // From the first to the last, past the names: the model's own.
        {"Canvas/Dealer/Previous", "ATV(Clone)", "ATV", "33000", "165"},
        {"Canvas/Dealer/Next", "Builder(Clone)", "Builder truck", "600", "3"},  // round again
        {"Canvas/Dealer/Next", "Truck(Clone)", "Work truck", "799", "3"},
    };
    for (const auto& s : steps) {
        Tap(s.button);
        Engine::Step();
        EXPECT_EQ(OnStage(), s.model) << s.button;
        EXPECT_EQ(Text("Canvas/Dealer/Name"), s.name) << s.button;
        EXPECT_EQ(Text("Canvas/Dealer/Coins"), s.coins) << s.button;
        EXPECT_EQ(Text("Canvas/Dealer/Gold"), s.gold) << s.button;
    }
    // The camera goes round the new model once it stands alone on the stage.
    EXPECT_NE(camera->target.Get(), Find("Stage")->transform()->GetChild(0));
    Engine::Steps(7);
    EXPECT_EQ(camera->target.Get(), Find("Stage")->transform()->GetChild(0));
}

TEST_F(DealershipTest, AShortBalanceOpensTheNotEnoughDialogAndBuysNothing) {
    SaveSystem::AddMoney(599, true);
    SaveSystem::AddGold(2, true);
    Tap("Canvas/Dealer/BuyMoney");
    EXPECT_TRUE(DialogShown());
    Tap("Canvas/Dealer/BuyGold");
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 599);
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 2);
    EXPECT_EQ(SaveSystem::GetOwnedVehiclesNumber(), 0);
    Settle();
    EXPECT_EQ(pages->activeScene, 1);
}

TEST_F(DealershipTest, APurchaseTakesThePriceWritesTheRecordAndReturnsToTheMainPage) {
    const struct {
        const char* what;
        const char* button;
        int money, gold;
        int moneyAfter, goldAfter;
    } cases[] = {
        {"money", "Canvas/Dealer/BuyMoney", 600, 0, 0, 0},
        {"gold", "Canvas/Dealer/BuyGold", 0, 3, 0, 0},
    };
    for (int n = 0; n < 2; ++n) {
        const auto& c = cases[n];
        SCOPED_TRACE(c.what);
        SaveSystem::AddMoney(c.money, true);
        SaveSystem::AddGold(c.gold, true);
        Data::current.selectedVehicle = 0;
        Tap(c.button);
        EXPECT_EQ(SaveSystem::GetCurrentMoney(), c.moneyAfter);
        EXPECT_EQ(SaveSystem::GetCurrentGold(), c.goldAfter);
        EXPECT_EQ(SaveSystem::GetOwnedVehiclesNumber(), n + 1);
        EXPECT_EQ(SaveSystem::OwnedVehicleGetName(n), "Builder(Clone)");
        EXPECT_EQ(SaveSystem::OwnedVehicleGetType(n), "Truck");
        EXPECT_EQ(SaveSystem::OwnedVehicleGetIndex(n), 0);
        EXPECT_EQ(Data::current.selectedVehicle, -1);
        Settle();
        EXPECT_EQ(pages->activeScene, 0);
        Open();
    }
}

// Back on the page after stepping: the first model again, and the camera turned as on the first
// visit; the page sets the camera's target on every visit, since the row takes it meanwhile.
TEST_F(DealershipTest, ComingBackShowsTheFirstModelWithTheFirstCameraTurnAndTarget) {
    const engine::Quaternion first = dealer->startCameraRotation;
    EXPECT_NEAR(engine::Quaternion::Angle(first, engine::Quaternion::Euler(0, 45, 0)), 0.0f, 0.5f);
    Tap("Canvas/Dealer/Next");
    Settle();
    camera->transform()->SetRotation(engine::Quaternion::Euler(0, 100, 0));
    GameObject* elsewhere = GameObject::Create("RowVehicle");
    pages->SwitchScene(0);
    Settle();
    camera->target = elsewhere->transform();
    Open();
    EXPECT_EQ(OnStage(), "Builder(Clone)");
    EXPECT_EQ(Text("Canvas/Dealer/Coins"), "600");

    // Already on the first model: the page stays as it is but takes the camera back.
    pages->SwitchScene(0);
    Settle();
    camera->target = elsewhere->transform();
    Open();
    EXPECT_EQ(camera->target.Get(), Find("Stage")->transform()->GetChild(0));
}

// Price lists that do not match the catalogue: the shorter one decides, nothing is read past
// either, and a page with nothing to sell buys nothing.
TEST_F(DealershipTest, APriceListOfAnotherLengthThanTheCatalogueUsesTheShorter) {
    const struct {
        std::vector<int> prices;
        int count;
    } cases[] = {{{600, 799}, 2}, {{600, 799, 33000, 5, 6}, 3}, {{}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prices.size());
        dealer->price = c.prices;
        EXPECT_EQ(dealer->Count(), c.count);
        dealer->active = 0;
        dealer->PreviousVehicle();
        EXPECT_EQ(dealer->active, std::max(c.count - 1, 0));
        dealer->NextVehicle();
        EXPECT_EQ(dealer->active, 0);
    }
    SaveSystem::AddMoney(100000, true);
    Engine::Step();
    dealer->BuyVehicleMoney();
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 100000);
    EXPECT_EQ(SaveSystem::GetOwnedVehiclesNumber(), 0);
    EXPECT_EQ(OnStage(), "");
}

// One page per kind in the same scene: each shows, prices and sells its own kind on its own
// stage, keeps its model while another page shows, and takes the camera back when it opens.
TEST_F(DealershipTest, EachKindsPageShowsAndSellsItsOwnKind) {
    engine::Transform* atvStage = Find("AtvStage")->transform();
    EXPECT_EQ(atvStage->childCount(), 0) << "a page builds its stage when it first opens";
    pages->SwitchScene(3);
    Settle();
    ASSERT_EQ(atvStage->childCount(), 1);
    EXPECT_EQ(atvStage->GetChild(0)->gameObject()->name, "ATV(Clone)");
    EXPECT_EQ(camera->target.Get(), atvStage->GetChild(0));
    EXPECT_EQ(Text("Canvas/AtvDealer/Coins"), "5000");
    EXPECT_EQ(Text("Canvas/AtvDealer/Gold"), "25");
    EXPECT_EQ(OnStage(), "Builder(Clone)");
    Tap("Canvas/AtvDealer/Next");  // a ring of one
    Engine::Steps(7);
    EXPECT_EQ(atvStage->GetChild(atvStage->childCount() - 1)->gameObject()->name, "ATV(Clone)");

    SaveSystem::AddGold(25, true);
    Tap("Canvas/AtvDealer/BuyGold");
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 0);
    ASSERT_EQ(SaveSystem::GetOwnedVehiclesNumber(), 1);
    EXPECT_EQ(SaveSystem::OwnedVehicleGetType(0), "ATV");
    EXPECT_EQ(SaveSystem::OwnedVehicleGetIndex(0), 0);
    EXPECT_EQ(SaveSystem::OwnedVehicleGetName(0), "ATV(Clone)");
    Settle();
    EXPECT_EQ(pages->activeScene, 0);

    Open();
    EXPECT_EQ(camera->target.Get(), Find("Stage")->transform()->GetChild(0));
    EXPECT_EQ(Text("Canvas/Dealer/Coins"), "600");
}

// The loading image of the switch to the main page covers the page: a second buy tap during
// the switch reaches nothing.
TEST_F(DealershipTest, ASecondBuyTapDuringThePageSwitchDoesNothing) {
    SaveSystem::AddMoney(1500, true);
    Tap("Canvas/Dealer/BuyMoney");
    Engine::Step();
    Tap("Canvas/Dealer/BuyMoney");
    Settle();
    EXPECT_EQ(SaveSystem::GetOwnedVehiclesNumber(), 1);
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 900);
    EXPECT_EQ(pages->activeScene, 0);
}

}  // namespace
