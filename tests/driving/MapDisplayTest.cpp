// The map button: the terrain's root "Map" (fixture Terrain3) shows on the first press and hides
// on the next; a terrain without one (fixture Terrain1) shows nothing new.

#include <string>
#include <vector>

#include "core/GamePlayData.h"
#include "driving/MapDisplay.h"
#include "tests/driving/DriveFixture.h"

namespace drive_testing {
namespace {

// The fixture builds a MapDisplay, lets it run a frame with no terrain, then loads one terrain
// scene beside it and runs another frame, in which mapSet turns true. The tests then press the
// button through ClickMap and compare the component's showing flag with the active state of the
// map object or of the terrain's root objects.
class MapDisplayTest : public DriveTest {
protected:
    engine::Scene* Terrain(int world) {
        GamePlayData::current.terrain = world;
        map = engine::GameObject::Create("MapDisplay")->AddComponent<MapDisplay>();
        engine::Engine::Step();
        EXPECT_FALSE(map->mapSet);
        // World numbers count from zero and scene names from one, so Terrain(2) loads "Terrain3".
        const std::string name = "Terrain" + std::to_string(world + 1);
        engine::SceneManager::LoadSceneFile(contentRoot() + "/scenes/" + name + ".json",
                                            engine::LoadSceneMode::Additive);
        engine::Engine::Step();
        EXPECT_TRUE(map->mapSet);
        return engine::SceneManager::GetSceneByName(name);
    }
    static std::vector<bool> Active(const engine::Scene* scene) {
        std::vector<bool> out;
        for (engine::GameObject* root : scene->GetRootGameObjects())
            out.push_back(root->activeSelf());
        return out;
    }
    MapDisplay* map = nullptr;
};

TEST_F(MapDisplayTest, ButtonShowsTheTerrainsMapThenHidesIt) {
    Terrain(2);
    ASSERT_NE(map->mapObject.Get(), nullptr);
    EXPECT_FALSE(map->mapObject->activeSelf());
    // The third press proves that hiding keeps mapObject usable for another show.
    for (bool shown : {true, false, true}) {
        map->ClickMap();
        EXPECT_EQ(map->showing, shown);
        EXPECT_EQ(map->mapObject->activeSelf(), shown);
    }
}

TEST_F(MapDisplayTest, TerrainWithoutAMapShowsNothing) {
    const engine::Scene* terrain = Terrain(0);
    const std::vector<bool> before = Active(terrain);
    EXPECT_EQ(map->mapObject.Get(), nullptr);
    map->ClickMap();
    engine::Engine::Step();
    EXPECT_TRUE(map->showing);
    // The flag flips even without a map; an added root or a changed active state would make the
    // two lists differ.
    EXPECT_EQ(Active(terrain), before);
}

}  // namespace
}  // namespace drive_testing
