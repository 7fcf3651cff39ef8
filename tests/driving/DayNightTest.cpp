// Day and night in a drive: the ambient light and sky set at start from the world tile's choice,
// the terrain's sun dimmed at night once its scene has loaded (fixtures Terrain1 and Terrain3),
// the private room joined by name, which applies nothing until asked, and a world without a day
// colour, which keeps the ambient light.

#include <memory>
#include <string>

#include "core/GamePlayData.h"
#include "driving/DayNight.h"
#include "platform/engine/Render.h"
#include "tests/driving/DriveFixture.h"

namespace drive_testing {
namespace {

using engine::Color;
using engine::RenderSettings;

const Color kAmbient{0.3f, 0.3f, 0.3f, 1};
const Color kNight{0.05f, 0.05f, 0.1f, 1};
const Color kDay0{0.4f, 0.45f, 0.5f, 1};
const Color kDay2{0.5f, 0.5f, 0.4f, 1};

class DayNightTest : public DriveTest {
protected:
    void Make(GameMode mode, int world, int dayNight) {
        GamePlayData::current.mode = mode;
        GamePlayData::current.terrain = world;
        GamePlayData::current.dayNight = dayNight;
        RenderSettings::SetAmbientLight(kAmbient);
        RenderSettings::SetSkybox(daySky);
        dayNight_ = engine::GameObject::Create("DayNight")->AddComponent<DayNight>();
        dayNight_->dayColor = {kDay0, {0, 0, 0, 1}, kDay2};
        dayNight_->nightSkybox = nightSky;
        dayNight_->nightColor = kNight;
    }
    // Loads the terrain scene beside the drive; it is there from the next frame on.
    void LoadTerrain(const std::string& name) {
        engine::SceneManager::LoadSceneFile(contentRoot() + "/scenes/" + name + ".json",
                                            engine::LoadSceneMode::Additive);
    }
    static float SunIntensity(const std::string& terrain, const std::string& sun) {
        for (engine::GameObject* root :
             engine::SceneManager::GetSceneByName(terrain)->GetRootGameObjects())
            if (root->name == sun) return root->GetComponent<engine::Light>()->intensity;
        ADD_FAILURE() << "no " << sun;
        return -1;
    }

    std::shared_ptr<engine::Material> daySky = std::make_shared<engine::Material>();
    std::shared_ptr<engine::Material> nightSky = std::make_shared<engine::Material>();
    DayNight* dayNight_ = nullptr;
};

TEST_F(DayNightTest, TheChoiceSetsTheSkyAndAmbientAtStartAndTheSunOnceTheTerrainLoads) {
    struct Case {
        const char* name;
        int world, dayNight;
        const char *terrain, *sun;
        Color ambient;
        bool nightSky;
        float sunAfter;
    };
    const Case cases[] = {
        {"night on world 2", 2, 1, "Terrain3", "Main Directional Light", kNight, true, 0.1f},
        {"day on world 0", 0, 0, "Terrain1", "Directional Light", kDay0, false, 1.0f},
        {"day on world 2", 2, 0, "Terrain3", "Main Directional Light", kDay2, false, 0.8f},
        // The day colours stop at world 2: world 4 keeps the ambient light it had.
        {"day on a world without a colour", 4, 0, "Terrain5", nullptr, kAmbient, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Make(GameMode::FreeRoam, c.world, c.dayNight);
        engine::Engine::Step();
        EXPECT_EQ(RenderSettings::ambientLight(), c.ambient);
        EXPECT_EQ(RenderSettings::skybox(), c.nightSky ? nightSky : daySky);
        EXPECT_TRUE(dayNight_->canFetch);
        // The terrain scene is not there yet: the lookup waits for it.
        engine::Engine::Step();
        EXPECT_FALSE(dayNight_->fetched);
        if (!c.sun) continue;
        LoadTerrain(c.terrain);
        engine::Engine::Step();
        EXPECT_TRUE(dayNight_->fetched);
        ASSERT_NE(dayNight_->light.Get(), nullptr);
        EXPECT_EQ(dayNight_->light->gameObject()->name, c.sun);
        EXPECT_FLOAT_EQ(SunIntensity(c.terrain, c.sun), c.sunAfter);
        EXPECT_EQ(RenderSettings::ambientLight(), c.ambient);
    }
}

TEST_F(DayNightTest, NightWithoutANightSkyKeepsTheSky) {
    Make(GameMode::FreeRoam, 0, 1);
    dayNight_->nightSkybox = nullptr;
    engine::Engine::Step();
    EXPECT_EQ(RenderSettings::skybox(), daySky);
    EXPECT_EQ(RenderSettings::ambientLight(), kNight);
}

TEST_F(DayNightTest, PrivateRoomByNameAppliesNothingUntilAsked) {
    Make(GameMode::JoinPrivateRoom, 2, 1);
    LoadTerrain("Terrain3");
    engine::Engine::Step();
    engine::Engine::Step();
    EXPECT_FALSE(dayNight_->canFetch);
    EXPECT_FALSE(dayNight_->fetched);
    EXPECT_EQ(RenderSettings::ambientLight(), kAmbient);
    EXPECT_FLOAT_EQ(SunIntensity("Terrain3", "Main Directional Light"), 0.8f);

    dayNight_->SetModeManually();
    engine::Engine::Step();
    EXPECT_EQ(RenderSettings::ambientLight(), kNight);
    EXPECT_EQ(RenderSettings::skybox(), nightSky);
    EXPECT_FLOAT_EQ(SunIntensity("Terrain3", "Main Directional Light"), 0.1f);
}

}  // namespace
}  // namespace drive_testing
