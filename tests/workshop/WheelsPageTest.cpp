// The wheels page on the suspension fixture's builder model, bought into slot 0 and shown by the
// page's showroom: the slider's staged limits, + and - stored, + held, the radius respawn and its
// lock, the option buttons, the stage purchase of each end, and a drag that stores nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Data.h"
#include "core/SaveSystem.h"
#include "garage/SelectedVehicleSpawn.h"
#include "garage/ShowGoldScene.h"
#include "platform/engine.h"
#include "tests/garage/GarageFixture.h"
#include "tests/workshop/PageWidgets.h"
#include "vehicle/Suspension.h"
#include "vehicle/VehicleBuilder.h"
#include "workshop/FrontRearButtons.h"
#include "workshop/WheelsAndTires.h"

using engine::Color;
using engine::Engine;
using engine::GameObject;

namespace {

constexpr int kSlot = 0;

using workshop_testing::Child;
using workshop_testing::Label;

// Inside this namespace the plain name gives the Button component, which is what the page's fields
// take, while the qualified helper gives the object that carries it.
engine::Button* ButtonNamed(GameObject* parent, const std::string& name) {
    return workshop_testing::ButtonNamed(parent, name)->GetComponent<engine::Button>();
}

// The page is built by hand and left inactive, so a test begins with Open(). The vehicle sits in
// slot 0 with stage 0 on both ends, and the store is read back through Stored, StoredInt and
// StageOf, so each test can compare what the page shows with what was saved.
class WheelsPageTest : public garage_testing::GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        GameObject::Create("Shop")->AddComponent<ShowGoldScene>();
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        // A purchase refused for lack of funds is seen here only through the log: messages holding
        // "dialog host" are counted, and the stage purchase test expects exactly one.
        previousSink_ = engine::Debug::SetSink([this](engine::LogLevel, const std::string& m) {
            if (m.find("dialog host") != std::string::npos) ++notEnough;
        });
        Buy(VehicleType::Truck, 0);
        // The money is added after the truck is bought, so the stage purchases have funds whatever
        // the truck cost.
        SaveSystem::AddMoney(100000, true);
        engine::PlayerPrefs::EndFrame();
        Data::current.selectedVehicle = kSlot;

        stage = GameObject::Create("Stage");
        GameObject* spot = GameObject::Create("Spot");
        page = GameObject::Create("Wheels");
        // The page must be inactive while it is put together, so that its components come alive
        // with their references already set and not halfway through this function.
        page->SetActive(false);
        spawn = page->AddComponent<SelectedVehicleSpawn>();
        spawn->vehiclesParent = stage->transform();
        spawn->spawningPosition = spot->transform();
        w = page->AddComponent<WheelsAndTires>();
        w->SelectedVehicleSpawn = spawn;
        w->vehicleParent = stage->transform();
        GameObject* tabs = Child(page, "FrontRear");
        auto* pair = tabs->AddComponent<FrontRearButtons>();
        pair->front = ButtonNamed(tabs, "Front");
        pair->rear = ButtonNamed(tabs, "Rear");
        pair->activeTextColor = Color::white();
        pair->inactiveTextColor = Color::gray();
        w->FrontRearButtons = pair;
        // The order of the names fixes the option numbers used by Choose and ClickButon: 0 is the
        // width, 1 the radius and 2 the rim size.
        for (const char* name : {"Width", "Radius", "RimSize"})
            w->buttons.push_back(ButtonNamed(page, name));
        w->normalButtonColor = Color::blue();
        w->activeButtonColor = Color::red();
        GameObject* slider = Child(page, "Slider");
        w->slider = slider->AddComponent<engine::Slider>();
        value = Label(slider, "Value");
        w->textTitle = Label(page, "Title");
        w->textStage = Label(page, "Stage");
        w->textPriceMoney = Label(page, "PriceMoney");
        w->textPriceGold = Label(page, "PriceGold");
        // With these two numbers the first stage costs 1000 and the second 1000 + 500 = 1500, the
        // prices the tests look for in the labels.
        w->price = 1000;
        w->priceIncrement = 500;
    }
    void TearDown() override {
        // The sink captures this fixture, so the previous one goes back before the fixture ends; a
        // later log message would otherwise reach a dead object.
        engine::Debug::SetSink(previousSink_);
        Data::current.selectedVehicle = -1;
        GarageTest::TearDown();
    }

    // Activating the page wakes its components and the one step lets them start. Until this has
    // run the page has no vehicle, so Shown(), w->Suspension and the slider's limits are of use
    // only afterwards.
    void Open() {
        page->SetActive(true);
        Engine::Step();
    }
    // The vehicle is looked up afresh on each call, so after a respawn this gives the new copy. A
    // pointer kept from an earlier call still names the old one.
    GameObject* Shown() const {
        VehicleBuilder* b = VehicleBuilder::FirstUnder(stage->transform());
        return b ? b->gameObject() : nullptr;
    }
    // The option chosen the way a tap chooses it: with its button selected.
    void Choose(int option) {
        engine::EventSystem::current()->SetSelectedGameObject(w->buttons[option]->gameObject());
        w->ClickButon(option);
    }
    // The shown vehicle's wheel limits at the front, and the slider set up again with them.
    void FrontLimits(float width, float widthMin, float widthMax, int rim, int rimMax) {
        // The limits are written to the suspension of the copy now on show, so a radius step,
        // which replaces that copy, leaves them behind. The refresh at the end is needed because
        // the slider took its limits from the earlier values.
        SuspensionEnd& f = w->Suspension->front;
        f.wheelWidthDefault = width;
        f.wheelWidthMin = widthMin;
        f.wheelWidthMax = widthMax;
        f.rimSizeDefault = rim;
        f.rimSizeMax = rimMax;
        w->RefreshSliders();
    }
    // Widths and radii are stored as fractions and need this float reading; rim sizes are whole
    // numbers and go through StoredInt.
    static float Stored(const std::string& name) {
        return SaveSystem::OwnedVehicleGetCustomization(kSlot, name, true);
    }
    static int StoredInt(const std::string& name) {
        return SaveSystem::OwnedVehicleGetCustomization(kSlot, name);
    }
    static int StageOf(const std::string& name) {
        return SaveSystem::OwnedVehicleCustomStageGet(kSlot, name);
    }

    GameObject* stage = nullptr;
    GameObject* page = nullptr;
    SelectedVehicleSpawn* spawn = nullptr;
    WheelsAndTires* w = nullptr;
    engine::Text* value = nullptr;
    int notEnough = 0;

