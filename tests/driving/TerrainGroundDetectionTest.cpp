// The terrain's ground table reaching the drive's ground detection: what each entry writes, and
// when the copy is done.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/GamePlayData.h"
#include "driving/GroundDetectionTerrain.h"
#include "driving/TerrainGroundDetection.h"
#include "platform/engine.h"
#include "platform/vehicle_physics.h"
#include "tests/engine/EngineFixture.h"

using engine::Engine;
using engine::GameObject;
using engine::GroundEntity;

namespace {

using Indices = std::vector<int>;

// The fixture sets up a detection with three entities, each with two free slots, and a copier that
// writes into it. Some tests hand entries straight to Setup; the others write a small terrain
// scene to a temporary folder, load it beside the drive and step the engine until the copier finds
// it. Results are read back from the detection's table through Of.
class TerrainGroundDetectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        // The folder carries the test's name, so tests running at the same time do not overwrite
        // each other's scenes.
        dir = std::filesystem::temp_directory_path() /
              ("offroad-ground-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
        GameObject* go = GameObject::Create("GroundDetection");
        detection = go->AddComponent<engine::GroundDetection>();
        detection->groundEntities = {{"Default", {-1, -1}, "Default"},
                                     {"Mud", {-1, -1}, "Mud"},
                                     {"Water", {-1, -1}, "Water"}};
        GameObject* manager = GameObject::Create("TerrainGroundDetection");
        copier = manager->AddComponent<TerrainGroundDetection>();
        copier->levelManager = detection;
    }
    void TearDown() override {
        // The engine lets go of the loaded scenes before their files are deleted.
        Engine::Reset();
        std::filesystem::remove_all(dir);
    }
    // The comparison is exact in letter case and the first match wins, although the copier ignores
    // case. An unknown name gives an empty list, which differs from two free slots.
    Indices Of(const std::string& entity) const {
        for (const GroundEntity& e : detection->groundEntities)
            if (e.name == entity) return e.terrainTextureIndices;
        return {};
    }
    // A terrain scene loaded beside the drive, from its root objects' data.
    void LoadTerrain(const std::string& name, const std::string& roots) {
        const auto file = dir / (name + ".json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the load reads it.
        std::ofstream(file) << R"({"objects": [)" + roots + "]}";
        engine::SceneManager::LoadSceneFile(file.string(), engine::LoadSceneMode::Additive);
    }
    std::filesystem::path dir;
    engine::GroundDetection* detection = nullptr;
    TerrainGroundDetection* copier = nullptr;
};

TEST_F(TerrainGroundDetectionTest, EachEntryWritesTheFirstFreeIndexThenTheSecond) {
    struct Case {
        const char* what;
        Indices start;
        std::vector<GroundType> entries;
        Indices expected;
    };
    // In the second case 3 takes the first slot, 5 the second, and 7 finds no free first slot and
    // overwrites the second: {3, 7}. In the third case 4 already holds the first slot, so 3 goes
    // to the second.
    const Case cases[] = {
        {"two entries, letter case aside", {-1, -1}, {{3, "Mud"}, {5, "mud"}}, {3, 5}},
        {"the second holds the last", {-1, -1}, {{3, "Mud"}, {5, "mud"}, {7, "MUD"}}, {3, 7}},
        {"a first index set by the scene", {4, -1}, {{3, "Mud"}}, {4, 3}},
        {"an entry naming no entity", {-1, -1}, {{3, "Snow"}}, {-1, -1}},
        {"three indices: the third stays", {-1, -1, 9}, {{3, "Mud"}, {5, "Mud"}}, {3, 5, 9}},
    };
    for (const Case& c : cases) {
        // Entry 1 is "Mud". Its slots are set anew for each case, so no case builds on the one
        // before; Water is never named and shows that other entities stay untouched.
        detection->groundEntities[1].terrainTextureIndices = c.start;
        copier->Setup(c.entries);
        EXPECT_EQ(Of("Mud"), c.expected) << c.what;
        EXPECT_EQ(Of("Water"), (Indices{-1, -1})) << c.what;
    }
}

TEST_F(TerrainGroundDetectionTest, AnEntityWithFewerThanTwoIndicesIsLeftAndSaidSo) {
    // These become entries 3 and 4, behind a proper "Mud" at 1. All three match the name, so the
    // error count of two means one message per entity that is too short.
    detection->groundEntities.push_back({"mud", {-1}, "Mud"});
    detection->groundEntities.push_back({"Mud", {}, "Mud"});
    testing_support::LogCapture log;
    copier->Setup({{3, "Mud"}});
    EXPECT_EQ(Of("Mud"), (Indices{3, -1})) << "the entity that can take it still does";
    EXPECT_EQ(detection->groundEntities[3].terrainTextureIndices, (Indices{-1}));
    EXPECT_EQ(detection->groundEntities[4].terrainTextureIndices, Indices{});
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[0].find("fewer than two"), std::string::npos) << log.errors[0];
}

TEST_F(TerrainGroundDetectionTest, TheCopyWaitsForTheTerrainSceneAndIsMadeOnce) {
    Engine::Step();
    Engine::Step();
    EXPECT_FALSE(copier->groundSet) << "no terrain yet";
    LoadTerrain("Terrain1", R"({"name": "Directional Light"},
        {"name": "GroundTypes", "components": [{"type": "GroundDetectionTerrain", "ground": [
            {"index": 0, "name": "Default"}, {"index": 3, "name": "Mud"},
            {"index": 4, "name": "Water"}]}]})");
    Engine::Step();  // the load completes at the start of this frame
    EXPECT_TRUE(copier->groundSet);
    EXPECT_EQ(Of("Mud"), (Indices{3, -1}));
    EXPECT_EQ(Of("Water"), (Indices{4, -1}));
    EXPECT_EQ(Of("Default"), (Indices{0, -1}));
    EXPECT_EQ(copier->otherSceneObjects.size(), 2u);
    // A second copy would show: the first slot is taken, so 3 would go into the free second one
    // and give {3, 3}.
    Engine::Step();
    EXPECT_EQ(Of("Mud"), (Indices{3, -1})) << "copied once, not every frame";
}

TEST_F(TerrainGroundDetectionTest, TheTerrainNumberNamesTheSceneAndOneWithoutGroundTypesEndsIt) {
    GamePlayData::current.terrain = 1;
    EXPECT_EQ(TerrainGroundDetection::GetTerrainScene(), "Terrain2");
    // This scene does have a mud entry, so if the copier took any loaded terrain, Mud would
    // change.
    LoadTerrain("Terrain1", R"({"name": "GroundTypes", "components": [
        {"type": "GroundDetectionTerrain", "ground": [{"index": 3, "name": "Mud"}]}]})");
    Engine::Step();
    EXPECT_FALSE(copier->groundSet) << "another world's terrain";
    LoadTerrain("Terrain2", R"({"name": "Map", "active": false}, {"name": "Hills"})");
    Engine::Step();
    // A terrain without the table also ends the wait; the slots stay free.
    EXPECT_TRUE(copier->groundSet);
    EXPECT_EQ(Of("Mud"), (Indices{-1, -1}));
}

}  // namespace
