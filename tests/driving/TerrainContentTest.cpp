// The game's terrain scenes: what the drive finds in them, the spawn pad, and the ground types
// of the mud and water areas once a terrain's table is copied into the drive's ground detection.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/GamePlayData.h"
#include "driving/Checkpoint.h"
#include "driving/GroundDetectionTerrain.h"
#include "driving/LevelController.h"
#include "driving/TerrainGroundDetection.h"
#include "driving/VehicleSpawner.h"
#include "driving/modes/CareerLevelController.h"
#include "driving/modes/CareerLevels.h"
#include "driving/modes/CheckpointCareer.h"
#include "driving/modes/Crate.h"
#include "driving/modes/Crates.h"
#include "garage/ShowLocked.h"
#include "platform/deform.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"
#include "tests/content/ContentFixture.h"
#include "vehicle/TerrainDeformation.h"

using content_testing::ContentTest;
using engine::GameObject;
using engine::Vector3;

namespace {

// The terrain scenes of the build list: "Terrain" and a number.
std::vector<std::string> TerrainScenes() {
    std::vector<std::string> out;
    // The prefix has seven letters, so the size check drops a bare "Terrain" and the search from
    // position 7 accepts digits alone: "Terrain12" is taken, "Terrain2b" is not. The order of the
    // build list is kept.
    for (const std::string& scene : content_testing::BuildList())
        if (scene.size() > 7 && scene.starts_with("Terrain") &&
            scene.find_first_not_of("0123456789", 7) == std::string::npos)
            out.push_back(scene);
    return out;
}

// Filled during static initialization, before a fixture is set up, so reading the build list must
// not depend on a running test. The tests below take both the scene names and the world numbers
// from it.
const std::vector<std::string> kTerrains = TerrainScenes();

// Down probes the ground under a point, and GroundTable sets up the drive's side of the ground
// lookup for a terrain that is already loaded. The tests load the shipped scenes themselves, so
// they check content as much as code.
class TerrainContentTest : public ContentTest {
protected:
    // The ray starts at height 200 and is 400 long, so it finds ground between 200 and -200. A
    // miss is recorded with its coordinates but does not stop the test, because a fatal assertion
    // cannot be used in a function that returns a value; the caller then gets a hit without a
    // collider.
    static engine::RaycastHit Down(float x, float z) {
        engine::RaycastHit hit;
        EXPECT_TRUE(engine::Physics::Raycast({x, 200.0f, z}, {0, -1, 0}, hit, 400.0f))
            << x << ", " << z;
        return hit;
    }
    // The drive's ground table, filled from the loaded terrain's "GroundTypes".
    static engine::GroundDetection* GroundTable(int terrain) {
        GameObject* go = GameObject::Create("GroundDetection");
        auto* detection = go->AddComponent<engine::GroundDetection>();
        // Each entity starts with two texture slots at -1, which the copier takes as free. Without
        // these slots it would have nowhere to write the terrain's indices.
        detection->groundEntities = {{"Default", {-1, -1}, "Default"},
                                     {"Mud", {-1, -1}, "Mud"},
                                     {"Water", {-1, -1}, "Water"}};
        // The copier finds its scene by this number, so it has to be set before the frame runs.
        // One frame is enough because the terrain was loaded earlier.
        GamePlayData::current.terrain = terrain;
        auto* copier = go->AddComponent<TerrainGroundDetection>();
        copier->levelManager = detection;
        engine::Engine::Step();
        EXPECT_TRUE(copier->groundSet);
        return detection;
    }
};

TEST_F(TerrainContentTest, EachTerrainLoadsWithTheRootsTheDriveLooksUp) {
    for (const std::string& name : kTerrains) {
        SCOPED_TRACE(name);
        // The capture has to exist before Load, or errors logged while the scene is read would be
        // missed.
        testing_support::LogCapture log;
        engine::Scene* scene = Load(name);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(log.errors, std::vector<std::string>{});
        GameObject* light = scene->Find("Directional Light");
        // Pointers are checked with ASSERT before they are used. A failure ends the whole test, so
        // the terrains after the failing one are not looked at; the trace names the one that
        // failed.
        ASSERT_NE(light, nullptr);
        ASSERT_NE(light->GetComponent<engine::Light>(), nullptr);
        EXPECT_EQ(light->GetComponent<engine::Light>()->type, engine::LightType::Directional);
        ASSERT_NE(scene->Find("Map"), nullptr);
        EXPECT_FALSE(scene->Find("Map")->activeSelf());
        ASSERT_NE(scene->Find("GroundTypes"), nullptr);
        ASSERT_NE(scene->Find("GroundTypes")->GetComponent<GroundDetectionTerrain>(), nullptr);
        GameObject* mud = scene->Find("Mud Area");
        ASSERT_NE(mud, nullptr);
        EXPECT_NE(mud->GetComponent<engine::GroundDeformer>(), nullptr);
        ASSERT_GE(mud->transform()->childCount(), 1);
        // The tag matters beyond this test: the ground type test below tells deformable ground by
        // it.
        for (int i = 0; i < mud->transform()->childCount(); ++i)
            EXPECT_EQ(mud->transform()->GetChild(i)->gameObject()->tag, "Mud");
        EXPECT_NE(engine::RenderSettings::skybox(), nullptr) << "the scene's own sky";
        // A kilometre of ground to drive on.
        for (auto [x, z] : {std::pair{480.0f, 480.0f}, {-480.0f, 300.0f}, {200.0f, -470.0f}})
            EXPECT_EQ(Down(x, z).gameObject(), scene->Find("Terrain"));
    }
}

// Every world the garage offers is a terrain scene of the build list with a spawn point in the
// drive; a tile past the terrains would drop the vehicle into empty space.
TEST_F(TerrainContentTest, EveryWorldTileHasItsTerrainAndItsSpawnPoint) {
    // A set, because several tiles may name the same world and each world needs checking once.
    std::set<int> worlds;
    engine::Scene* garage = Load("Garage", 0);
    ASSERT_NE(garage, nullptr);
    content_testing::ForEachComponent(garage, [&](const engine::Component& c, const std::string&) {
        // The walk visits components of all types; the cast picks out the tiles and skips the
        // rest.
        if (const auto* tile = dynamic_cast<const ShowLocked*>(&c))
            worlds.insert(tile->terrainNumber);
    });
    ASSERT_GE(worlds.size(), 3u);
    engine::Scene* game = Load("Game", 0);
    ASSERT_NE(game, nullptr);
    const auto* spawner =
        dynamic_cast<const VehicleSpawner*>(content_testing::Find(game, "VehicleSpawner"));
    ASSERT_NE(spawner, nullptr);
    for (int world : worlds) {
        SCOPED_TRACE(world);
        // The tile's number counts from zero: world 0 needs "Terrain1" and entry 0 of
        // spawningPosition.
        const std::string scene = "Terrain" + std::to_string(world + 1);
        EXPECT_NE(std::find(kTerrains.begin(), kTerrains.end(), scene), kTerrains.end())
            << scene << " is not in the build list";
        // The size is asserted first, since the next line indexes the list with the world number.
        // An entry that exists but is unset fails there.
        ASSERT_LT(world, static_cast<int>(spawner->spawningPosition.size()));
        EXPECT_TRUE(spawner->spawningPosition[static_cast<size_t>(world)]);
    }
}

bool Trigger(const GameObject* go) {
    // A missing box and a solid box both give false, so one expectation at the caller covers the
    // two.
    const auto* box = go->GetComponent<engine::BoxCollider>();
    return box && box->isTrigger;
}

TEST_F(TerrainContentTest, EachTerrainHasARewardedChallengeCourseAndEnoughCrateSpots) {
    for (const std::string& name : kTerrains) {
        SCOPED_TRACE(name);
        engine::Scene* scene = Load(name);
        GameObject* challenges = scene->Find("Challenges");
        ASSERT_NE(challenges, nullptr);
        ASSERT_GE(challenges->transform()->childCount(), 1);
        // Every child of the holder has to be a complete course; a child without a LevelController
        // ends the test.
        for (int c = 0; c < challenges->transform()->childCount(); ++c) {
            GameObject* marker = challenges->transform()->GetChild(c)->gameObject();
            const auto* course = marker->GetComponent<LevelController>();
            ASSERT_NE(course, nullptr);
            EXPECT_TRUE(Trigger(marker));
            EXPECT_NE(marker->GetComponent<engine::MeshRenderer>(), nullptr);
            ASSERT_GE(course->checkpoints.size(), 3u);
            for (const auto& gate : course->checkpoints) {
                EXPECT_TRUE(Trigger(gate->gameObject()));
                EXPECT_NE(gate->GetComponent<engine::Renderer>(), nullptr);
                ASSERT_NE(gate->GetComponent<Checkpoint>(), nullptr);
                // The link must lead back to the course that lists the gate. A gate copied from
                // another course and still tied to that one fails here.
                EXPECT_EQ(gate->GetComponent<Checkpoint>()->LevelController.Get(), course);
            }
            const RewardTiers& r = course->rewards;
            EXPECT_GT(r.time1, 0.0f);
            // Three tiers with three rewards each make nine checks per course, so no tier may
            // leave out money, gold or xp.
            for (const RewardTier& tier : {r.tier1, r.tier2, r.tier3})
                for (int reward : {tier.money, tier.gold, tier.xp}) EXPECT_GT(reward, 0);
            // Only money has to fall strictly from the first tier to the third; equal amounts
            // fail. Gold and xp need only be positive.
            EXPECT_GT(r.tier1.money, r.tier2.money);
            EXPECT_GT(r.tier2.money, r.tier3.money);
        }
        GameObject* holder = scene->Find("Crates");
        ASSERT_NE(holder, nullptr);
        const auto* crates = holder->GetComponent<Crates>();
        ASSERT_NE(crates, nullptr);
        // The holder's children are the places for crates, so there must be at least as many as
        // maxCrates: with a limit of 5, five children pass and four fail.
        EXPECT_GE(holder->transform()->childCount(), crates->maxCrates);
        ASSERT_TRUE(crates->cratePrefab);
        EXPECT_NE(crates->cratePrefab->GetComponent<Crate>(), nullptr);
        // The crate has to be a trigger in the prefab itself, as the scene holds places and not
        // crates.
        EXPECT_TRUE(Trigger(crates->cratePrefab.Get()));
        EXPECT_NE(crates->cratePrefab->GetComponent<engine::MeshFilter>(), nullptr);
    }
}

TEST_F(TerrainContentTest, TheSpawnPadIsFlatGroundAtHeightZero) {
    for (const std::string& name : kTerrains) {
        SCOPED_TRACE(name);
        Load(name);
        // Steps of 5 from -15 to 15 give seven values on each axis, 49 points in all. These values
        // are exact as floats, so the last step really reaches 15.
        for (float x = -15.0f; x <= 15.0f; x += 5.0f)
            for (float z = -15.0f; z <= 15.0f; z += 5.0f) {
                const engine::RaycastHit hit = Down(x, z);
                // The drive test below places its vehicles at a fixed height of 0.6 and relies on
                // the pad lying at zero.
                EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f) << x << ", " << z;
                // The y of a unit normal is the cosine of the slope, so 0.999 allows about 2.6
                // degrees.
                EXPECT_GT(hit.normal.y, 0.999f) << x << ", " << z;
            }
    }
}