private:
    engine::Debug::Sink previousSink_;
};

TEST_F(WheelsPageTest, OpeningShowsTheFrontWheelsWidthWithItsStageBox) {
    Open();
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(w->VehicleBuilder.Get(), Shown()->GetComponent<VehicleBuilder>());
    EXPECT_EQ(w->GetOptionName(), "FrontWheelsWidth");
    EXPECT_EQ(w->textTitle->text, "Front Wheels");
    // The label counts from 1 while the stored stage counts from 0, so an unbought end reads
    // "Level 1".
    EXPECT_EQ(w->textStage->text, "Level 1");
    EXPECT_EQ(w->textPriceMoney->text, "$1000");
    EXPECT_EQ(w->textPriceGold->text, "5");
    // The slider takes its place from the store, not from the suspension's default; the label
    // beside it shows the same number with two decimals.
    EXPECT_FLOAT_EQ(w->slider->value(), Stored("FrontWheelsWidth"));
    EXPECT_EQ(value->text, "0.35");
    // The tab pair, clicked as the page opened, before it started, filled its cache then.
    ASSERT_NE(w->FrontRearButtons->frontText.Get(), nullptr);
    ASSERT_NE(w->FrontRearButtons->rearText.Get(), nullptr);
    EXPECT_EQ(w->FrontRearButtons->frontText->color, Color::white());
    EXPECT_EQ(w->FrontRearButtons->rearText->color, Color::gray());
    EXPECT_EQ(w->buttons[0]->GetComponent<engine::Image>()->color, Color::red());
    EXPECT_EQ(w->buttons[1]->GetComponent<engine::Image>()->color, Color::blue());
}

