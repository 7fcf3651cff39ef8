// The axle shop and the axle tuning page on the suspension test models (tests/fixtures/
// suspension): browsing and its preview, the starting tuning stored once, installing for money,
// gold or free, a price list shorter than the types, the models without a choice; the tuning
// slider's staged ranges, + and - stored and applied, held to repeat, the options of each end,
// stages per axle type, the rebuilt vehicle read anew; and an axle purchase killed at random
// moments.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/CustomizationNames.h"
#include "core/Data.h"
#include "core/SaveSystem.h"
#include "garage/SelectedVehicleSpawn.h"
#include "garage/ShowGoldScene.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "tests/support/KillRounds.h"
#include "tests/vehicle/SuspensionFixture.h"
#include "tests/workshop/PageWidgets.h"
#include "workshop/AxleShop.h"
#include "workshop/AxleTuning.h"
#include "workshop/DrivetrainController.h"
#include "workshop/FrontRearButtons.h"

using engine::Engine;
using engine::GameObject;
using engine::PlayerPrefs;
using engine::PreferencesStore;
using suspension_testing::Model;
using Type = Suspension::SuspensionType;

namespace cn = customization;

namespace {

// AxleKillTest spells the owned marker's key out with the digit 0 in it, so a change of slot has
// to be made there as well.
constexpr int kSlot = 0;

using workshop_testing::Child;
using workshop_testing::Label;
// The image goes on the button's own object because the side menu test reads the sprite from
// there, and the label is a child holding the text.
engine::Button* ButtonNamed(GameObject* parent, const std::string& name) {
    GameObject* b = Child(parent, name);
    b->AddComponent<engine::Image>();
    Label(b, "Label");
    return b->AddComponent<engine::Button>();
}

// A model of the fixtures on a stage as the workshop shows slot 0, a tab pair, and a shop that
// counts the not-enough dialogs (the scene has no dialog host, so each is a warning).
class AxlePagesTest : public suspension_testing::SuspensionTest {
protected:
    // The base class sets up first, since the objects made here belong to the world it prepares.
    // The tabs are made once per test and shared by whichever pages the test opens.
    void SetUp() override {
        SuspensionTest::SetUp();
        Data::current.selectedVehicle = kSlot;
        GameObject::Create("Shop")->AddComponent<ShowGoldScene>();
        // The sink counts messages that mention the dialog host and drops the rest, so nothing
        // else logged through it during a test is passed on. The count is the tests' evidence that
        // a purchase was refused for lack of funds.
        previousSink_ = engine::Debug::SetSink([this](engine::LogLevel, const std::string& m) {
            if (m.find("dialog host") != std::string::npos) ++notEnough;
        });
        // TapOption and the test that clears the selection both work through the current event
        // system, so one has to exist before a page is used.
        GameObject::Create("Events")->AddComponent<engine::EventSystem>();
        stage = GameObject::Create("Stage");
        GameObject* tabsObject = GameObject::Create("Tabs");
        tabs = tabsObject->AddComponent<FrontRearButtons>();
        tabs->front = ButtonNamed(tabsObject, "Front");
        tabs->rear = ButtonNamed(tabsObject, "Rear");
    }
    void TearDown() override {
        // The sink's lambda holds this fixture's pointer, so it has to be taken out before the
        // fixture goes away.
        engine::Debug::SetSink(previousSink_);
        Data::current.selectedVehicle = -1;
        SuspensionTest::TearDown();
    }

    // Puts the model under the stage, where the pages look for their vehicle, and runs a frame so
    // that it is in place before a page opens. The tests call it ahead of OpenShop or OpenTuning
    // for that reason.
    Model Show(const std::string& model) {
        Model m = Place(model, kSlot);
        m.root->transform()->SetParent(stage->transform(), false);
        Engine::Step();
        return m;
    }

