// The driving scene "Game" as the game ships it: it loads without an error, every object its
// components look up is there, every button is bound, and the spawn points and the ground table
// are the ones the terrains are made for.

#include <set>
#include <string>
#include <vector>

#include "platform/vehicle_physics.h"
#include "tests/content/ContentFixture.h"

namespace content_testing {
namespace {

using engine::Button;
using engine::Component;
using engine::TypeRegistry;
using testing_support::LogCapture;

// The components the drive relies on.
const std::set<std::string> kChecked = {
    "VehicleSpawner", "VehicleSettings", "Pause",           "InfoMessage",    "MobileInputManager",
    "VehicleChanger", "CameraChanger",   "GroundDetection", "GUIDashboard",   "UI_Compass",
    "AnalogGauge",    "CareerInterface", "CareerClick",     "LevelInterface", "RewardedVideoAds"};
class GameContentTest : public ContentTest {};

TEST_F(GameContentTest, EveryComponentFindsWhatItLooksUpAndEveryButtonIsBound) {
    const std::vector<std::string> build = BuildList();
    ASSERT_GE(build.size(), 3u);
    EXPECT_EQ(build[2], "Game");
    LogCapture log;
    engine::Scene* game = Load("Game", 3);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(log.errors, std::vector<std::string>{});
    EXPECT_GT(ExpectEveryLookUpSet(game, {"VehicleScene"}), 20);
    std::set<std::string> seen;
    int buttons = 0;
    ForEachComponent(game, [&](const Component& c, const std::string& path) {
        const engine::TypeInfo& type = TypeRegistry::Of(c);
        if (const auto* button = dynamic_cast<const Button*>(&c)) {
            ++buttons;
            EXPECT_FALSE(button->onClick.persistent.empty()) << path;
        }
        if (kChecked.contains(type.name)) seen.insert(type.name);
    });
    EXPECT_EQ(seen, kChecked);
    // The panel's switches, winch, gears, RPM, restart, pause and the dialog's two.
    EXPECT_GE(buttons, 15);
    // One sprite per state of each switch.
    const Component* panel = Find(game, "VehicleSettings");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(FieldOf(*panel, "diffSprites").size(), 5u);
    EXPECT_EQ(FieldOf(*panel, "driveSprites").size(), 3u);
    for (const char* field :
         {"gearSprites", "handbrakeSprites", "lightsSprites", "policeLightsSprites"})
        EXPECT_EQ(FieldOf(*panel, field).size(), 2u) << field;
}

TEST_F(GameContentTest, EachWorldHasASpawnPointOnThePadAndTheGroundTableHasItsThreeKinds) {
    engine::Scene* game = Load("Game", 0);
    ASSERT_NE(game, nullptr);
    const engine::json points = FieldOf(*Find(game, "VehicleSpawner"), "spawningPosition");
    ASSERT_EQ(points.size(), 5u);
    for (const auto& path : points) {
        SCOPED_TRACE(path.get<std::string>());
        GameObject* point = game->Find(path.get<std::string>());
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->transform()->position(), engine::Vector3(0.0f, 0.6f, 0.0f));
        EXPECT_EQ(point->transform()->rotation(), engine::Quaternion::identity());
        EXPECT_NE(point->GetComponent<engine::MeshRenderer>(), nullptr);
        const auto* marker = point->GetComponent<engine::MeshFilter>();
        EXPECT_TRUE(marker && marker->sharedMesh);
    }
    GameObject* ground = game->Find("GroundDetection");
    ASSERT_NE(ground, nullptr);
    const auto* table = ground->GetComponent<engine::GroundDetection>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->groundEntities.size(), 3u);
    const char* names[] = {"Default", "Mud", "Water"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(table->groundEntities[i].name, names[i]);
        EXPECT_EQ(table->groundEntities[i].frictionPreset, names[i]);
        EXPECT_EQ(table->groundEntities[i].terrainTextureIndices, (std::vector<int>{-1, -1}));
    }
}

// A vehicle scene loaded into a drive keeps its vehicle as an inactive template and leaves its
// ground, camera and sun out; played on its own it shows the vehicle standing on its ground.
TEST_F(GameContentTest, AVehicleSceneInADriveIsOnlyItsTemplate) {
    for (const char* model : {"Pickup", "Quad"}) {
        SCOPED_TRACE(model);
        engine::Engine::Reset();
        ASSERT_NE(Load("Game", 0), nullptr);
        engine::SceneManager::LoadScene(model, engine::LoadSceneMode::Additive);
        engine::Engine::Steps(3);
        engine::Scene* scene = engine::SceneManager::GetSceneByName(model);
        ASSERT_TRUE(scene && scene->isLoaded());
        ASSERT_EQ(scene->GetRoot(0)->name, model);
        EXPECT_FALSE(scene->GetRoot(0)->activeSelf());
        EXPECT_FALSE(scene->Find("Stage")->activeSelf());
        EXPECT_EQ(engine::GameObject::Find("Ground"), nullptr);
        EXPECT_EQ(engine::GameObject::Find("Main Camera"), nullptr);

        engine::Engine::Reset();
        GameObject* vehicle = Vehicle(model, 60);
        ASSERT_NE(vehicle, nullptr);
        EXPECT_TRUE(vehicle->activeInHierarchy());
        EXPECT_NE(engine::GameObject::Find("Main Camera"), nullptr);
        // Standing on the stage's ground, not fallen through it.
        EXPECT_GT(vehicle->transform()->position().y, 0.2f);
    }
}

}  // namespace
}  // namespace content_testing
