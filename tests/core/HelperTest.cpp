/*
 * Checks the static helper functions: searching a model's transform tree, reading numbers and
 * colours from text, deriving vehicle stats and slider limits from bought stages, formatting, and
 * choosing thumbnail paths. Most tests run a table of inputs and expected results through one
 * function, with the input in the failure message. Tree searches need a scene loaded from the
 * fixtures folder, and stat curves need a preferences store, so each group has its own fixture
 * that sets up and detaches that global state. Float results are compared exactly, so reordering
 * the arithmetic in a helper can break a test even if the formula stays equivalent.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"

using engine::Color;
using engine::Color32;
using engine::Engine;
using engine::GameObject;
using engine::PlayerPrefs;
using engine::PreferencesStore;
using engine::Transform;

namespace {

class HelperSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The engine keeps its state globally, so it is reset on both sides of a test to keep
        // scenes and objects from leaking into the next one.
        Engine::Reset();
        Engine::SetContentRoot(OFFROAD_FIXTURES_DIR);
    }
    void TearDown() override { Engine::Reset(); }

    Transform* LoadModel() {
        engine::SceneManager::LoadSceneFile(std::string(OFFROAD_FIXTURES_DIR) +
                                            "/scenes/child_search.json");
        Engine::Step();
        engine::Scene* scene = engine::SceneManager::GetSceneByName("child_search");
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer. Failures are recorded with EXPECT here, and the callers stop on the null
        // result.
        EXPECT_NE(scene, nullptr);
        GameObject* model = scene ? scene->Find("Model") : nullptr;
        EXPECT_NE(model, nullptr);
        return model ? model->transform() : nullptr;
    }
};

// A missing transform gets a printable text, so that "not found" can be a row in the tables like
// any other result.
std::string PathOf(const Transform* t) {
    return t ? t->gameObject()->Path() : "(none)";
}

std::vector<std::string> Paths(const std::vector<engine::Ref<Transform>>& list) {
    std::vector<std::string> out;
    for (const auto& t : list) out.push_back(PathOf(t.Get()));
    return out;
}

// Model: A (A1: Light, Wheel; A2 inactive: Hidden), B (Light, Wheel_Tire-1), Wheel.
TEST_F(HelperSceneTest, GetChildTriesTheNameBelowTheParentFirstThenGoesDepthFirst) {
    Transform* model = LoadModel();
    ASSERT_NE(model, nullptr);
    const struct {
        const char* from;  // below Model, or "" for Model itself
        const char* name;
        const char* found;
    } cases[] = {
        // A direct child wins over an earlier, deeper one.
        {"", "Wheel", "Model/Wheel"},
        // No direct child: the first subtree is searched to the bottom before the next one,
        // so the deeper A/A1/Light wins over B/Light (breadth first would give B/Light).
        {"", "Light", "Model/A/A1/Light"},
        {"", "A1/Light", "Model/A/A1/Light"},
        {"", "B/Light", "Model/B/Light"},
        {"", "Hidden", "Model/A/A2/Hidden"},
        {"", "Nothing", "(none)"},
        {"", "A1/Nothing", "(none)"},
        {"B", "Light", "Model/B/Light"},
        {"A", "Wheel", "Model/A/A1/Wheel"},
    };
    for (const auto& c : cases) {
        // An empty start text means Model itself, and a non-empty one is resolved below it, so the
        // "B" row searches from Model/B.
        Transform* from = *c.from ? model->Find(c.from) : model;
        ASSERT_NE(from, nullptr) << c.from;
        EXPECT_EQ(PathOf(Helper::GetChild(from, c.name)), c.found) << c.from << " / " << c.name;
    }
    EXPECT_EQ(Helper::GetChild(nullptr, "Wheel"), nullptr);
}

// Pre-order means a parent comes before its children and a whole subtree before the next sibling.
// That is why the deeper A/A1/Wheel is listed ahead of Model/Wheel. Inactive branches such as A2
// are walked too.
TEST_F(HelperSceneTest, GetChildrenWalksDescendantsInPreOrder) {
    Transform* model = LoadModel();
    ASSERT_NE(model, nullptr);
    // The two flags are tested in order: a contains search filters by name even when all children
    // are asked for, and the name is ignored only when the first flag is off and the second is on.
    // Matching is case sensitive, and the start transform itself is not part of the result, so
    // "Model" finds nothing.
    const struct {
        const char* name;
        bool useContains;
        bool getAllChildren;
        std::vector<std::string> found;
    } cases[] = {
        {"Light", false, false, {"Model/A/A1/Light", "Model/B/Light"}},
        {"Wheel", false, false, {"Model/A/A1/Wheel", "Model/Wheel"}},
        {"Wheel", true, false, {"Model/A/A1/Wheel", "Model/B/Wheel_Tire-1", "Model/Wheel"}},
        // Contains decides before "all children".
        {"Tire-", true, true, {"Model/B/Wheel_Tire-1"}},
        {"",
         false,
         true,
         {"Model/A", "Model/A/A1", "Model/A/A1/Light", "Model/A/A1/Wheel", "Model/A/A2",
          "Model/A/A2/Hidden", "Model/B", "Model/B/Light", "Model/B/Wheel_Tire-1", "Model/Wheel"}},
        {"Model", false, false, {}},
        {"light", false, false, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Paths(Helper::GetChildren(model, c.name, c.useContains, c.getAllChildren)),
                  c.found)
            << c.name << " contains=" << c.useContains << " all=" << c.getAllChildren;
    EXPECT_TRUE(Helper::GetChildren(nullptr, "Light", false, true).empty());
}

TEST_F(HelperSceneTest, AListFromGetChildrenSurvivesLaterCalls) {
    Transform* model = LoadModel();
    ASSERT_NE(model, nullptr);
    // Both lists are held at the same time. If the helper returned a reference to one shared
    // buffer, the second call would replace the two lights with all ten descendants.
    const auto lights = Helper::GetChildren(model, "Light", false, false);
    const auto all = Helper::GetChildren(model, "", false, true);
    EXPECT_EQ(Paths(lights), (std::vector<std::string>{"Model/A/A1/Light", "Model/B/Light"}));
    EXPECT_EQ(all.size(), 10u);
}

// The copy marker that Instantiate puts on a spawned vehicle is what the saved index and the
// thumbnail rules read past.
TEST_F(HelperSceneTest, ACopyOfAModelCarriesTheMarkerBothReadersRelyOn) {
    GameObject* model = GameObject::Create("Hilux");
    GameObject::Create("body", model->transform());
    GameObject* copy = engine::Instantiate(model);
    ASSERT_NE(copy, nullptr);
    // The bracket right after the name matters: the thumbnail rules cut the vehicle name there.
    ASSERT_EQ(copy->name.rfind("Hilux(", 0), 0u) << copy->name;
    // A fresh copy has no slot yet, and -1 says so until the marker is appended.
    EXPECT_EQ(Helper::GetIndex(copy->name), -1);
    copy->name += "_savedindex-" + std::to_string(4);
    EXPECT_EQ(Helper::GetIndex(copy->name), 4);
    EXPECT_EQ(Helper::PartSpriteName("original", "Fenders", copy->name), "Fenders/original_hilux");
}

// The slot is the text after "savedindex-", up to a second marker if there is one, with outer
// blanks dropped. It must then be one whole integer that fits an int, and anything else gives -1.
// The marker is case sensitive and ends in a hyphen, so in "savedindex--3" the second hyphen is
// the sign and the result is -3.
TEST(Helper, GetIndexReadsTheSlotAfterTheMarker) {
    const struct {
        const char* name;
        int index;
    } cases[] = {
        {"Hilux(Clone)_savedindex-12", 12},
        {"savedindex-0", 0},
        {"Hilux(Clone)_savedindex-007", 7},
        {"Hilux(Clone)_savedindex- 5\t", 5},
        {"Hilux(Clone)_savedindex--3", -3},
        {"Hilux(Clone)_savedindex-+3", 3},
        {"Hilux(Clone)_savedindex-2147483647", INT_MAX},
        {"Hilux(Clone)_savedindex--2147483648", INT_MIN},
        // Only the text up to a second marker counts: here "4 ", then "4_".
        {"Hilux_savedindex-4 savedindex-9", 4},
        {"Hilux_savedindex-4_savedindex-9", -1},
        {"Hilux(Clone)", -1},
        {"", -1},
        {"Hilux(Clone)_SavedIndex-3", -1},
        {"Hilux(Clone)_savedindex-", -1},
        {"Hilux(Clone)_savedindex-12abc", -1},
        {"Hilux(Clone)_savedindex-1 2", -1},
        {"Hilux(Clone)_savedindex-- 3", -1},
        {"Hilux(Clone)_savedindex-+", -1},
        {"Hilux(Clone)_savedindex-1.5", -1},
        {"Hilux(Clone)_savedindex-0x10", -1},
        {"Hilux(Clone)_savedindex-2147483648", -1},
        {"Hilux(Clone)_savedindex-99999999999999999999", -1},
        {"Hilux_savedindex-_savedindex-4", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Helper::GetIndex(c.name), c.index) << c.name;
}

// The spawners name a copy with SavedIndexName; the builder and suspension read it back.
TEST(Helper, ASavedIndexNameReadsBackItsSlot) {
    EXPECT_EQ(Helper::SavedIndexName("Hilux(Clone)", 12), "Hilux(Clone)_savedindex-12");
    // Covers the lowest and the highest slot number, so that writing and reading agree over the
    // whole range from 0 up.
    for (int slot : {0, 3, INT_MAX})
        EXPECT_EQ(Helper::GetIndex(Helper::SavedIndexName("Hilux(Clone)", slot)), slot) << slot;
}

// Blanks around the number and one sign directly before the digits are accepted; any other
// character rejects the whole text. One past either end of the int range gives 0 and is not
// clamped. As "0" also gives 0, a caller cannot tell a failure from a real zero.
TEST(Helper, StringToIntIsStrictAndFallsBackToZero) {
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},
        {"  -7 ", -7},
        {"+15", 15},
        {"\n\t8\r", 8},
        {"0009", 9},
        {"-2147483648", INT_MIN},
        {"2147483647", INT_MAX},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"12a", 0},
        {"a12", 0},
        {"", 0},
        {"   ", 0},
        {"-", 0},
        {"1.5", 0},
        {"1 000", 0},
        {"- 1", 0},
        {"++1", 0},
        {"1e3", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Helper::StringToInt(c.text), c.value) << c.text;
}

// Reading needs "#" and exactly six or eight hex digits in either case, and six digits mean full
// opacity. Writing gives upper-case digits and leaves alpha out unless it is asked for.
TEST(Helper, ColourTextBothWays) {
    const struct {
        const char* text;
        Color32 color;
        bool parses;
    } parsed[] = {
        {"#FF8000", {255, 128, 0, 255}, true},
        {"#ff8000", {255, 128, 0, 255}, true},
        {"#FF800040", {255, 128, 0, 64}, true},
        {"#00000000", {0, 0, 0, 0}, true},
        {"", {}, false},
        {"FF8000", {}, false},
        {"#FF80G0", {}, false},
        {"#FF800", {}, false},
        {"#FF8000 ", {}, false},
    };
    for (const auto& c : parsed) {
        const Color got = Helper::StringToColor(c.text);
        if (c.parses) {
            // Compared as bytes, because the parsed colour holds floats: 128 becomes 128/255 and
            // has to round back to 128.
            EXPECT_EQ(Color32(got), c.color) << c.text;
        } else {
            // This is also what "#00000000" parses to, so the result alone does not show whether
            // parsing failed.
            EXPECT_EQ(got, Color(0, 0, 0, 0)) << c.text << ": transparent black";
        }
    }

    const struct {
        Color32 color;
        const char* rgb;
        const char* rgba;
    } written[] = {
        {{255, 128, 0, 64}, "#FF8000", "#FF800040"},
        {{1, 2, 3, 4}, "#010203", "#01020304"},
        {{171, 205, 239, 255}, "#ABCDEF", "#ABCDEFFF"},
        {{0, 0, 0, 0}, "#000000", "#00000000"},
    };
    for (const auto& c : written) {
        EXPECT_EQ(Helper::ColorToString(c.color), c.rgb);
        EXPECT_EQ(Helper::ColorToString(c.color, true), c.rgba);
        // The float form has to write the same digits as the byte form, so the conversion must not
        // lose a step on values such as 1 or 171.
        EXPECT_EQ(Helper::ColorToString(Color(c.color), true), c.rgba) << "from a float colour";
    }
    EXPECT_EQ(Helper::ColorToString(Helper::StringToColor("#a1b2c3"), false), "#A1B2C3");
}

// One gold is worth 200 money and fractions are dropped: 33000 / 200 = 165 and 399 / 200 = 1.
// Below zero the cut goes towards zero as well, so -250 gives -1 where rounding down would give
// -2.
TEST(Helper, MoneyToGoldTruncatesTowardZero) {
    const struct {
        int money, gold;
    } cases[] = {{33000, 165},
                 {199, 0},
                 {200, 1},
                 {399, 1},
                 {0, 0},
                 {-250, -1},
                 {-199, 0},
                 {INT_MAX, 10737418},
                 {INT_MIN, -10737418}};
    for (const auto& c : cases) EXPECT_EQ(Helper::MoneyToGold(c.money), c.gold) << c.money;
}

// Points the global preferences at a store in memory, so purchases made here touch no saved file.
// The preferences hold a raw pointer, which is why TearDown clears it before the member that owns
// the store is destroyed.
class HelperStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = PreferencesStore::OpenInMemory();
        PlayerPrefs::Use(store.get());
    }
    void TearDown() override { PlayerPrefs::Use(nullptr); }

    // One SaveSystem call buys one stage, so the count is reached by repeating it.
    static void Buy(int slot, int option, int stages) {
        for (int i = 0; i < stages; ++i) SaveSystem::OwnedVehiclePowerStageSet(slot, option);
    }

    std::unique_ptr<PreferencesStore> store;
};

TEST_F(HelperStoreTest, StatCurvesReadTheBoughtStagesOfTheSlot) {
    const int slot = 2;
    // In the uneven row four stages count towards power, 100 + 4 * 8.25 = 133. Grip takes the two
    // stages of option 3, 0.8 + 2 * 0.125 = 1.05, and weight the two of option 4, 1400 - 2 * 50 =
    // 1300. Durability gains three steps of 12.5 and reaches 87.5.
    struct Case {
        const char* what;
        int bought[6];  // stages of options 0 to 5
        float power, grip, weight, durability;
    };
    // Ranges: power 100..200, grip 0.8..1.3, weight 1400..1200, durability 50..100, 4 stages.
    const Case cases[] = {
        {"nothing bought", {0, 0, 0, 0, 0, 0}, 100.0f, 0.8f, 1400.0f, 50.0f},
        // step = (100 div 3) / 4 = 8.25: every stage bought stops at 199, not 200.
        {"everything bought", {4, 4, 4, 4, 4, 4}, 199.0f, 1.3f, 1200.0f, 100.0f},
        {"one of each", {1, 1, 1, 1, 1, 1}, 124.75f, 0.925f, 1350.0f, 62.5f},
        {"uneven", {1, 0, 3, 2, 2, 3}, 133.0f, 1.05f, 1300.0f, 87.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new store per case keeps stages from adding up. The assignment destroys the old store
        // while the preferences still point to it, so Use has to follow before anything is bought
        // or read.
        store = PreferencesStore::OpenInMemory();
        PlayerPrefs::Use(store.get());
        for (int option = 0; option < 6; ++option) Buy(slot, option, c.bought[option]);
        Buy(slot + 1, 0, 4);  // another slot's stages do not count
        EXPECT_EQ(Helper::CalculatePower(slot, 100, 200, 4), c.power);
        EXPECT_EQ(Helper::CalculateGrip(slot, 0.8f, 1.3f, 4), c.grip);
        EXPECT_EQ(Helper::CalculateWeight(slot, 1400, 1200, 4), c.weight);
        EXPECT_EQ(Helper::CalculateDurability(slot, 50.0f, 100.0f, 4), c.durability);
    }
}

TEST_F(HelperStoreTest, StatCurvesUseWholeNumberStepsAndTheDistanceOfTheRange) {
    // Each curve below sees only its own options: power reads the one stage of option 0, weight
    // the three of option 4 and grip the one of option 3.
    Buy(0, 0, 1);
    Buy(0, 4, 3);
    Buy(0, 3, 1);
    // 200 div 3 = 66 per weight stage: three stages stop at 1202.
    EXPECT_EQ(Helper::CalculateWeight(0, 1400, 1200, 3), 1202.0f);
    // 10 div 3 = 3, over 4 stages: 0.75 a stage.
    EXPECT_EQ(Helper::CalculatePower(0, 100, 110, 4), 100.75f);
    // A range given downward still adds its distance.
    EXPECT_EQ(Helper::CalculatePower(0, 200, 100, 4), 208.25f);
    // The distance is 0.5, a quarter of it is 0.125, and it is added to the start even though the
    // range runs down: 1.3 + 0.125 = 1.425.
    EXPECT_EQ(Helper::CalculateGrip(0, 1.3f, 0.8f, 4), 1.425f);
}

TEST_F(HelperStoreTest, StatCurvesWithoutStagesGiveTheStartValue) {
    // Stages are bought on purpose, so the start value must come from the stage limit and not from
    // an empty purchase count. A limit of 0 would otherwise be a divisor.
    for (int option = 0; option < 6; ++option) Buy(1, option, 2);
    for (int maxStages : {0, -1, INT_MIN}) {
        SCOPED_TRACE(maxStages);
        EXPECT_EQ(Helper::CalculatePower(1, 100, 200, maxStages), 100.0f);
        EXPECT_EQ(Helper::CalculateGrip(1, 0.8f, 1.3f, maxStages), 0.8f);
        EXPECT_EQ(Helper::CalculateWeight(1, 1400, 1200, maxStages), 1400.0f);
        EXPECT_EQ(Helper::CalculateDurability(1, 50.0f, 100.0f, maxStages), 50.0f);
    }
}

// The stepped limits divide the distance of their range by maxStages + 1 and move by currentStage
// + 1 steps, so there is one step of movement before anything is bought. For 0.3 to 0.5 with one
// of three stages that is 0.3 + 0.2 / 4 * 2 = 0.4. The minimum versions subtract: 0.5 - 0.2 / 5 *
// 1 = 0.46.
TEST(Helper, SliderLimits) {
    const struct {
        const char* what;
        // The helpers take different arguments, so each row wraps its call in a lambda without
        // captures. These convert to one pointer type, and the range stays inside the row.
        float (*limit)(int currentStage, int maxStages);
        int currentStage, maxStages;
        float expected;
    } floats[] = {
        {"max 0.3..0.5",
         [](int s, int m) { return Helper::CalculateMaxStageValue(9, 0.3f, 0.5f, s, m); }, 1, 3,
         0.4f},
        {"max with nothing bought",
         [](int s, int m) { return Helper::CalculateMaxStageValue(9, 1.0f, 2.0f, s, m); }, 0, 3,
         1.25f},
        {"max with every stage bought",
         [](int s, int m) { return Helper::CalculateMaxStageValue(9, 1.0f, 2.0f, s, m); }, 3, 3,
         2.0f},
        {"max of a downward range",
         [](int s, int m) { return Helper::CalculateMaxStageValue(9, 2.0f, 1.0f, s, m); }, 1, 3,
         2.5f},
        {"min size", [](int s, int m) { return Helper::CalculateMinSize(9, 0.5f, 0.3f, s, m); }, 0,
         4, 0.46f},
        {"min size of an upward range",
         [](int s, int m) { return Helper::CalculateMinSize(9, 1.5f, 2.5f, s, m); }, 1, 3, 1.0f},
        {"min", [](int s, int m) { return Helper::CalculateMin(1.0f, 0.7f, s, m); }, 2, 3, 0.775f},
        {"min with no stages to buy",
         [](int s, int m) { return Helper::CalculateMin(1.0f, 0.6f, s, m); }, 0, 0, 0.6f},
    };
    for (const auto& c : floats)
        EXPECT_EQ(c.limit(c.currentStage, c.maxStages), c.expected) << c.what;

    const struct {
        const char* what;
        // The integer limits follow other rules. Spring force drops 1000 per step from its
        // truncated start, 35000 - 3 * 1000 = 32000, whatever the stage count. Damping moves by
        // its second argument per step: 100 - 5 * 3 = 85 for the minimum and 100 + 5 * 3 = 115 for
        // the maximum.
        int (*limit)(int currentStage, int maxStages);
        int currentStage, maxStages;
        int expected;
    } wholes[] = {
        // 17 - trunc(17 / 4 * 2) = 17 - trunc(8.5)
        {"rim size",
         [](int s, int m) { return Helper::CalculateRimSizeMin(0, 17.0f, 30.0f, s, m); }, 1, 3, 9},
        {"rim size, nothing bought",
         [](int s, int m) { return Helper::CalculateRimSizeMin(0, 17.0f, 30.0f, s, m); }, 0, 3, 13},
        {"rim size truncates its start",
         [](int s, int m) { return Helper::CalculateRimSizeMin(0, 17.9f, 30.0f, s, m); }, 0, 3, 13},
        {"spring force",
         [](int s, int m) { return Helper::CalculateSpringForceMin(0, 35000.9f, 1.0f, s, m); }, 2,
         4, 32000},
        {"spring force ignores the stage count",
         [](int s, int m) { return Helper::CalculateSpringForceMin(0, 35000.0f, 1.0f, s, m); }, 0,
         99, 34000},
        {"damping min", [](int s, int m) { return Helper::CalculateDampingMin(100, 5, s, m); }, 2,
         4, 85},
        {"damping max", [](int s, int m) { return Helper::CalculateDampingMax(100, 5, s, m); }, 2,
         4, 115},
        {"damping with nothing bought",
         [](int s, int m) { return Helper::CalculateDampingMax(-3, 4, s, m); }, 0, 4, 1},
    };
    for (const auto& c : wholes)
        EXPECT_EQ(c.limit(c.currentStage, c.maxStages), c.expected) << c.what;
}

// A stage count of -1 makes the divisor maxStages + 1 zero, so the limits return their start value
// instead of dividing.
TEST(Helper, SliderLimitsWithANegativeStageCountGiveTheStartValue) {
    EXPECT_EQ(Helper::CalculateMaxStageValue(0, 0.3f, 0.5f, 0, -1), 0.3f);
    EXPECT_EQ(Helper::CalculateMinSize(0, 0.5f, 0.3f, 0, -1), 0.5f);
    EXPECT_EQ(Helper::CalculateMin(1.0f, 0.7f, 0, -1), 1.0f);
    EXPECT_EQ(Helper::CalculateRimSizeMin(0, 17.0f, 30.0f, 0, -1), 17);
    // Converting NaN to an int is undefined in C++, so the helper has to catch it first; the
    // agreed result is 0.
    EXPECT_EQ(Helper::CalculateRimSizeMin(0, std::numeric_limits<float>::quiet_NaN(), 0, 0, 3), 0);
}

// The fields are minutes, seconds and hundredths. Minutes do not roll over into hours and may need
// three digits: 6000.25 seconds are 100 minutes, 0 seconds and 25 hundredths. As hundredths are
// cut, 59.999 stays at 00:59:99 and does not carry into the next minute.
TEST(Helper, FormatTimeInSingleFloats) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {
        {0.0f, "00:00:00"},
        {75.5f, "01:15:50"},
        {3600.0f, "60:00:00"},
        {6000.25f, "100:00:25"},
        // The float held for 61.1 is a little below it; hundredths are cut, not rounded.
        {61.1f, "01:01:09"},
        // 0.29f times 100 rounds to 29 in single precision (in double it would be 28.99...).
        {0.29f, "00:00:29"},
        {59.999f, "00:59:99"},
        {9.05f, "00:09:05"},
        {std::numeric_limits<float>::quiet_NaN(), "00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(Helper::FormatTime(c.seconds), c.text) << c.seconds;
}

// A name is replaced only if the whole of it matches, ignoring case. A second blank or a trailing
// "2" is enough to leave it as it was, and unmatched names come back with their letter case
// unchanged.
TEST(Helper, FilterAxleName) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"Trophy", "Champion"},
        {"TROPHY", "Champion"},
        {"SolidPro", "Solid Master"},
        {"Solid Pro", "Solid Master"},
        {"solid pro", "Solid Master"},
        {"Solid  Pro", "Solid  Pro"},
        {"Trophy 2", "Trophy 2"},
        {"Ibeam", "Ibeam"},
        {"Solid", "Solid"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Helper::FilterAxleName(c.name), c.shown) << c.name;
}

// The path depends on part name and category together. Bumper numbers are read as integers, so
// "03" becomes 3, while a missing or overflowing number becomes 0. Exhausts keep the digits as
// text, giving E03, or a bare E without any. Original parts take the lower-case vehicle name as a
// suffix. A part that no rule claims falls through to its own name in lower case.
TEST(Helper, ThumbnailRulesInOrder) {
    const struct {
        const char* part;
        const char* category;
        const char* path;
    } cases[] = {
        {"Front_Bumper_03", "Front Bumpers", "Front Bumpers/FB3"},
        {"Front_Bumper", "Front Bumpers", "Front Bumpers/FB0"},
        {"Front_Bumper_99999999999", "Front Bumpers", "Front Bumpers/FB0"},
        {"Original", "Front Bumpers", "Front Bumpers/original_hilux"},
        {"Exhaust_03", "Exhausts", "Exhausts/E03"},
        {"Exhaust", "Exhausts", "Exhausts/E"},
        {"Ex_Pipe_5", "Side Exhaust", "Exhausts/E5"},
        {"Exhaust_original", "Exhausts", "Exhausts/original_hilux"},
        {"Twin_Horns_1", "Horns", "Horns/H3"},
        {"Horn_2", "Horns", "Horns/H2"},
        {"original", "Fenders", "Fenders/original_hilux"},
        {"Fender_12", "Fenders", "Fenders/F12"},
        {"Bumper_original_2", "Rear Bumpers", "Rear Bumpers/original2_hilux"},
        {"Bumper_original", "Rear Bumpers", "Rear Bumpers/original_hilux"},
        {"Rear_Bumper_4", "Rear Bumpers", "Rear Bumpers/RB4"},
        {"Marker", "Side Lights", "none"},
        {"Empty", "Doors", "none"},
        {"Cage_For_Tarp", "Cages", "Cages/C7"},
        {"Tarp", "Bed", "Cages/C8"},
        {"Middle_Cage", "Cages", "Cages/C3"},
        {"Front_Cage", "Cages", "Cages/C4"},
        {"Rear_Cage", "Cages", "Cages/C5"},
        {"Complete_Cage", "Cages", "Cages/C6"},
        {"Protection", "Skid Plate", "Protection Plates/PP"},
        {"Truck_Light_Bar", "Roof", "Lights/L1"},
        {"LED_Lights_3", "Bar", "Lights/L2"},
        {"Headlights", "Roof Lights", "Lights/L3"},
        {"Police_Bar", "Roof", "Lights/L4"},
        {"Running_Board_1", "Running Boards", "Running Boards/RB1"},
        {"original", "Running Boards", "Running Boards/original_hilux"},
        {"Snorkel_2", "Snorkels", "Snorkels/S2"},
        {"Windowshield_Protection", "Glass", "Windshield Protection/WP"},
        {"Spare", "Spare Wheel", "sparewheel"},
        {"Door_2", "Doors", "Doors/D2"},
        {"Spoiler_original", "Spoilers", "Spoilers/original_hilux"},
        {"Wing_3", "Spoiler", "Spoilers/SP3"},
        {"Blower_2", "Supercharger", "Superchargers/SC2"},
        {"Trumpet_1", "Trumpets", "Trumpets/T"},
        {"Original", "Roof Light", "Lights/original_hilux"},
        {"Thing_007", "Misc", "thing_007"},
    };
    // The vehicle stays the same for the whole table, so a differing suffix can only come from the
    // part and category rules.
    for (const auto& c : cases)
        EXPECT_EQ(Helper::PartSpriteName(c.part, c.category, "Hilux"), c.path)
            << c.part << " in " << c.category;
}

// Pairs where a later rule would also match: the earlier one decides.
TEST(Helper, ThumbnailRulePrecedence) {
    // A row fixes the order of the rules it names, so moving a rule in the helper can change
    // thumbnails even if no condition is touched. "Winch_Cage_1" would turn from the winch picture
    // into a numbered cage if cages were tested first. The category can decide as well:
    // "Headlights" has a picture under roof lights but gives "none" under "Front Lights".
    const struct {
        const char* part;
        const char* category;
        const char* path;
        const char* why;
    } cases[] = {
        {"Empty_Winch", "Winch", "none", "empty before winch"},
        {"Winch_Cage_1", "Cages", "Winch/Winch", "winch before cages"},
        {"Tarp_Cage_2", "Cages", "Cages/C2", "numbered cages before the tarp cage"},
        {"Cage_1_For_Tarp", "Cages", "Cages/C1", "cage 1 before the tarp cage"},
        {"Tarp_Cage", "Cages", "tarp_cage", "a tarp with a cage is no plain tarp"},
        {"Exhaust_Bumper_2", "Front Bumpers", "Front Bumpers/FB2", "bumpers before exhausts"},
        {"Original_Horn", "Fenders", "Fenders/original_hilux", "fenders before horns"},
        {"Exhaust_Cage", "Cages", "exhaust_cage", "an exhaust with a cage is no exhaust"},
        {"Horns_2", "Horns", "Horns/H3", "horns before horn"},
        {"Air_Horn", "Trumpets", "Horns/H0", "horn before trumpets"},
        {"Protection_Snorkel_4", "Plate", "Protection Plates/PP", "plates before snorkels"},
        {"Headlights", "Front Lights", "none", "lights not on the roof give none"},
        {"Original", "Roof Lights", "Lights/original_hilux", "roof lights reach the last rule"},
        {"Windshield_Protection", "Lights", "Windshield Protection/WP", "windshield before lights"},
        {"Door_Spoiler_1", "Doors", "Doors/D1", "doors before spoilers"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Helper::PartSpriteName(c.part, c.category, "Hilux"), c.path) << c.why;
}

// The vehicle name is cut at its first bracket, stripped of outer blanks and lowered, while blanks
// inside it stay. "  Big Rig (Clone)(Clone)" therefore ends up as "big rig". The cut also removes
// a saved index behind the bracket, so a spawned copy shares the thumbnail of its model. Nothing
// in front of the bracket leaves the suffix empty.
TEST(Helper, ThumbnailModelNameStopsAtTheFirstBracket) {
    const struct {
        const char* vehicle;
        const char* path;
    } cases[] = {
        {"Hilux", "Fenders/original_hilux"},
        {"Hilux(Clone)_savedindex-3", "Fenders/original_hilux"},
        {"  Big Rig (Clone)(Clone)", "Fenders/original_big rig"},
        {"(Clone)", "Fenders/original_"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Helper::PartSpriteName("original", "Fenders", c.vehicle), c.path) << c.vehicle;
}

}  // namespace