    // The shop page, opened and past its first frame.
    ChangeAxle* OpenShop(std::vector<int> front = {0, 5000, 8000, 12000, 6000},
                         std::vector<int> rear = {0, 5000, 12000}) {
        GameObject* page = GameObject::Create("Axles");
        // The page stays inactive until its fields are set, so that opening it finds the stage,
        // tabs, prices and labels already wired.
        page->SetActive(false);
        shop = page->AddComponent<ChangeAxle>();
        shop->vehicleParent = stage->transform();
        shop->FrontRearButtons = tabs;
        // The position in a price list is the type's index at that end: with the default front
        // list, type 1 costs 5000 and type 4 costs 6000. The stock type 0 has price 0.
        shop->frontAxlePrices = std::move(front);
        shop->rearAxlePrices = std::move(rear);
        shop->textTitle = Label(page, "Title");
        // Each price text gets a box of its own because a model without a choice hides the box,
        // not just the text. The test for that reads the text's parent.
        shop->textPriceMoney = Label(Child(page, "MoneyBox"), "PriceMoney");
        shop->textPriceGold = Label(Child(page, "GoldBox"), "PriceGold");
        shop->leftArrow = ButtonNamed(page, "Previous")->gameObject();
        shop->rightArrow = ButtonNamed(page, "Next")->gameObject();
        page->SetActive(true);
        Engine::Step();
        return shop;
    }
    // Joins both price labels, money first, so that one comparison covers them, as in "$5000 /
    // 25".
    std::string Prices() const {
        return shop->textPriceMoney->text + " / " + shop->textPriceGold->text;
    }

    // The tuning page with its seven option buttons, opened and past its first frame.
    DrivetrainTune* OpenTuning() {
        GameObject* page = GameObject::Create("AxleTuning");
        // Inactive while it is wired, as the shop page is. Activating it before the buttons exist
        // would open a page without options.
        page->SetActive(false);
        spawn = page->AddComponent<SelectedVehicleSpawn>();
        tune = page->AddComponent<DrivetrainTune>();
        tune->vehicleParent = stage->transform();
        tune->FrontRearButtons = tabs;
        tune->SelectedVehicleSpawn = spawn;
        GameObject* row = Child(page, "Value");
        tune->slider = Child(row, "Slider")->AddComponent<engine::Slider>();
        // This is the text the page rewrites as the slider moves; the drag test finds it by
        // searching below the slider.
        Label(tune->slider->gameObject(), "Value");
        tune->textTitle = Label(page, "Title");
        tune->textStage = Label(page, "Stage");
        tune->textPriceMoney = Label(page, "PriceMoney");
        tune->textPriceGold = Label(page, "PriceGold");
        // The first stage costs 2000 and the next 2000 + 1000 = 3000, the figures the stage test
        // expects.
        tune->price = 2000;
        tune->priceIncrement = 1000;
        tune->activeButtonColor = engine::Color(1, 0, 0, 1);
        GameObject* options = Child(page, "Options");
        // The order has to follow the option numbers of DrivetrainTune, because the tests use
        // those constants as indices into the buttons.
        for (const char* name : {"Axis Width", "Damping", "Steering", "Shock Size", "Spring Force",
                                 "Travel", "Offset"}) {
            engine::Button* b = ButtonNamed(options, name);
            // Taken before the push, so the first button gets 0 and the seventh 6. The listener
            // captures it by value and so keeps its own number after the loop ends.
            const int k = static_cast<int>(tune->buttons.size());
            b->onClick.AddListener([this, k] { tune->ClickButon(k); });
            tune->buttons.push_back(b);
        }
        page->SetActive(true);
        Engine::Step();
        return tune;
    }
    // A tap on option button k, as the player makes it.
    void TapOption(int k) {
        // A real tap goes through the event system, which leaves the button selected. Calling
        // ClickButon directly with nothing selected has no effect, as a test below shows.
        engine::EventSystem::Tap(tune->buttons[static_cast<size_t>(k)]->gameObject());
    }
    float Value() const { return tune->slider->value(); }