// Front wheel width 0.40 (0.30 to 0.60) and rim size 17 (up to 20): the slider's limits and the
// highest value + reaches at stage 0 and 4, and what + stores from a value.
TEST_F(WheelsPageTest, TheStageSetsTheMinimumAndTheHighestValuePlusReaches) {
    Open();
    // The expected figures fit a reach of (stage + 1) fifths of the way from the minimum to the
    // maximum. Width at stage 0: 0.38 + 0.22 / 5 = 0.424, so + from 0.42 is cut from 0.43 to
    // 0.424. At stage 4 the reach is the full 0.60 and 0.43 is stored. Rim size at stage 0: 14 + 6
    // / 5 = 15.2, so + from 15 is cut from 16 to 15.2 and stored as 15, while 14 steps to 15.
    const struct {
        int option, stage;
        float from;
        float min, max, currentMax, stored;
        bool whole;
    } cases[] = {
        {0, 0, 0.42f, 0.38f, 0.60f, 0.424f, 0.424f, false},
        {0, 4, 0.42f, 0.30f, 0.60f, 0.60f, 0.43f, false},
        {2, 0, 15, 14, 20, 15.2f, 15, true},
        {2, 0, 14, 14, 20, 15.2f, 15, true},
    };
    for (const auto& c : cases) {
        // The stage is written straight to its key, so each row sets its own stage without buying
        // the ones before it and without touching the balance.
        engine::PlayerPrefs::SetInt("owned_vehicle_0_custom_stage_FrontWheels", c.stage);
        if (c.whole)
            SaveSystem::OwnedVehicleSetCustomization(kSlot, "FrontRimsSize",
                                                     static_cast<int>(c.from));
        else
            SaveSystem::OwnedVehicleSetCustomization(kSlot, "FrontWheelsWidth", c.from);
        // The option is chosen before the limits are set, because the refresh in FrontLimits sets
        // up the slider for the option active at that moment and reads the value stored just
        // above.
        Choose(c.option);
        FrontLimits(0.40f, 0.30f, 0.60f, 17, 20);
        const std::string what = w->GetOptionName() + " at stage " + std::to_string(c.stage);
        EXPECT_NEAR(w->slider->minValue(), c.min, 1e-5f) << what;
        EXPECT_NEAR(w->slider->maxValue(), c.max, 1e-5f) << what;
        EXPECT_EQ(w->slider->wholeNumbers(), c.whole) << what;
        EXPECT_NEAR(w->currentMax, c.currentMax, 1e-5f) << what;
        EXPECT_NEAR(w->slider->value(), c.from, 1e-5f) << what;
        w->ClickPlusButton();
        const float stored =
            c.whole ? static_cast<float>(StoredInt("FrontRimsSize")) : Stored("FrontWheelsWidth");
        EXPECT_NEAR(stored, c.stored, 1e-5f) << what;
    }
}

TEST_F(WheelsPageTest, PlusKeepsAValueAboveTheStagesHighestAndMinusStopsAtTheMinimum) {
    Open();
    // A width stored at a higher stage than the one now counted: + leaves it where it is.
    SaveSystem::OwnedVehicleSetCustomization(kSlot, "FrontWheelsWidth", 0.55f);
    // At stage 0 these limits let + reach 0.424 only, which puts the stored 0.55 above the reach
    // yet within the slider's 0.60. Cutting it to 0.424 would take away width the player already
    // has.
    FrontLimits(0.40f, 0.30f, 0.60f, 17, 20);
    ASSERT_NEAR(w->currentMax, 0.424f, 1e-5f);
    w->ClickPlusButton();
    EXPECT_NEAR(Stored("FrontWheelsWidth"), 0.55f, 1e-5f);
    EXPECT_NEAR(w->slider->value(), 0.55f, 1e-5f);
    // - steps down from there; at the minimum it stores the minimum again.
    w->ClickMinusButton();
    EXPECT_NEAR(Stored("FrontWheelsWidth"), 0.54f, 1e-5f);
    // From 0.385 a full step would give 0.375, below the minimum of 0.38, so the minimum is
    // stored. The refresh is needed because the store was changed without the page, and - works
    // from the slider's value.
    SaveSystem::OwnedVehicleSetCustomization(kSlot, "FrontWheelsWidth", 0.385f);
    w->RefreshSliders();
    w->ClickMinusButton();
    EXPECT_NEAR(Stored("FrontWheelsWidth"), 0.38f, 1e-5f);
    w->ClickMinusButton();
    EXPECT_NEAR(Stored("FrontWheelsWidth"), 0.38f, 1e-5f);
}

TEST_F(WheelsPageTest, ASliderRunningToFiveHasNoStep) {
    Open();
    Choose(2);
    SaveSystem::OwnedVehicleSetCustomization(kSlot, "FrontRimsSize", 4);
    // With 5 as the largest rim size, a stored 4 stays 4 through both buttons, whereas in the
    // stage table a rim size of 14 moves to 15.
    FrontLimits(0.40f, 0.30f, 0.60f, 3, 5);
    ASSERT_EQ(w->slider->value(), 4.0f);
    w->ClickPlusButton();
    EXPECT_EQ(StoredInt("FrontRimsSize"), 4);
    w->ClickMinusButton();
    EXPECT_EQ(StoredInt("FrontRimsSize"), 4);
}