TEST_F(TerrainContentTest, TheMudAndWaterAreasGiveTheirPresetsOnceTheGroundTypesAreCopied) {
    struct Spot {
        float x, z;
        const char* preset;
        bool deformable;  // on mud ground under a deformer
    };
    // The list walks along z from the pad through the mud (26 to 49.5), a dry gap at 58, the water
    // (66 to 89.5) and out again at 120. The point at x -30 checks that the areas end at the side.
    const Spot spots[] = {{0.0f, 0.0f, "Default", false},   {0.0f, 26.0f, "Mud", true},
                          {-11.5f, 37.0f, "Mud", true},     {6.0f, 49.5f, "Mud", true},
                          {11.0f, 30.0f, "Mud", true},      {0.0f, 66.0f, "Water", false},
                          {-11.5f, 77.0f, "Water", false},  {11.5f, 89.5f, "Water", false},
                          {0.0f, 58.0f, "Default", false},  {0.0f, 120.0f, "Default", false},
                          {-30.0f, 40.0f, "Default", false}};
    std::vector<std::vector<int>> tables;
    for (int terrain = 0; terrain < static_cast<int>(kTerrains.size()); ++terrain) {
        SCOPED_TRACE(kTerrains[terrain]);
        Load(kTerrains[terrain]);
        // The world number comes from the scene's name, not from the loop's index, because the
        // build list need not be in numerical order: "Terrain3" gives 3 and so world 2.
        engine::GroundDetection* detection =
            GroundTable(std::stoi(kTerrains[terrain].substr(7)) - 1);
        for (const Spot& s : spots) {
            const engine::RaycastHit hit = Down(s.x, s.z);
            EXPECT_EQ(detection->GetPresetAt(hit.collider.Get(), hit.point).name, s.preset)
                << s.x << ", " << s.z;
            GameObject* ground = hit.gameObject();
            ASSERT_NE(ground, nullptr);
            // This compares both ways: mud ground without the tag fails, and so does a tagged
            // object under a Default or Water spot.
            EXPECT_EQ(ground->tag == "Mud", s.deformable) << s.x << ", " << s.z;
            if (s.deformable) {
                // The deformer sits on the parent, "Mud Area", while the ray hits one of its child
                // tiles, so the lookup goes one level up.
                engine::Transform* parent = ground->transform()->parent();
                ASSERT_NE(parent, nullptr);
                EXPECT_NE(parent->gameObject()->GetComponent<engine::GroundDeformer>(), nullptr);
            }
            // Flat enough to cross at walking pace.
            EXPECT_GT(hit.normal.y, 0.99f) << s.x << ", " << s.z;
        }
        // The slots of all entities are joined in table order, free ones included. Indices 0, 3
        // and 4 for Default, Mud and Water would give 0, -1, 3, -1, 4, -1.
        std::vector<int> indices;
        for (const auto& e : detection->groundEntities)
            indices.insert(indices.end(), e.terrainTextureIndices.begin(),
                           e.terrainTextureIndices.end());
        tables.push_back(indices);
    }
    // Each pair is compared once. Equal tables would mean that a table left over from another
    // terrain could pass unnoticed in the checks above; two tables that were never filled are
    // equal too and fail here.
    for (size_t a = 0; a < tables.size(); ++a)
        for (size_t b = a + 1; b < tables.size(); ++b)
            EXPECT_NE(tables[a], tables[b])
                << kTerrains[a] << " and " << kTerrains[b] << " number their textures one way";
}