    GameObject* stage = nullptr;
    FrontRearButtons* tabs = nullptr;
    // These pointers follow the page opened last. A test that opens pages in a loop loses its hold
    // on the earlier one, so it switches that page off first.
    ChangeAxle* shop = nullptr;
    DrivetrainTune* tune = nullptr;
    SelectedVehicleSpawn* spawn = nullptr;
    // Adds up over the whole test; a test with several cases sets it back to 0 itself.
    int notEnough = 0;

private:
    engine::Debug::Sink previousSink_;
};

// ---------------- the shop ----------------

TEST_F(AxlePagesTest, BrowsingWrapsAroundAndShowsEachTypeOnTheVehicleWithItsTitle) {
    Model m = Show("Truck");
    OpenShop();
    EXPECT_EQ(shop->textTitle->text, "SOLID");
    const struct {
        bool next;
        int index;
        Type type;
        const char* title;
    } steps[] = {{false, 4, Type::Ibeam, "IBEAM"},
                 {true, 0, Type::Solid, "SOLID"},
                 {true, 1, Type::SolidPro, "SOLID MASTER"},
                 {true, 2, Type::Independent, "INDEPENDENT"},
                 {true, 3, Type::Trophy, "CHAMPION"}};
    // The steps depend on each other. Starting from type 0, Previous wraps to 4, Next wraps back
    // to 0, and the remaining clicks walk up to 3.
    for (const auto& s : steps) {
        s.next ? shop->ClickNext() : shop->ClickPrevious();
        EXPECT_EQ(shop->activeFront, s.index);
        EXPECT_EQ(m.suspension->suspensionFront, s.type) << s.title;
        EXPECT_EQ(shop->textTitle->text, s.title);
    }
    // Browsing previews only: the installed type stays.
    EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomization(kSlot, cn::FrontAxle), 0);
    // The rear wraps over its own three types.
    shop->ClickRear();
    shop->ClickPrevious();
    EXPECT_EQ(shop->activeRear, 2);
    // The same index names different types at the two ends: 2 is Independent at the front but
    // Trophy at the rear. Code that turns an index into a type has to know the end.
    EXPECT_EQ(m.suspension->suspensionRear, Type::Trophy);
    EXPECT_EQ(shop->textTitle->text, "CHAMPION");
}

TEST_F(AxlePagesTest, ABrowsedTypeGetsItsStartingTuningOnceAndOtherTypesKeepTheirs) {
    Model m = Show("Truck");
    // Set before the shop opens, so that the starting tuning is taken from these numbers. The axle
    // width starts at its minimum, while the other options checked start at their defaults.
    m.suspension->front.axleWidthMin = 0.1f;
    m.suspension->front.shockSizeDefault = 0.3f;
    OpenShop();
    // The common start of the type's keys; an option's name is added to it for each value below.
    const std::string type2 = cn::AxleKey(cn::FrontAxle, 2, "");
    // An option that was never stored reads as 0, which is how the test tells that type 2 has no
    // tuning yet.
    EXPECT_EQ(StoredFloat(kSlot, type2 + cn::Travel), 0.0f);
    shop->ClickNext();
    shop->ClickNext();
    EXPECT_FLOAT_EQ(StoredFloat(kSlot, type2 + cn::AxisWidth), 0.1f) << "the minimum width";
    EXPECT_FLOAT_EQ(StoredFloat(kSlot, type2 + cn::SpringForce),
                    m.suspension->front.springForceDefault);
    EXPECT_FLOAT_EQ(StoredFloat(kSlot, type2 + cn::Travel), m.suspension->front.travelDefault);
    EXPECT_FLOAT_EQ(StoredFloat(kSlot, type2 + cn::ShockSize), 0.3f);
    // Tuned later, it keeps its values when browsed again.
    SaveSystem::OwnedVehicleSetCustomization(kSlot, type2 + cn::Travel, 0.61f);
    // On to type 3 and back to 2, so type 2 is browsed a second time with a value of its own in
    // the store.
    shop->ClickNext();
    shop->ClickPrevious();
    EXPECT_FLOAT_EQ(StoredFloat(kSlot, type2 + cn::Travel), 0.61f);
    // A rear type browsed for the first time leaves the installed rear type's tuning alone.
    const std::string rear0 = cn::AxleKey(cn::RearAxle, 0, "");
    // A marked value for the installed type 0. If browsing type 1 wrote its starting tuning under
    // the wrong type, 0.44 would be lost.
    SaveSystem::OwnedVehicleSetCustomization(kSlot, rear0 + cn::Travel, 0.44f);
    shop->ClickRear();
    shop->ClickNext();
    EXPECT_FLOAT_EQ(StoredFloat(kSlot, rear0 + cn::Travel), 0.44f);
    EXPECT_FLOAT_EQ(StoredFloat(kSlot, cn::AxleKey(cn::RearAxle, 1, cn::Travel)),
                    m.suspension->rear.travelDefault);
}

