// The stage box the performance, wheel and axle pages share: its labels at each stage, and a
// purchase's charge, refusal and top.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SaveSystem.h"
#include "garage/ShowGoldScene.h"
#include "platform/engine.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/MemoryStore.h"
#include "workshop/StageBox.h"

using engine::GameObject;
using stage_box::Currency;

namespace {

class StageBoxTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject::Create("Shop")->AddComponent<ShowGoldScene>();
        // The sink stands in for the missing dialog: a request for one logs a message naming the
        // dialog host, and counting those tells how many were asked for.
        previousSink_ = engine::Debug::SetSink([this](engine::LogLevel, const std::string& m) {
            if (m.find("dialog host") != std::string::npos) ++notEnough;
        });
    }
    // The sink's lambda holds this fixture's pointer, so the previous sink must be back before the
    // fixture is destroyed.
    void TearDown() override {
        engine::Debug::SetSink(previousSink_);
        EngineTest::TearDown();
    }
    test_support::MemoryStore store;
    int notEnough = 0;  // the not-enough dialogs asked for (the scene has no dialog host)

private:
    engine::Debug::Sink previousSink_;
};

TEST_F(StageBoxTest, LabelsShowTheNextLevelAndItsPricesOrMaxAtTheTop) {
    // Money grows from 1000 by 500 a stage, so stage 2 costs 2000. Gold is a two-hundredth of
    // that, rounded down: 2500 gives 12, not 12.5. At stage 4 the level label still counts on
    // while both prices turn to MAX.
    const struct {
        int stage;
        const char *level, *money, *gold;
    } cases[] = {{0, "Level 1", "$1000", "5"},
                 {2, "Level 3", "$2000", "10"},
                 {3, "Level 4", "$2500", "12"},
                 {4, "Level 5", "MAX", "MAX"}};
    engine::Text* labels[3];
    for (auto*& label : labels) label = GameObject::Create("Label")->AddComponent<engine::Text>();
    for (const auto& c : cases) {
        stage_box::Show(labels[0], labels[1], labels[2], c.stage, 1000, 500);
        EXPECT_EQ(labels[0]->text, c.level) << c.stage;
        EXPECT_EQ(labels[1]->text, c.money) << c.stage;
        EXPECT_EQ(labels[2]->text, c.gold) << c.stage;
    }
}

TEST_F(StageBoxTest, BuyingChargesTheStagePriceOrRefusesAShortBalance) {
    const struct {
        const char* name;
        Currency currency;
        int stage, money, gold;
        bool bought;
        int moneyAfter, goldAfter;
    } cases[] = {
        {"money, exactly enough", Currency::Money, 2, 2000, 0, true, 0, 0},
        {"money, one short", Currency::Money, 2, 1999, 50, false, 1999, 50},
        {"gold, rounded down", Currency::Gold, 3, 0, 12, true, 0, 0},
        {"gold, one short", Currency::Gold, 3, 9000, 11, false, 9000, 11},
        {"at the top nothing is charged", Currency::Money, 4, 9000, 90, false, 9000, 90},
    };
    for (const auto& c : cases) {
        // Passing true sets the balance instead of adding to it: the third case expects no money
        // although the second left 1999. Each row therefore starts from its own figures.
        SaveSystem::AddMoney(c.money, true);
        SaveSystem::AddGold(c.gold, true);
        notEnough = 0;
        int grown = 0;
        EXPECT_EQ(stage_box::Buy(c.currency, c.stage, 1000, 500, [&] { ++grown; }), c.bought)
            << c.name;
        // The callback is where the caller raises the stage, so it must run exactly once for a
        // purchase and not at all otherwise.
        EXPECT_EQ(grown, c.bought ? 1 : 0) << c.name;
        EXPECT_EQ(SaveSystem::GetCurrentMoney(), c.moneyAfter) << c.name;
        EXPECT_EQ(SaveSystem::GetCurrentGold(), c.goldAfter) << c.name;
        // Only a short balance below the top asks for the dialog; at the top the purchase fails
        // silently, even with plenty of money.
        const bool refused = !c.bought && c.stage < stage_box::kMaxStages;
        EXPECT_EQ(notEnough, refused ? 1 : 0) << c.name;
    }
}

}  // namespace