TEST_F(WheelsPageTest, AWidthStepDressesTheShownVehicleAtOnce) {
    Open();
    GameObject* shown = Shown();
    w->ClickPlusButton();
    w->ClickPlusButton();
    // Two steps of 0.01 from 0.35. The same 0.37 must then show up in the suspension and in the
    // controller's tire, so the change is followed from the store to the wheel that is driven.
    EXPECT_NEAR(Stored("FrontWheelsWidth"), 0.37f, 1e-5f);
    EXPECT_EQ(Shown(), shown) << "a width change keeps the vehicle";
    EXPECT_NEAR(w->Suspension->front.wheelWidth, 0.37f, 1e-5f);
    EXPECT_NEAR(w->Suspension->VehicleController->wheels[0]->tire.width, 0.37f, 1e-5f);
}

// A radius step builds the vehicle again: the page reads the new copy, keeps the rear radius,
// and for 30 frames radius + and - do nothing while width and rim size still respond.
TEST_F(WheelsPageTest, ARadiusStepRespawnsTheVehicleAndLocksTheRadiusFor30Frames) {
    Open();
    // Kept to compare with the new copy. It may be read below only because no frame is stepped in
    // between: the old vehicle is still waiting to be destroyed.
    GameObject* before = Shown();
    w->ClickRear();
    Choose(1);
    w->ClickPlusButton();
    EXPECT_NEAR(Stored("RearWheelsRadius"), 0.48f, 1e-5f);
    GameObject* after = Shown();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_TRUE(before->isDestroyPending());
    // Both references have to move to the new copy along with the vehicle, or later steps would
    // dress the one about to disappear. The chosen end and option must survive the respawn too.
    EXPECT_EQ(w->VehicleBuilder.Get(), after->GetComponent<VehicleBuilder>());
    EXPECT_EQ(w->Suspension.Get(), after->GetComponent<Suspension>());
    EXPECT_EQ(w->GetOptionName(), "RearWheelsRadius");
    EXPECT_EQ(w->textTitle->text, "Rear Wheels");
    EXPECT_FALSE(w->canClick);

    w->ClickPlusButton();
    w->ClickMinusButton();
    EXPECT_NEAR(Stored("RearWheelsRadius"), 0.48f, 1e-5f) << "locked";
    Choose(0);
    w->ClickPlusButton();
    EXPECT_NEAR(Stored("RearWheelsWidth"), 0.36f, 1e-5f) << "the width is not locked";
    Choose(1);
    // The lock counts frames from the respawn. The refused presses, the width step and the change
    // of option do not start it again: after 29 frames + is still refused, and one frame more lets
    // 0.48 become 0.49.
    for (int i = 0; i < 29; ++i) Engine::Step();
    w->ClickPlusButton();
    EXPECT_NEAR(Stored("RearWheelsRadius"), 0.48f, 1e-5f) << "29 frames";
    Engine::Step();
    w->ClickPlusButton();
    EXPECT_NEAR(Stored("RearWheelsRadius"), 0.49f, 1e-5f) << "after 30 frames";
}

// Holding + for 22 frames steps at the 10th, 15th and 20th, and the click on release once more.
TEST_F(WheelsPageTest, HoldingPlusRepeatsItsStep) {
    Open();
    w->ClickPressedPlus();
    // Three repeats take 0.35 to 0.38; the release itself stores nothing, and the click that
    // follows a real tap makes it 0.39.
    for (int i = 0; i < 22; ++i) Engine::Step();
    w->ClickPressedReleased();
    w->ClickPlusButton();
    EXPECT_NEAR(Stored("FrontWheelsWidth"), 0.39f, 1e-5f);
    for (int i = 0; i < 30; ++i) Engine::Step();
    EXPECT_NEAR(Stored("FrontWheelsWidth"), 0.39f, 1e-5f) << "nothing while released";
    w->ClickPressedMinus();
    // A new press counts its frames from zero, so the first repeat comes at the 10th frame: 0.39
    // becomes 0.38. No click follows this release, so that single step is all there is.
    for (int i = 0; i < 10; ++i) Engine::Step();
    w->ClickPressedReleased();
    EXPECT_NEAR(Stored("FrontWheelsWidth"), 0.38f, 1e-5f);
}