TEST_F(AxlePagesTest, InstallingChargesMoneyOrGoldOnceAndAnOwnedTypeIsFree) {
    Show("Truck");
    const struct {
        const char* name;
        bool gold;
        int money, goldBalance;
        bool installed;
        int moneyAfter, goldAfter;
    } cases[] = {
        {"money, exactly enough", false, 5000, 0, true, 0, 0},
        {"money, one short", false, 4999, 30, false, 4999, 30},
        {"gold: 5000 is 25 gold", true, 0, 25, true, 0, 0},
        {"gold, one short", true, 9000, 24, false, 9000, 24},
    };
    // The refused cases hold enough of the other currency: 4999 money comes with 30 gold, and 24
    // gold with 9000 money, against a price of 5000 or 25. An install must therefore not fall back
    // on the currency that was not chosen.
    for (const auto& c : cases) {
        // A new store for each case, gone at the end of the loop's body, so that balances and
        // owned types don't carry over into the next case.
        test_support::MemoryStore fresh;
        SaveSystem::OwnedVehicleSetCustomization(kSlot, cn::FrontAxle, 0);  // the stock type
        SaveSystem::AddMoney(c.money, true);
        SaveSystem::AddGold(c.goldBalance, true);
        OpenShop();
        shop->ClickNext();
        EXPECT_EQ(Prices(), "$5000 / 25") << c.name;
        // The earlier cases may have raised the count, and this one is checked against exactly 0
        // or 1.
        notEnough = 0;
        c.gold ? shop->ClickInstallGold() : shop->ClickInstallMoney();
        EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomization(kSlot, cn::FrontAxle),
                  c.installed ? 1 : 0)
            << c.name;
        EXPECT_EQ(notEnough, c.installed ? 0 : 1) << c.name;
        EXPECT_EQ(SaveSystem::GetCurrentMoney(), c.moneyAfter) << c.name;
        EXPECT_EQ(SaveSystem::GetCurrentGold(), c.goldAfter) << c.name;
        EXPECT_EQ(Prices(), c.installed ? "OWNED / OWNED" : "$5000 / 25") << c.name;
        if (c.installed) {
            // Back to the stock type and again to this one: both owned, nothing charged.
            shop->ClickPrevious();
            EXPECT_EQ(Prices(), "OWNED / OWNED");
            // Installs the stock type with a balance of 0, then type 1 again through the gold
            // button. Both succeed because owned types are not charged.
            shop->ClickInstallMoney();
            shop->ClickNext();
            shop->ClickInstallGold();
            EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomization(kSlot, cn::FrontAxle), 1);
            EXPECT_EQ(SaveSystem::GetCurrentMoney(), 0) << c.name;
            EXPECT_EQ(SaveSystem::GetCurrentGold(), 0) << c.name;
        }
        // The next case builds another shop page on the same tabs, so this one is switched off
        // first.
        shop->gameObject()->SetActive(false);
    }
}

TEST_F(AxlePagesTest, ATypePastItsPriceListIsNotForSaleAndCannotBeBought) {
    Show("Truck");
    SaveSystem::OwnedVehicleSetCustomization(kSlot, cn::RearAxle, 0);  // the stock type
    // Far more than any price in these tests, so a refusal can only come from the missing price.
    SaveSystem::AddMoney(100000, true);
    SaveSystem::AddGold(1000, true);
    // Two front prices cover types 0 and 1, and the empty rear list covers none. The page has to
    // compare the index with the list's length before it reads a price.
    OpenShop({0, 5000}, {});
    shop->ClickPrevious();  // type 4, past the two prices
    EXPECT_EQ(Prices(), "NOT FOR SALE / NOT FOR SALE");
    shop->ClickInstallMoney();
    shop->ClickInstallGold();
    EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomization(kSlot, cn::FrontAxle), 0);
    EXPECT_FALSE(SaveSystem::IsOwned(kSlot, cn::FrontAxle, 4));
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 100000);
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 1000);
    // With no rear prices at all, the stock rear type still shows as owned.
    shop->ClickRear();
    EXPECT_EQ(Prices(), "OWNED / OWNED");
    shop->ClickNext();
    EXPECT_EQ(Prices(), "NOT FOR SALE / NOT FOR SALE");
}

TEST_F(AxlePagesTest, AModelWithoutAChoiceShowsItsKindAndNoShopping) {
    const struct {
        const char* model;
        const char* title;
    } cases[] = {
        {"ATV", "ATV SUSPENSION"}, {"SxS", "SxS SUSPENSION"}, {"Crawler", "CRAWLER SUSPENSION"}};
    for (const auto& c : cases) {
        Model m = Show(c.model);
        ASSERT_FALSE(m.suspension->multipleSuspensions) << c.model;
        OpenShop();
        EXPECT_EQ(shop->textTitle->text, c.title);
        for (GameObject* hidden :
             {shop->textPriceMoney->transform()->parent()->gameObject(),
              shop->textPriceGold->transform()->parent()->gameObject(), shop->leftArrow.Get(),
              shop->rightArrow.Get(), tabs->front->gameObject(), tabs->rear->gameObject()})
            EXPECT_FALSE(hidden->activeSelf()) << c.model << " " << hidden->name;
        shop->gameObject()->SetActive(false);
        // The page takes the first vehicle under the stage, and a destroyed object stays until the
        // frame ends. Without the destroy and the step, the next case could read the previous
        // model.
        engine::Destroy(m.root);
        Engine::Step();
    }
}