TEST_F(TerrainContentTest, WithoutTheCopyTheMudAndWaterAreNotTold) {
    Load("Terrain1");
    GameObject* go = GameObject::Create("GroundDetection");
    auto* detection = go->AddComponent<engine::GroundDetection>();
    // The entities are there but their slots are still free, and no copier runs. The result is
    // "Default" although the table has no entity of that name, so it is the detection's own
    // fallback.
    detection->groundEntities = {{"Mud", {-1, -1}, "Mud"}, {"Water", {-1, -1}, "Water"}};
    for (auto [x, z] : {std::pair{0.0f, 30.0f}, {0.0f, 80.0f}}) {
        const engine::RaycastHit hit = Down(x, z);
        EXPECT_EQ(detection->GetPresetAt(hit.collider.Get(), hit.point).name, "Default");
    }
}

// Every content model, put on the spawn pad the way a drive puts it there, crosses the mud and
// the water at walking pace and dents the mud on its way with its own TerrainDeformation.
TEST_F(TerrainContentTest, EveryModelDrivesFromThePadThroughTheMudAndTheWater) {
    const char* const models[] = {"Pickup",      "Suv",       "Quad",   "SideBySide",
                                  "RockCrawler", "MuscleCar", "Hauler", "Expedition"};
    for (const char* model : models) {
        SCOPED_TRACE(model);
        // Each model gets a reset engine and loads the terrain again, so the vehicle before it is
        // no longer on the course.
        engine::Engine::Reset();
        engine::Scene* scene = Load("Terrain1");
        ASSERT_NE(scene, nullptr);
        engine::Instantiate(engine::Resources::LoadPrefab("Vehicles/VehicleScene"));
        // The pad is at height zero, so the vehicle starts 0.6 above the ground and settles in the
        // first frames.
        GameObject* vehicle =
            engine::Instantiate(engine::Resources::LoadPrefab(std::string("MainVehicles/") + model),
                                Vector3{0.0f, 0.6f, 0.0f}, engine::Quaternion::identity());
        ASSERT_NE(vehicle, nullptr);
        vehicle->SetActive(true);
        ASSERT_NE(vehicle->GetComponent<TerrainDeformation>(), nullptr) << "the model dents";
        auto* vc = vehicle->GetComponent<engine::VehicleController>();
        ASSERT_NE(vc, nullptr);
        // World 0 is "Terrain1". Without this table the wheels could not report Mud or Water; the
        // call also runs one frame, so the vehicle has already moved a little when the loop
        // starts.
        GroundTable(0);
        float furthest = 0.0f;
        bool upright = true, inMud = false, inWater = false;
        int frames = 0;
        // The run ends past z 95, beyond the last water spot at 89.5, or after 7200 frames, so a
        // stuck vehicle fails the test and does not hang it.
        for (; frames < 60 * 120 && vehicle->transform()->position().z < 95.0f; ++frames) {
            // A simple speed hold: throttle 0.6 below a speed of 2, none from 2 upwards. There is
            // no steering, which is why the sideways drift is checked at the end.
            vc->input.vertical = vc->speed() < 2.0f ? 0.6f : 0.0f;
            engine::Engine::Step();
            furthest = std::max(furthest, vehicle->transform()->position().z);
            // Once false it stays false, so a vehicle that tips over and rights itself still
            // fails. An up.y of 0.8 is a lean of about 37 degrees.
            upright = upright && vehicle->transform()->up().y > 0.8f;
            for (const auto& wheel : vc->wheels) {
                const std::string& preset = wheel->activeFrictionPreset().name;
                // One wheel in one frame is enough to set these, and they are never cleared.
                inMud = inMud || preset == "Mud";
                inWater = inWater || preset == "Water";
            }
        }
        EXPECT_TRUE(inMud);
        EXPECT_TRUE(inWater);
        EXPECT_GE(furthest, 95.0f) << "stopped at z " << furthest << " after " << frames;
        EXPECT_TRUE(upright);
        EXPECT_LT(std::abs(vehicle->transform()->position().x), 6.0f);
        // Starts above the limit tested below, so if no height is read the check fails.
        float lowest = 1.0f;
        GameObject* mud = scene->Find("Mud Area");
        ASSERT_NE(mud, nullptr);
        for (int i = 0; i < mud->transform()->childCount(); ++i) {
            const auto& data =
                mud->transform()->GetChild(i)->GetComponent<engine::TerrainCollider>()->terrainData;
            // Heights are stored as fractions of the terrain's height: 0.24 with a size.y of 2 is
            // 0.48 and counts as a dent, 0.25 is 0.5 and does not.
            for (float h : data->heights) lowest = std::min(lowest, h * data->size.y);
        }
        EXPECT_LT(lowest, 0.49f) << "the wheels dent the mud";
    }
}