TEST_F(WheelsPageTest, AnOptionTapWithNoSelectedControlDoesNothing) {
    Open();
    engine::EventSystem::current()->SetSelectedGameObject(nullptr);
    // Without a selected control the call must leave everything as it was: the active option, its
    // name and the button colours.
    w->ClickButon(2);
    EXPECT_EQ(w->active, 0);
    EXPECT_EQ(w->GetOptionName(), "FrontWheelsWidth");
    EXPECT_EQ(w->buttons[2]->GetComponent<engine::Image>()->color, Color::blue());
    Choose(2);
    EXPECT_EQ(w->active, 2);
    EXPECT_EQ(w->activeButton.Get(), w->buttons[2].Get());
    EXPECT_EQ(w->buttons[2]->GetComponent<engine::Image>()->color, Color::red());
    EXPECT_EQ(w->buttons[0]->GetComponent<engine::Image>()->color, Color::blue());
    EXPECT_TRUE(w->slider->wholeNumbers());
    // An option past the three leaves the slider as the last one set it.
    const float min = w->slider->minValue(), max = w->slider->maxValue(),
                value = w->slider->value();
    engine::EventSystem::current()->SetSelectedGameObject(w->buttons[0]->gameObject());
    // Option 3 has no button of its own, so button 0 is selected to let the call through. The
    // option name is then the bare end, "Front", with no part added.
    w->ClickButon(3);
    EXPECT_EQ(w->GetOptionName(), "Front");
    EXPECT_EQ(w->slider->minValue(), min);
    EXPECT_EQ(w->slider->maxValue(), max);
    EXPECT_EQ(w->slider->value(), value);
}

TEST_F(WheelsPageTest, ADragRelabelsTheSliderAndStoresNothing) {
    Open();
    const float stored = Stored("FrontWheelsWidth");
    w->slider->SetValue(0.61f);
    EXPECT_EQ(value->text, "0.61");
    EXPECT_FLOAT_EQ(Stored("FrontWheelsWidth"), stored);
    // Closing the page is tried as well, so that a dragged value is not saved on the way out
    // either.
    page->SetActive(false);
    Engine::Step();
    EXPECT_FLOAT_EQ(Stored("FrontWheelsWidth"), stored);
}

// A front stage bought for money or gold widens the front's + limit only; a short balance or
// the top stage buys nothing.
TEST_F(WheelsPageTest, BuyingAStageChargesItAndWidensOnlyThatEnd) {
    Open();
    // The reach of each end is noted before anything is bought; the rear's must come back
    // unchanged after the front purchase.
    const float frontMax = w->currentMax;
    w->ClickRear();
    const float rearMax = w->currentMax;
    w->ClickFront();
    const int money = SaveSystem::GetCurrentMoney();
    // Stage 0 costs 1000 and becomes stage 1; the labels must move on in the same call, to "Level
    // 2" and the next price of 1500.
    w->BuyStageMoney();
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), money - 1000);
    EXPECT_EQ(StageOf("FrontWheels"), 1);
    EXPECT_EQ(StageOf("RearWheels"), 0);
    EXPECT_GT(w->currentMax, frontMax);
    EXPECT_EQ(w->textStage->text, "Level 2");
    EXPECT_EQ(w->textPriceMoney->text, "$1500");
    w->ClickRear();
    EXPECT_FLOAT_EQ(w->currentMax, rearMax);
    EXPECT_EQ(w->textStage->text, "Level 1");

    // One stage costs 5 gold, so 7 pays for the first and leaves 2. The second purchase is 3
    // short: the stage stays at 1 and one refusal is logged.
    SaveSystem::AddGold(7, true);
    w->BuyStageGold();
    EXPECT_EQ(StageOf("RearWheels"), 1);
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 2);
    w->BuyStageGold();
    EXPECT_EQ(StageOf("RearWheels"), 1) << "7 gold short by 5";
    EXPECT_EQ(notEnough, 1);

    // Stage 4 is the top. It is written behind the page's back, so the purchase itself has to read
    // the stored stage, refuse without charging and change the price label to "MAX".
    engine::PlayerPrefs::SetInt("owned_vehicle_0_custom_stage_RearWheels", 4);
    const int atTop = SaveSystem::GetCurrentMoney();
    w->BuyStageMoney();
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), atTop);
    EXPECT_EQ(StageOf("RearWheels"), 4);
    EXPECT_EQ(w->textPriceMoney->text, "MAX");
}

}  // namespace