TEST_F(AxlePagesTest, TheSideMenuMarksItsFirstItemAndTitlesThePage) {
    Show("Truck");
    GameObject* page = GameObject::Create("Menu");
    page->SetActive(false);
    auto* menu = page->AddComponent<DrivetrainController>();
    GameObject* bar = Child(page, "Sidebar");
    // Two separate sprites, compared by pointer, so the marked item can be told from the plain one
    // without any image data.
    auto plain = std::make_shared<engine::Sprite>();
    auto chosen = std::make_shared<engine::Sprite>();
    for (const char* name : {"ChangeAxle", "Tuning"})
        ButtonNamed(bar, name)->GetComponent<engine::Image>()->sprite = plain;
    menu->sidebarParent = bar->transform();
    menu->activeSidebarMenuSprite = chosen;
    GameObject* title = Child(page, "TitleMenu");
    // Starts hidden, so that finding it active below proves the menu switched it on.
    title->SetActive(false);
    Label(title, "Label");
    menu->titleMenu = title;
    // No frame is run after this: the mark and the title must be in place as soon as the page is
    // activated.
    page->SetActive(true);
    EXPECT_EQ(bar->transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>()->sprite,
              chosen);
    EXPECT_EQ(bar->transform()->GetChild(1)->gameObject()->GetComponent<engine::Image>()->sprite,
              plain);
    EXPECT_TRUE(title->activeSelf());
    EXPECT_EQ(title->GetComponentInChildren<engine::Text>()->text, "CHANGE AXLE");
}

// ---------------- the tuning page ----------------

