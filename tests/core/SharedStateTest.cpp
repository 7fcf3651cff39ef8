/*
 * Checks the state that outlives a scene, held in Data::current and GamePlayData::current, and the
 * stock figures that DefaultData components take from a scene file. The first tests compare the
 * start values with those after an engine reset and after a scene load, where the vehicle pick is
 * cleared and the other values tested stay. A small behaviour then makes a pick during start to
 * show that the clearing comes before it. The last two tests load the same stock_models scene,
 * read its defaults field by field and run them through Helper's calculations with every upgrade
 * bought.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Data.h"
#include "core/DefaultData.h"
#include "core/GamePlayData.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"

using engine::Engine;
using engine::GameObject;
using engine::Scene;

namespace {

// Both shared objects are static, so what one test writes would reach the next. Resetting before
// and after each test keeps that from happening, whatever order the tests run in.
class SharedStateTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::Reset(); }
    void TearDown() override { Engine::Reset(); }

    static Scene* LoadStockModels() {
        // The scene is loaded by file path but looked up by its bare name. The step between the
        // two runs the frame that completes the load, so the lookup comes after it.
        engine::SceneManager::LoadSceneFile(std::string(OFFROAD_FIXTURES_DIR) +
                                            "/scenes/stock_models.json");
        Engine::Step();
        return engine::SceneManager::GetSceneByName("stock_models");
    }
};

// The starting values of the shared state, as the game's rules give them.
void ExpectNoChoice(const Data::State& data, const GamePlayData& play) {
    // Here -1 stands for no pick, while the vehicle in GamePlayData starts at 0, so the two start
    // values are not interchangeable.
    EXPECT_EQ(data.selectedVehicle, -1);
    EXPECT_EQ(data.gameLanguage, Language::English);
    EXPECT_EQ(play.mode, GameMode::FreeRoam);
    EXPECT_EQ(play.terrain, 0);
    EXPECT_EQ(play.dayNight, 0);
    EXPECT_EQ(play.vehicle, 0);
    EXPECT_EQ(play.privateRoomName, "");
    EXPECT_EQ(play.level, 0);
    // This fits the career button tests, where going on from level 8 gives level 9 and going on
    // from 9 leads to the garage.
    EXPECT_EQ(play.maxLevels, 9);
}

// A new process's state is a default-constructed one, so its values are these.
TEST_F(SharedStateTest, ANewProcessStartsWithNoChoice) {
    // Fresh temporaries are checked instead of the current objects, so nothing that ran earlier in
    // the process can affect the result.
    ExpectNoChoice(Data::State{}, GamePlayData{});
}

TEST_F(SharedStateTest, AnEngineResetStartsTheChoiceAfresh) {
    // Each value differs from its start value, such as 3 levels against 9, so a field the reset
    // passed over would fail. A new field needs a line here and one in ExpectNoChoice.
    Data::current.selectedVehicle = 3;
    Data::current.gameLanguage = Language::Portuguese;
    GamePlayData::current.mode = GameMode::Career;
    GamePlayData::current.terrain = 2;
    GamePlayData::current.dayNight = 1;
    GamePlayData::current.vehicle = 5;
    GamePlayData::current.privateRoomName = "room";
    GamePlayData::current.level = 7;
    GamePlayData::current.maxLevels = 3;
    Engine::Reset();
    ExpectNoChoice(Data::current, GamePlayData::current);
}

TEST_F(SharedStateTest, ADataComponentClearsTheChoiceWhenCreatedAndTheRestCrossesLoads) {
    Data::current.selectedVehicle = 3;
    Data::current.gameLanguage = Language::Portuguese;
    GamePlayData::current.mode = GameMode::Career;
    GamePlayData::current.level = 2;
    ASSERT_NE(LoadStockModels(), nullptr);
    // Of the four values set before the load, only the pick goes back, from 3 to -1. The language,
    // mode and level must come through unchanged.
    EXPECT_EQ(Data::current.selectedVehicle, -1);
    EXPECT_EQ(Data::current.gameLanguage, Language::Portuguese);
    EXPECT_EQ(GamePlayData::current.mode, GameMode::Career);
    EXPECT_EQ(GamePlayData::current.level, 2);
}

}  // namespace

// Picks a slot as soon as it is enabled, the way the garage row does on the page shown at start.
class PicksSlotWhenEnabled : public engine::Behaviour {
public:
    void OnEnable() override { Data::current.selectedVehicle = 2; }
};

// The class has no fields of its own, so the body stays empty.
ENGINE_REFLECT(PicksSlotWhenEnabled, engine::Behaviour) {}

namespace {

// The clearing comes first: the choice made after it in the same start stands through the
// frames that follow.
TEST_F(SharedStateTest, ADataComponentNeverUndoesAChoiceMadeAfterItInTheSameStart) {
    // Starting from 5 makes the -1 below proof of a clearing and not of a value that was there
    // already.
    Data::current.selectedVehicle = 5;
    GameObject::Create("Manager")->AddComponent<Data>();
    // No frame has run since the component was added, so the clearing must happen inside
    // AddComponent. Moved to a later start step, it would wipe the pick made by the next object.
    EXPECT_EQ(Data::current.selectedVehicle, -1);
    GameObject::Create("Row")->AddComponent<PicksSlotWhenEnabled>();
    // Three frames give the Data component's later callbacks their chance to overwrite the 2.
    Engine::Steps(3);
    EXPECT_EQ(Data::current.selectedVehicle, 2);
}

TEST_F(SharedStateTest, StockDataFallsBackToTheDefaultsForWhatAModelLeavesOut) {
    Scene* scene = LoadStockModels();
    ASSERT_NE(scene, nullptr);
    const DefaultData* plain = scene->Find("Plain")->GetComponent<DefaultData>();
    const DefaultData* tuned = scene->Find("Tuned")->GetComponent<DefaultData>();
    ASSERT_TRUE(plain && tuned);

    // One row per field. The reader turns the value into text, so strings, whole numbers and
    // floats share one table. std::to_string writes a float with six decimals, which rounds its
    // storage error away: 1.3f reads as 1.300000.
    struct Field {
        const char* name;
        std::string (*read)(const DefaultData&);
        std::string plain;  // a model that sets nothing
        std::string tuned;  // a model that sets some fields
    };
    // Quotes make an empty colour visible in a failure message.
    auto text = [](const std::string& s) { return "\"" + s + "\""; };
    // Tuned differs from Plain in seven rows: body colour, front rims, rear tires, rear steering,
    // default power, maximum grip and maximum weight. The equal rows show that setting one field
    // leaves its neighbours at their defaults, as with front rims 2 beside rear rims 0. The
    // maximum weight, 1200, lies below the default of 1400 because upgrades make a vehicle
    // lighter.
    const Field fields[] = {
        {"defaultBodyColor", [](const DefaultData& d) { return d.defaultBodyColor; }, "",
         "#112233"},
        {"defaultLightsColor", [](const DefaultData& d) { return d.defaultLightsColor; }, "#FFFFFF",
         "#FFFFFF"},
        {"frontRims", [](const DefaultData& d) { return std::to_string(d.frontRims); }, "0", "2"},
        {"rearRims", [](const DefaultData& d) { return std::to_string(d.rearRims); }, "0", "0"},
        {"frontRimsColor", [](const DefaultData& d) { return d.frontRimsColor; }, "#FFFFFF",
         "#FFFFFF"},
        {"rearRimsColor", [](const DefaultData& d) { return d.rearRimsColor; }, "#FFFFFF",
         "#FFFFFF"},
        {"frontTires", [](const DefaultData& d) { return std::to_string(d.frontTires); }, "0", "0"},
        {"rearTires", [](const DefaultData& d) { return std::to_string(d.rearTires); }, "0", "3"},
        {"wrap", [](const DefaultData& d) { return std::to_string(d.wrap); }, "0", "0"},
        {"defaultWrapColor", [](const DefaultData& d) { return d.defaultWrapColor; }, "#FFFFFF",
         "#FFFFFF"},
        {"defaultRearSteering",
         [](const DefaultData& d) { return std::to_string(d.defaultRearSteering); }, "0.000000",
         "0.500000"},
        {"defaultPower", [](const DefaultData& d) { return std::to_string(d.defaultPower); }, "100",
         "150"},
        {"maxPower", [](const DefaultData& d) { return std::to_string(d.maxPower); }, "200", "200"},
        {"defaultGrip", [](const DefaultData& d) { return std::to_string(d.defaultGrip); },
         "0.800000", "0.800000"},
        {"maxGrip", [](const DefaultData& d) { return std::to_string(d.maxGrip); }, "1.300000",
         "1.600000"},
        {"defaultWeight", [](const DefaultData& d) { return std::to_string(d.defaultWeight); },
         "1400", "1400"},
        {"maxWeight", [](const DefaultData& d) { return std::to_string(d.maxWeight); }, "1200",
         "1000"},
        {"defaultDurability",
         [](const DefaultData& d) { return std::to_string(d.defaultDurability); }, "50", "50"},
        {"maxDurability", [](const DefaultData& d) { return std::to_string(d.maxDurability); },
         "100", "100"},
    };
    for (const Field& f : fields) {
        EXPECT_EQ(text(f.read(*plain)), text(f.plain)) << "Plain." << f.name;
        EXPECT_EQ(text(f.read(*tuned)), text(f.tuned)) << "Tuned." << f.name;
    }
}

// A model that sets nothing, with every stage bought: power stops at 199, mass at 1200.
TEST_F(SharedStateTest, StockRangesThroughTheStatCurves) {
    // The purchases below are written to memory only. The test owns the store, and PlayerPrefs is
    // given a plain pointer to it.
    auto store = engine::PreferencesStore::OpenInMemory();
    engine::PlayerPrefs::Use(store.get());
    Scene* scene = LoadStockModels();
    ASSERT_NE(scene, nullptr);
    const DefaultData* d = scene->Find("Plain")->GetComponent<DefaultData>();
    ASSERT_NE(d, nullptr);
    // The setter takes no stage number, so each of the five options gets four identical calls, 20
    // in all. They use the same first argument, 0, as the calculations below.
    for (int option = 0; option < 5; ++option)
        for (int stage = 0; stage < 4; ++stage) SaveSystem::OwnedVehiclePowerStageSet(0, option);
    // Power ends one short of its maximum of 200, while weight comes down from 1400 to exactly its
    // maximum figure and grip reaches its own. The comparisons are exact, so a change in the order
    // of the float arithmetic can fail them.
    EXPECT_EQ(Helper::CalculatePower(0, d->defaultPower, d->maxPower, 4), 199.0f);
    EXPECT_EQ(Helper::CalculateWeight(0, d->defaultWeight, d->maxWeight, 4), 1200.0f);
    EXPECT_EQ(Helper::CalculateGrip(0, d->defaultGrip, d->maxGrip, 4), d->maxGrip);
    engine::PlayerPrefs::Use(nullptr);
}

}  // namespace