// Each terrain's career: the holder, inactive, naming the free-roam holders; at least two
// levels, each paying something, with a start marker standing where the spawn point would on
// the ground and its gates, triggers with a look, standing on the ground; all of it on the open
// ground beside the pad, the mud and the water.
TEST_F(TerrainContentTest, EachTerrainHasCareerLevelsOfGatesOnTheGroundBesideThePad) {
    for (const std::string& name : kTerrains) {
        SCOPED_TRACE(name);
        engine::Scene* scene = Load(name);
        ASSERT_NE(scene, nullptr);
        GameObject* holder = scene->Find("Career");
        ASSERT_NE(holder, nullptr);
        const auto* levels = holder->GetComponent<CareerLevels>();
        ASSERT_NE(levels, nullptr);
        // Both links must lead to the roots of this same scene; an unset link or one to another
        // object fails.
        EXPECT_EQ(levels->challenges.Get(), scene->Find("Challenges"));
        EXPECT_EQ(levels->crates.Get(), scene->Find("Crates"));
        ASSERT_GE(holder->transform()->childCount(), 2);
        for (int n = 0; n < holder->transform()->childCount(); ++n) {
            SCOPED_TRACE(n);
            engine::Transform* level = holder->transform()->GetChild(n);
            const auto* controller = level->gameObject()->GetComponent<CareerLevelController>();
            ASSERT_NE(controller, nullptr);
            EXPECT_GT(controller->money1, 0);
            engine::Transform* start = level->Find("StartPosition");
            ASSERT_NE(start, nullptr);
            EXPECT_NE(start->gameObject()->GetComponent<engine::MeshRenderer>(), nullptr);
            const Vector3 at = start->position();
            // The same 0.6 over the ground as the start height in the drive test above, measured
            // against the ground below the marker, which need not be at height zero.
            EXPECT_NEAR(at.y - Down(at.x, at.z).point.y, 0.6f, 0.01f);
            // The mud and water spots checked above reach 11.5 to each side and the pad 15, so 30
            // keeps the start clear of them.
            EXPECT_GT(std::abs(at.x), 30.0f);
            int gates = 0;
            for (int c = 0; c < level->childCount(); ++c) {
                GameObject* gate = level->GetChild(c)->gameObject();
                // The marker is the one child that is not a gate. Any other child must carry a
                // CheckpointCareer, so a stray object under a level fails.
                if (gate->name == "StartPosition") continue;
                ++gates;
                const auto* checkpoint = gate->GetComponent<CheckpointCareer>();
                ASSERT_NE(checkpoint, nullptr) << gate->name;
                EXPECT_EQ(checkpoint->CareerLevelController.Get(), controller);
                const auto* box = gate->GetComponent<engine::BoxCollider>();
                ASSERT_NE(box, nullptr);
                EXPECT_TRUE(box->isTrigger);
                EXPECT_NE(gate->GetComponent<engine::MeshRenderer>(), nullptr);
                const Vector3 p = gate->transform()->position();
                // The position less half the height is the underside of the box: a gate 4 high at
                // y 2 stands on ground at 0. The sum takes the box as centred on its object and
                // unscaled.
                EXPECT_NEAR(p.y - box->size.y / 2, Down(p.x, p.z).point.y, 0.01f);
                // This measures the gate's inner edge, not its middle: 6 wide at x 33 reaches in
                // to 30 and passes, at x 32 it reaches 29 and fails.
                EXPECT_GT(std::abs(p.x) - box->size.x / 2, 29.9f);
            }
            EXPECT_GE(gates, 1);
        }
    }
}

}  // namespace