TEST_F(AxlePagesTest, EachOptionsSliderRunsOverItsStagedRange) {
    Model m = Show("Truck");
    // Each stage widens the range by a fifth of the way from default to maximum: (8000 - 3000) / 5
    // = 1000. Stage 0 gives 3000 ± 1000, or 2000 to 4000; stage 4 gives 3000 ± 5000, whose lower
    // end is then raised to 100.
    m.suspension->rear.springForceDefault = 3000;
    m.suspension->rear.springForceMax = 8000;
    // The damping range grows by this much per stage on both sides: ±12 at stage 0 and ±48 at
    // stage 3.
    m.suspension->dampingUpgradePomak = 12;
    OpenTuning();
    tune->ClickRear();
    const struct {
        int option, stage;
        float min, max;
        bool whole;
    } cases[] = {
        {DrivetrainTune::SpringForce, 0, 2000, 4000, false},
        // The formula gives -2000: one step is the least, as a stored 0 reads as never set.
        {DrivetrainTune::SpringForce, 4, 100, 8000, false},
        {DrivetrainTune::Damping, 0, -12, 12, true},
        {DrivetrainTune::Damping, 3, -48, 48, true},
        {DrivetrainTune::Steering, 0, -0.2f, 0.2f, false},
        {DrivetrainTune::Offset, 2, 0, 0.36f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("option " + std::to_string(c.option) + " stage " + std::to_string(c.stage));
        DrivetrainTune::Range r;
        ASSERT_TRUE(tune->RangeOf(c.option, c.stage, r));
        EXPECT_NEAR(r.min, c.min, 1e-4f);
        EXPECT_NEAR(r.max, c.max, 1e-4f);
        EXPECT_EQ(r.wholeNumbers, c.whole);
    }
    DrivetrainTune::Range r;
    EXPECT_TRUE(tune->RangeOf(DrivetrainTune::Damping, 0, r));
    EXPECT_EQ(r.step, 2.0f) << "12 / 5 in whole numbers";
    // RangeOf answers for the end now selected, so the same option that had a range at the rear is
    // refused here.
    tune->ClickFront();
    EXPECT_FALSE(tune->RangeOf(DrivetrainTune::Steering, 0, r)) << "no steering at the front";
    EXPECT_FALSE(tune->RangeOf(DrivetrainTune::Offset, 0, r));
    // The options are numbered 0 to 6, so 7 is the first index past them and must be refused, not
    // read.
    EXPECT_FALSE(tune->RangeOf(7, 0, r));
}

TEST_F(AxlePagesTest, PlusAndMinusStoreUnderTheInstalledTypeAndRebuildTheSuspension) {
    Model m = Show("Truck");
    // Type 2 is written to the store and the model refreshed before the page opens, so that the
    // page, the store and the vehicle agree on the installed type.
    SaveSystem::OwnedVehicleSetCustomization(kSlot, cn::RearAxle, 2);
    m.suspension->Refresh(false, 0, 0);
    OpenTuning();
    tune->ClickRear();
    TapOption(DrivetrainTune::Travel);
    const float travel = m.suspension->rear.travelDefault;
    EXPECT_FLOAT_EQ(Value(), travel);
    tune->ClickPlusButton();
    const std::string key = cn::AxleKey(cn::RearAxle, 2, cn::Travel);
    // One press is one step, here 0.02, stored under the installed type's key without a separate
    // save.
    EXPECT_FLOAT_EQ(StoredFloat(kSlot, key), travel + 0.02f);
    EXPECT_FLOAT_EQ(m.wheel(2)->spring.maxLength, travel + 0.02f) << "applied at once";
    EXPECT_FLOAT_EQ(StoredFloat(kSlot, cn::AxleKey(cn::RearAxle, 0, cn::Travel)), travel)
        << "another type's travel";
    // + stops at the staged maximum, - at the minimum.
    for (int k = 0; k < 100; ++k) tune->ClickPlusButton();
    EXPECT_FLOAT_EQ(StoredFloat(kSlot, key), tune->currentMax);
    EXPECT_FLOAT_EQ(m.wheel(3)->spring.maxLength, tune->currentMax);
    for (int k = 0; k < 200; ++k) tune->ClickMinusButton();
    EXPECT_FLOAT_EQ(StoredFloat(kSlot, key), tune->slider->minValue());
    // Damping is whole numbers, added to the model's bump and rebound.
    TapOption(DrivetrainTune::Damping);
    tune->ClickPlusButton();
    // An integer division, as in the page: an upgrade of 12 gives a step of 2, not 2.4. The stored
    // damping is read back as an integer too, unlike the float options.
    const int step = m.suspension->dampingUpgradePomak / 5;
    EXPECT_EQ(
        SaveSystem::OwnedVehicleGetCustomization(kSlot, cn::AxleKey(cn::RearAxle, 2, cn::Damping)),
        step);
    EXPECT_EQ(m.suspension->rear.dampingBump, m.suspension->rear.dampingBumpDefault + step);
    // A drag relabels and stores nothing.
    TapOption(DrivetrainTune::ShockSize);
    // Moves the slider without the buttons. The label follows, but the store is written by + and
    // -, so the shock size still reads 0, meaning never set.
    tune->slider->SetValue(1.5f);
    EXPECT_EQ(tune->slider->GetComponentInChildren<engine::Text>()->text, "0.4");
    EXPECT_EQ(StoredFloat(kSlot, cn::AxleKey(cn::RearAxle, 2, cn::ShockSize)), 0.0f);
}

TEST_F(AxlePagesTest, HeldPlusRepeatsOnTheTenthFrameAndEveryFifthAfter) {
    Show("Truck");
    OpenTuning();
    TapOption(DrivetrainTune::SpringForce);
    const float start = Value();
    tune->ClickPressedPlus();
    // 22 frames take in the repeats at 10, 15 and 20 and stop short of the one at 25. At 100 a
    // step that makes 300, so the press itself adds nothing.
    for (int frame = 0; frame < 22; ++frame) Engine::Step();
    tune->ClickPressedReleased();
    Engine::Step();
    EXPECT_FLOAT_EQ(StoredFloat(kSlot, cn::AxleKey(cn::FrontAxle, 0, cn::SpringForce)),
                    start + 300.0f)
        << "frames 10, 15 and 20";
}

TEST_F(AxlePagesTest, EachEndShowsItsOwnOptionsAndTheFrontDropsARearOnlyOne) {
    const struct {
        const char* model;
        bool steering, offset;
    } cases[] = {{"Truck", true, false}, {"ATV", true, true}};
    for (const auto& c : cases) {
        Model m = Show(c.model);
        OpenTuning();
        // Reads the page through the fixture's pointer at each call, so it looks at the page this
        // round has opened.
        const auto shown = [&](int k) { return tune->buttons[k]->gameObject()->activeSelf(); };
        EXPECT_FALSE(shown(DrivetrainTune::Steering)) << c.model;
        EXPECT_FALSE(shown(DrivetrainTune::Offset)) << c.model;
        tune->ClickRear();
        EXPECT_EQ(shown(DrivetrainTune::Steering), c.steering) << c.model;
        EXPECT_EQ(shown(DrivetrainTune::Offset), c.offset) << c.model;
        EXPECT_TRUE(shown(DrivetrainTune::AxisWidth)) << c.model;
        // Steering exists at the rear of both models but not at the front, so going back to the
        // front leaves the selection without a button. The page then falls back to the axle width,
        // which both ends have.
        TapOption(DrivetrainTune::Steering);
        EXPECT_EQ(tune->active, DrivetrainTune::Steering);
        tune->ClickFront();
        EXPECT_EQ(tune->active, DrivetrainTune::AxisWidth) << c.model;
        tune->gameObject()->SetActive(false);
        engine::Destroy(m.root);
        Engine::Step();
    }
}

TEST_F(AxlePagesTest, ATapWithNoSelectedControlDoesNothing) {
    Show("Truck");
    OpenTuning();
    TapOption(DrivetrainTune::Travel);
    ASSERT_EQ(tune->active, DrivetrainTune::Travel);
    engine::EventSystem::current()->SetSelectedGameObject(nullptr);
    // Called directly, because TapOption would select the button again and undo the line above.
    tune->ClickButon(DrivetrainTune::Damping);
    EXPECT_EQ(tune->active, DrivetrainTune::Travel);
}

TEST_F(AxlePagesTest, AStageWidensTheRangeOfTheInstalledTypeOnly) {
    Model m = Show("Truck");
    // Exactly the price of the first stage, so the second purchase finds nothing left.
    SaveSystem::AddMoney(2000, true);
    OpenTuning();
    tune->ClickRear();
    TapOption(DrivetrainTune::Steering);
    EXPECT_EQ(tune->textStage->text, "Level 1");
    EXPECT_EQ(tune->textTitle->text, "Rear Solid Axle");
    EXPECT_NEAR(tune->currentMax, 0.2f, 1e-5f);
    tune->BuyStageMoney();
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 0);
    // The stored stage counts from 0 while the label counts from 1, so a stored 1 shows as Level
    // 2. The key joins the end's name and the type's number, which gives each type its own stage.
    EXPECT_EQ(SaveSystem::OwnedVehicleCustomStageGet(kSlot, "RearAxle0"), 1);
    EXPECT_EQ(tune->textStage->text, "Level 2");
    EXPECT_EQ(tune->textPriceMoney->text, "$3000");
    // Steering gains 0.2 per stage: 0.2 × 1 at stage 0, 0.2 × 2 at stage 1, and the same on the
    // negative side.
    EXPECT_NEAR(tune->currentMax, 0.4f, 1e-5f);
    EXPECT_NEAR(tune->slider->minValue(), -0.4f, 1e-5f);
    // Short of money: the dialog, and the stage stays.
    tune->BuyStageMoney();
    EXPECT_EQ(notEnough, 1);
    EXPECT_EQ(SaveSystem::OwnedVehicleCustomStageGet(kSlot, "RearAxle0"), 1);
    // Another rear type installed: its own stage, untouched.
    SaveSystem::OwnedVehicleSetCustomization(kSlot, cn::RearAxle, 1);
    m.suspension->Refresh(false, 0, 0);
    // Clicking the tab again makes the page read the newly installed type; the store and the model
    // were changed behind its back.
    tune->ClickRear();
    EXPECT_EQ(tune->textStage->text, "Level 1");
    EXPECT_EQ(tune->textTitle->text, "Rear Solid Master Axle");
    EXPECT_NEAR(tune->currentMax, 0.2f, 1e-5f);
}

TEST_F(AxlePagesTest, ARebuildNeverReadsTheDyingCopyAndKeepsTheSelection) {
    Model m = Show("Truck");
    OpenTuning();
    tune->ClickRear();
    TapOption(DrivetrainTune::Travel);
    ASSERT_EQ(tune->Suspension.Get(), m.suspension);
    // The spawner finds no owned record in the test's store, so no new copy comes: the page
    // then holds nothing rather than the copy on its way out.
    tune->ReinstantiateVehicle();
    EXPECT_TRUE(m.root->isDestroyPending());
    // The old copy still exists until the frame ends, so the page has to let go of it at once
    // instead of waiting for it to vanish.
    EXPECT_EQ(tune->Suspension.Get(), nullptr);
    EXPECT_EQ(tune->active, DrivetrainTune::Travel) << "the option kept";
    // Lets the old copy go, so that the one placed next is the first under the stage.
    Engine::Step();
    // A copy the spawner made stands first under the stage, and the page reads it.
    Model fresh = Place("Truck", kSlot);
    fresh.root->transform()->SetParent(stage->transform(), false);
    tune->resetActive = false;
    // Switching the page off and on opens it again, which is when it looks for the vehicle.
    tune->gameObject()->SetActive(false);
    tune->gameObject()->SetActive(true);
    EXPECT_EQ(tune->Suspension.Get(), fresh.suspension);
}

// ---------------- an axle purchase killed ----------------

// Killed at random moments while it buys a front axle type every frame, the game leaves a store
// where the balance, the installed type, its owned marker and its starting tuning agree: purchase
// n installs type 1 + n % 4 (made unbought again first) for 1000.
class AxleKillTest : public AxlePagesTest {
protected:
    // 1,000,000,000 still fits a 32-bit int and pays for a million purchases at 1000, so a buyer
    // doesn't run out before it is killed.
    static constexpr int kStart = 1000 * 1000000;
    // Purchases 1, 2, 3, 4 install types 2, 3, 4, 1. Neighbours always differ, which the check
    // relies on: a kill just after purchase n + 1 has cleared its type's marker leaves type n's
    // marker untouched.
    static int TypeOf(int n) { return 1 + n % 4; }
    [[noreturn]] void RunBuyer(const std::string& path, int out) {
        kill_testing::BuyUntilKilled(
            path, out, [] { SaveSystem::AddMoney(kStart, true); },
            [&] {
                // The number comes from the balance, not from a counter: with 2000 spent, the next
                // purchase is 3 and installs type 4. The check below derives the same number from
                // the store alone.
                const int n = (kStart - SaveSystem::GetCurrentMoney()) / 1000 + 1;
                const int type = TypeOf(n);
                // With the marker left set, the type would count as owned and be installed free,
                // and the balance would no longer count the purchases.
                PlayerPrefs::SetInt(
                    "owned_vehicle_0_customization_FrontAxle_" + std::to_string(type), 0);
                // A stored 0 reads as never set, so the purchase has to write the starting travel
                // again.
                SaveSystem::OwnedVehicleSetCustomization(
                    kSlot, cn::AxleKey(cn::FrontAxle, type, cn::Travel), 0.0f);
                shop->ClickFront();
                // Set directly because browsing with the arrows stores the starting tuning by
                // itself. This way the purchase has to write it together with the charge. It comes
                // after ClickFront so that the install finds this type chosen.
                shop->activeFront = type;
                shop->ClickInstallMoney();
                return n;
            });
    }
};

TEST_F(AxleKillTest, AKilledPurchaseLeavesTheChargeTheTypeAndItsTuningTogether) {
    Model m = Show("Truck");
    // One price for all five types, so that the money spent divided by 1000 is the number of
    // purchases.
    OpenShop({1000, 1000, 1000, 1000, 1000});
    // The expected tuning is read from the model before any buyer runs.
    const float travel = m.suspension->front.travelDefault;
    const float spring = m.suspension->front.springForceDefault;
    kill_testing::KillPurchases(
        "axle purchases", 40, [&](const std::string& path, int out) { RunBuyer(path, out); },
        [&](PreferencesStore&, int& n) {
            // A kill can come before the starting money is stored. There is then no balance to
            // subtract, and the round counts as no purchases.
            const bool started = PlayerPrefs::HasKey("money");
            const int spent = started ? kStart - SaveSystem::GetCurrentMoney() : 0;
            // A remainder would mean a charge that matches no whole purchase.
            ASSERT_EQ(spent % 1000, 0);
            n = spent / 1000;
            if (n > 0) {
                // The last purchase paid for must be complete: 3000 spent means n = 3, so type 4
                // has to be installed, owned and tuned. With n = 0 nothing was bought and there is
                // nothing to compare.
                const int type = TypeOf(n);
                ASSERT_EQ(SaveSystem::OwnedVehicleGetCustomization(kSlot, cn::FrontAxle), type);
                ASSERT_TRUE(SaveSystem::IsOwned(kSlot, cn::FrontAxle, type));
                ASSERT_FLOAT_EQ(StoredFloat(kSlot, cn::AxleKey(cn::FrontAxle, type, cn::Travel)),
                                travel);
                ASSERT_FLOAT_EQ(
                    StoredFloat(kSlot, cn::AxleKey(cn::FrontAxle, type, cn::SpringForce)), spring);
            }
        });
}

}  // namespace
