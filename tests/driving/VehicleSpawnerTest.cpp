// The spawner on the fixture content: the copy of the vehicle scene's template for an owned slot
// and what it is wired to; the choices that name no vehicle, world or spawn point, which spawn
// nothing and keep the loading screen; and the front lights and exhaust smoke placed on the
// frames after the spawn.

#include <memory>
#include <string>
#include <vector>

#include "core/SaveSystem.h"
#include "driving/GUIDashboard.h"
#include "driving/VehicleSettings.h"
#include "driving/VehicleSpawner.h"
#include "garage/OwnedVehicles.h"
#include "tests/driving/DriveFixture.h"
#include "vehicle/ExhaustParticles.h"
#include "vehicle/InteriorCameraWindowsShaderFix.h"
#include "vehicle/VehicleBuilder.h"
#include "vehicle/VehicleObjectsScenes.h"
#include "vehicle/Winch.h"

namespace drive_testing {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// Each test calls Make, alters the choices or objects it cares about, and only then steps the
// engine, because the spawner does its work on frames. Tests that loop over cases call
// Engine::Reset first and Make again after it, so the pointers below are set anew for each case.
class VehicleSpawnerTest : public DriveTest {
protected:
    // The drive's objects, before their first frame; `owned` slots of `type`, catalogue entry 0
    // (the fixture's "Truck" scene for every kind).
    void Make(int owned, VehicleType type = VehicleType::Truck) {
        // The slots are identical, all catalogue entry 0, so only the slot's index tells one from
        // another. With `owned` 0 the loop adds nothing and slot 0 is already past the end.
        for (int i = 0; i < owned; ++i) OwnedVehicles::vehicles.push_back({0, "Truck", type});
        auto* scenes = GameObject::Create("Scenes")->AddComponent<VehicleObjectsScenes>();
        // Each kind gets a list of one scene, so entry 0 is its only valid index. The four lists
        // cover the four kinds; a type outside them has no list to look in.
        scenes->trucks = scenes->atvs = scenes->sxs = scenes->crawlers = {"Truck"};
        GameObject* host = GameObject::Create("Spawner");
        spawner = host->AddComponent<VehicleSpawner>();
        spawner->loadingCanvas = GameObject::Create("Loading");
        spawner->gameCanvas = GameObject::Create("Game");
        spawner->tempCamera = GameObject::Create("TempCamera");
        spawner->vehiclesParent = GameObject::Create("Vehicles")->transform();
        // Each point has its own place and heading, so a test can tell which one was used. Point
        // 2, for example, stands at (10, 0.6, 14) with a yaw of 180 degrees. Three points also
        // make terrain 3 the first index out of range.
        for (int i = 0; i < 3; ++i) {
            GameObject* point = GameObject::Create("Point" + std::to_string(i));
            point->transform()->SetPosition({5.0f * i, 0.6f, 7.0f * i});
            point->transform()->SetEulerAngles({0, 90.0f * i, 0});
            // The renderer is the point's visible marker. It starts enabled, so a test can see
            // that only the chosen point's marker is switched off.
            point->AddComponent<engine::MeshRenderer>();
            spawner->spawningPosition.push_back(point->transform());
        }
        changer = GameObject::Create("Changer")->AddComponent<engine::VehicleChanger>();
        spawner->VehicleChanger = changer;
        panel = GameObject::Create("Panel")->AddComponent<VehicleSettings>();
        spawner->VehicleSettings = panel;
        spawner->MobileInputManager =
            GameObject::Create("Input")->AddComponent<engine::MobileInputManager>();
        GameObject* light = GameObject::Create("FrontLight");
        light->AddComponent<engine::Light>();
        // The light to copy is itself inactive, so a copy has to be switched on before it shines;
        // the lights tests check this on each copy.
        light->SetActive(false);
        spawner->frontLightPrefab = light;
        auto* exhaust = GameObject::Create("Exhaust")->AddComponent<ExhaustParticles>();
        exhaust->exhaustDefault = Smoke("Default");
        exhaust->exhaustDiesel = Smoke("Diesel");
        spawner->ExhaustParticles = exhaust;
    }
    // Makes an inactive object with a particle system and returns the component, which is what the
    // exhaust fields hold. The owning object is reached through gameObject().
    static engine::ParticleSystem* Smoke(const std::string& name) {
        GameObject* go = GameObject::Create(name);
        auto* ps = go->AddComponent<engine::ParticleSystem>();
        go->SetActive(false);
        return ps;
    }
    // The position is set after parenting and in the parent's space, so points given here move and
    // turn with the vehicle they hang on.
    static GameObject* At(Transform* parent, const std::string& name, Vector3 position) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetLocalPosition(position);
        return go;
    }
    // The names of the children of `t` that start with `prefix`.
    static std::vector<std::string> Named(Transform* t, const std::string& prefix) {
        // The names come out in child order, so comparing the result with a list checks order as
        // well as count. Only the start of a name is matched: "Smoke" finds "Smoke0" but not
        // "DefaultSmoke0", which keeps the two kinds of smoke apart. Grandchildren are not
        // searched.
        std::vector<std::string> out;
        for (int i = 0; i < t->childCount(); ++i)
            if (t->GetChild(i)->gameObject()->name.starts_with(prefix))
                out.push_back(t->GetChild(i)->gameObject()->name);
        return out;
    }
    static bool Loaded(const std::string& name) {
        // A name with no scene may give null, which counts as not loaded, so the check also works
        // for scenes that were not asked for.
        const engine::Scene* s = engine::SceneManager::GetSceneByName(name);
        return s && s->isLoaded();
    }

    VehicleSpawner* spawner = nullptr;
    engine::VehicleChanger* changer = nullptr;
    VehicleSettings* panel = nullptr;
};

// Slot 3 and terrain 2 are both the last of their lists and differ from each other, so mixing up
// the two indices, or falling back to 0, would show in the name, the place or the terrain scene.
TEST_F(VehicleSpawnerTest, TheTemplateIsCopiedForItsSlotOntoTheSpawnPointAndWiredToTheDrive) {
    Make(4);
    GamePlayData::current.vehicle = 3;
    GamePlayData::current.terrain = 2;
    engine::Engine::Steps(3);
    ASSERT_TRUE(spawner->spawned);
    ASSERT_EQ(spawner->vehiclesParent->childCount(), 1);
    GameObject* copy = spawner->vehiclesParent->GetChild(0)->gameObject();
    EXPECT_EQ(copy, spawner->vehicleCopy());
    // The name carries the owned slot, 3, not the catalogue entry, which is 0 for all four slots.
    EXPECT_EQ(copy->name, "Truck(Clone)_savedindex-3");
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->tag, "Vehicle");
    // The tag has to reach the children too, not just the root object.
    EXPECT_EQ(copy->transform()->Find("body")->gameObject()->tag, "Vehicle");
    // Terrain index 2 picks the third point, 5 * 2 and 7 * 2 along x and z. The distance must be
    // exactly 0: the copy is put on the point, not near it.
    EXPECT_EQ(Vector3::Distance(copy->transform()->position(), {10, 0.6f, 14}), 0.0f);
    EXPECT_NEAR(copy->transform()->eulerAngles().y, 180.0f, 1e-3f);
    EXPECT_FALSE(spawner->spawningPosition[2]->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_TRUE(spawner->spawningPosition[0]->GetComponent<engine::MeshRenderer>()->enabled());
    // The template stays in its scene, inactive.
    EXPECT_EQ(spawner->playerObject->name, "Truck");
    EXPECT_FALSE(spawner->playerObject->activeSelf());
    EXPECT_EQ(spawner->otherSceneObject.size(), 1u);

    auto* vc = copy->GetComponent<engine::VehicleController>();
    // The changer starts with an empty list, so a size of 1 shows that the vehicle was registered
    // once, not again on later frames.
    ASSERT_EQ(changer->vehicles.size(), 1u);
    EXPECT_EQ(changer->vehicles[0].Get(), vc);
    EXPECT_TRUE(vc->canControl);
    EXPECT_EQ(panel->VehicleController.Get(), vc);
    EXPECT_EQ(panel->vehicle.Get(), vc->rigidbody());
    EXPECT_EQ(panel->Winch.Get(), copy->GetComponentInChildren<Winch>(true));
    ASSERT_NE(spawner->arrow.Get(), nullptr);
    EXPECT_EQ(spawner->arrow->gameObject()->name, "Arrow");
    EXPECT_FALSE(spawner->arrow->gameObject()->activeSelf());
    EXPECT_FALSE(spawner->loadingCanvas->activeSelf());
    EXPECT_FALSE(spawner->tempCamera->activeSelf());
    EXPECT_TRUE(spawner->gameCanvas->activeSelf());
    EXPECT_EQ(VehicleSpawner::GetSceneName(), "Truck");
    // Terrain scenes are numbered from 1 while the choice counts from 0, so terrain 2 loads
    // "Terrain3".
    EXPECT_TRUE(Loaded("Terrain3"));
}

// Windows on `vehicle`'s body (made when it has none) and the fix that swaps their shader.
InteriorCameraWindowsShaderFix* Windows(GameObject* vehicle) {
    // The scene's truck already has a body, while a vehicle made by hand may not, so one is added
    // only when the lookup fails. A second child called "body" would make lookups by that name
    // ambiguous.
    Transform* body = vehicle->transform()->Find("body");
    if (!body) body = GameObject::Create("body", vehicle->transform())->transform();
    // Each call makes its own material. Were one shared between two vehicles, swapping the glass
    // of one would change the other and the test could not tell which fix was called.
    auto glass = std::make_shared<engine::Material>();
    glass->name = "windows";
    // The glass starts with the outside shader, matching the follow camera that is first in the
    // list, so the first change to the inside camera is a visible swap.
    glass->shader = "Out";
    body->gameObject()->AddComponent<engine::MeshRenderer>()->SetSharedMaterials({glass});
    auto* fix = vehicle->AddComponent<InteriorCameraWindowsShaderFix>();
    fix->body = body->gameObject();
    fix->shaderInside = "In";
    fix->shaderOutside = "Out";
    return fix;
}

TEST_F(VehicleSpawnerTest, TheDashboardInteriorCameraAndWindowsFollowTheVehicleTheCamerasAimAt) {
    Make(1);
    auto* cameras = GameObject::Create("Cameras")->AddComponent<engine::CameraChanger>();
    GameObject* follow = GameObject::Create("Follow", cameras->transform());
    GameObject* driver = GameObject::Create("Driver", cameras->transform());
    // The flag marks the interior camera. Only that one is moved onto the vehicle's
    // InteriorCameraSpot, at local zero; the follow camera keeps its parent.
    cameras->cameras = {{follow, false}, {driver, true}};
    changer->cameraChanger = cameras;
    auto* dashboard = GameObject::Create("Dashboard")->AddComponent<GUIDashboard>();
    spawner->GUIDashboard = dashboard;
    engine::Engine::Steps(3);
    ASSERT_TRUE(spawner->spawned);
    GameObject* copy = spawner->vehicleCopy();
    auto* vc = copy->GetComponent<engine::VehicleController>();
    EXPECT_EQ(dashboard->vehicleController.Get(), vc);
    EXPECT_EQ(driver->transform()->parent(), copy->transform()->Find("body/InteriorCameraSpot"));
    EXPECT_EQ(Vector3::Distance(driver->transform()->localPosition(), Vector3::zero()), 0.0f);
    EXPECT_EQ(follow->transform()->parent(), cameras->transform());

    InteriorCameraWindowsShaderFix* first = Windows(copy);
    // The fix was added after the spawn, so it gets a frame of its own before the cameras call on
    // it.
    engine::Engine::Step();
    // With two cameras each change flips between them: this one goes from follow to driver, the
    // next wraps back to follow. The shader therefore reads "In" and then "Out".
    cameras->ChangeCamera();
    EXPECT_EQ(first->windows->shader, "In");
    cameras->ChangeCamera();
    EXPECT_EQ(first->windows->shader, "Out");

    // A second vehicle the cameras aim at takes the calls; the first keeps its glass.
    engine::VehicleController* other = Vehicle("Other");
    InteriorCameraWindowsShaderFix* second = Windows(other->gameObject());
    // The spawner's own vehicle is at index 0, so the one added here is at index 1, which
    // ChangeVehicle then selects.
    changer->vehicles.push_back(other);
    changer->ChangeVehicle(1);
    engine::Engine::Step();
    cameras->ChangeCamera();
    EXPECT_EQ(second->windows->shader, "In");
    // The first vehicle's glass was left at "Out" by the last change, so an "In" here would mean
    // that its fix still receives the calls.
    EXPECT_EQ(first->windows->shader, "Out");
    // Once the vehicle the cameras aim at is gone, changing cameras swaps nothing.
    engine::Destroy(other->gameObject());
    engine::Engine::Step();
    // This change goes back from driver to follow. With the aimed-at vehicle destroyed, both calls
    // must cope with having no glass to swap and still switch the camera, hence the check that
    // follow is active.
    cameras->ChangeCamera();
    cameras->Apply();
    EXPECT_EQ(first->windows->shader, "Out");
    EXPECT_TRUE(follow->activeSelf());
}

TEST_F(VehicleSpawnerTest, AChoiceThatNamesNoVehicleOrSpawnPointSpawnsNothingAndKeepsLoading) {
    // The two load flags record how far each choice gets. A bad slot, kind or mode still loads the
    // terrain, while a bad terrain loads neither scene. The vehicle's scene is loaded in none of
    // the rows. The room rows have a valid slot and terrain, so the mode alone decides them.
    const struct {
        const char* what;
        int owned, slot, terrain;
        GameMode mode;
        VehicleType type;
        bool terrainLoads, vehicleLoads;
    } cases[] = {
        {"no owned vehicle", 0, 0, 0, GameMode::FreeRoam, VehicleType::Truck, true, false},
        {"a slot past the list", 4, 4, 0, GameMode::FreeRoam, VehicleType::Truck, true, false},
        {"a negative slot", 4, -1, 0, GameMode::FreeRoam, VehicleType::Truck, true, false},
        {"a terrain past the spawn points", 1, 0, 3, GameMode::FreeRoam, VehicleType::Truck, false,
         false},
        // "Terrain2" is not in the fixture's build list: the vehicle would fall for ever.
        {"a terrain whose scene is missing", 1, 0, 1, GameMode::FreeRoam, VehicleType::Truck, false,
         false},
        {"a negative terrain", 1, 0, -1, GameMode::FreeRoam, VehicleType::Truck, false, false},
        {"a kind without a list", 1, 0, 0, GameMode::FreeRoam, static_cast<VehicleType>(9), true,
         false},
        {"the public room", 1, 0, 0, GameMode::PublicRoom, VehicleType::Truck, true, false},
        {"a private room", 1, 0, 0, GameMode::HostPrivateRoom, VehicleType::Truck, true, false},
        {"joining a room by name", 1, 0, 0, GameMode::JoinPrivateRoom, VehicleType::Truck, true,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs a fresh world, or scenes and objects from the row before could satisfy or
        // spoil its checks.
        engine::Engine::Reset();
        Make(c.owned, c.type);
        // The choices are set before the first frame, since the spawner acts on them once the
        // frames run.
        GamePlayData::current.vehicle = c.slot;
        GamePlayData::current.terrain = c.terrain;
        GamePlayData::current.mode = c.mode;
        // Five frames are more than the three within which the other tests see a good choice
        // spawn, so a missing vehicle here is not merely a late one.
        engine::Engine::Steps(5);
        EXPECT_FALSE(spawner->spawned);
        EXPECT_EQ(spawner->vehiclesParent->childCount(), 0);
        EXPECT_TRUE(spawner->loadingCanvas->activeSelf());
        // Make does not hide the game canvas, so finding it inactive shows that the spawner hid it
        // and has not brought it back.
        EXPECT_FALSE(spawner->gameCanvas->activeSelf());
        EXPECT_EQ(Loaded("Terrain1"), c.terrainLoads);
        EXPECT_EQ(Loaded("Truck"), c.vehicleLoads);
    }
}

// Off the world: once below the fall limit the vehicle stands on the spawn point again, upright
// and at rest, with a toast; above it, nothing moves it.
TEST_F(VehicleSpawnerTest, AVehicleFallenBelowTheWorldIsBackOnTheSpawnPointUpright) {
    Make(1);
    GamePlayData::current.terrain = 2;
    InfoMessage* toast = Toast();
    engine::Engine::Steps(3);
    GameObject* copy = spawner->vehicleCopy();
    ASSERT_NE(copy, nullptr);
    auto* body = copy->GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // The two heights, -49 and -51, bracket the fall limit. The tilt of 120 and 30 degrees tips
    // the vehicle over: its up vector has a y of cos 120 * cos 30, about -0.43.
    copy->transform()->SetPositionAndRotation({40, -49, 300},
                                              engine::Quaternion::Euler(120, 0, 30));
    engine::Engine::Step();
    EXPECT_EQ(Shown(toast), "") << "still above the limit";
    copy->transform()->SetPositionAndRotation({40, -51, 300},
                                              engine::Quaternion::Euler(120, 0, 30));
    // The speed is set to prove that it is cleared. A vehicle put back with 80 units of downward
    // velocity would go straight through the spawn point.
    body->SetVelocity({0, -80, 20});
    engine::Engine::Step();
    // The place and yaw are those of point 2, the one for terrain 2. The small tolerances here and
    // below leave room for motion within the same frame, unlike the exact check made after a
    // spawn.
    EXPECT_LT(Vector3::Distance(copy->transform()->position(), {10, 0.6f, 14}), 0.1f);
    EXPECT_GT(copy->transform()->up().y, 0.999f);
    EXPECT_NEAR(copy->transform()->eulerAngles().y, 180.0f, 0.1f);
    EXPECT_LT(body->velocity().magnitude(), 0.5f);
    EXPECT_EQ(Shown(toast), VehicleSpawner::kReturnedMessage);
}

// The fixture's "Quad" is flagged both an ATV and a crawler.
TEST_F(VehicleSpawnerTest, AQuadAlsoFlaggedACrawlerSteersAsAnAtvOnly) {
    // Only the list for ATVs is replaced, after Make and before the first frame, so slot 0
    // resolves to "Quad". The owned slot's kind is ATV, and that flag must win when the vehicle
    // carries both.
    Make(1, VehicleType::ATV);
    VehicleObjectsScenes::instance->atvs = {"Quad"};
    engine::Engine::Steps(3);
    ASSERT_TRUE(spawner->spawned);
    const engine::MobileInputManager* input = spawner->MobileInputManager.Get();
    EXPECT_TRUE(input->isATV);
    EXPECT_FALSE(input->isCrawler);
    EXPECT_FALSE(input->isSxS);
}

// Each setting is saved before the spawner's first frame, and one frame is enough for it to take
// effect; the test does not wait for a vehicle.
TEST_F(VehicleSpawnerTest, TheSteeringSettingChoosesTheTouchSteeringAndTiltMovesTheBrakePedal) {
    const struct {
        int setting;
        engine::MobileInputType type;
        bool moved;
    } cases[] = {{0, engine::MobileInputType::Arrows, false},
                 {1, engine::MobileInputType::Accelerometer, true},
                 {2, engine::MobileInputType::SteeringWheel, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        engine::Engine::Reset();
        Make(1);
        SaveSystem::SetSteering(c.setting);
        GameObject* pedal = GameObject::Create("Brake");
        auto* rect = pedal->AddComponent<engine::RectTransform>();
        // The pedal starts anchored to the bottom right corner, 280 to the left of it and 60 up.
        // Tilt steering moves anchors and pivot together to the bottom left, with an offset of
        // (20, 20). Changing only some of them would leave the offset measured from the wrong
        // corner.
        rect->anchorMin = rect->anchorMax = rect->pivot = {1, 0};
        rect->anchoredPosition = {-280, 60};
        spawner->brakePedal = pedal->AddComponent<engine::Image>();
        engine::Engine::Step();
        EXPECT_EQ(spawner->MobileInputManager->inputType, c.type);
        const engine::Vector2 corner = c.moved ? engine::Vector2(0, 0) : engine::Vector2(1, 0);
        EXPECT_EQ(rect->anchorMin, corner);
        EXPECT_EQ(rect->anchorMax, corner);
        EXPECT_EQ(rect->pivot, corner);
        EXPECT_EQ(rect->anchoredPosition,
                  c.moved ? engine::Vector2(20, 20) : engine::Vector2(-280, 60));
    }
}

// Tests what the spawner does after a spawn, without loading a vehicle scene. The builder's lists
// are filled by hand, so a test decides on which frame the light points appear.
class SpawnerLightsTest : public VehicleSpawnerTest {
protected:
    // A vehicle already spawned by hand: its builder (which does not run) lists the light and
    // smoke points its parts would give.
    void Spawned(VehicleType type) {
        Make(1, type);
        // Set before the first frame, so the spawner treats the vehicle as already there and goes
        // on to its lights and smoke instead of spawning one.
        spawner->spawned = true;
        vc = Vehicle("Hand", spawner->vehiclesParent.Get());
        vb = vc->gameObject()->AddComponent<VehicleBuilder>();
        // Left enabled, the builder could run on the next frame and change the lists filled in
        // here.
        vb->SetEnabled(false);
        Transform* root = vc->transform();
        // The lamp group is only made here. Each test puts it in vb->lights itself, at once or
        // some frames later.
        lights1 = At(root, "Lights1", {0, 0, 2})->transform();
        for (int i = 0; i < 3; ++i) At(lights1, "Lamp" + std::to_string(i), {i - 1.0f, 0, 0});
        // There are two smoke points but three pipes under DefaultExhaust. The different counts
        // show which set the controller's particle list was sized to.
        vb->smokes = {At(root, "PipeL", {-0.5f, 0, -2})->transform(),
                      At(root, "PipeR", {0.5f, 0, -2})->transform()};
        Transform* exhaust = At(root, "DefaultExhaust", {0, 0, -2.2f})->transform();
        for (int i = 0; i < 3; ++i) At(exhaust, "Pipe" + std::to_string(i), {0, 0, -0.1f * i});
    }
    engine::VehicleController* vc = nullptr;
    VehicleBuilder* vb = nullptr;
    Transform* lights1 = nullptr;
};

TEST_F(SpawnerLightsTest, FrontLightsAndSmokeGoOnEveryPointAndFillListsSizedToThem) {
    for (const bool diesel : {false, true}) {
        SCOPED_TRACE(diesel ? "diesel" : "default");
        engine::Engine::Reset();
        Spawned(VehicleType::Truck);
        // The colour and exhaust type are saved for slot 0, the only one Make(1) creates. Pure red
        // differs from a default white, and exhaust type 1 stands for diesel.
        SaveSystem::OwnedVehicleCustomLightsColorSet(0, "#FF0000");
        SaveSystem::OwnedVehicleExhaustTypeSet(0, diesel ? 1 : 0);
        vb->lights = {lights1};
        engine::Engine::Steps(2);
        EXPECT_TRUE(spawner->lightsSet);
        EXPECT_TRUE(spawner->smokeSet);
        Transform* root = vc->transform();
        ASSERT_EQ(Named(root, "FrontLight"),
                  (std::vector<std::string>{"FrontLight0", "FrontLight1", "FrontLight2"}));
        // The controller's list must be sized to the three lamps and filled in their order, with
        // no empty entries: lamp i gets "FrontLight" i.
        const auto& sources = vc->lightEffects.headLightSources;
        ASSERT_EQ(sources.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            engine::Light* light = sources[static_cast<size_t>(i)].Get();
            ASSERT_NE(light, nullptr);
            EXPECT_EQ(light->gameObject()->name, "FrontLight" + std::to_string(i));
            EXPECT_TRUE(light->gameObject()->activeSelf());
            EXPECT_EQ(light->intensity, 10.0f);
            EXPECT_EQ(light->color, engine::Color(1, 0, 0, 1));
            EXPECT_EQ(
                Vector3::Distance(light->transform()->position(), lights1->GetChild(i)->position()),
                0.0f);
        }
        // Smoke is placed on both sets of points, two and three, but only the three on the
        // DefaultExhaust pipes end up in the controller's particle list, as the size and names
        // below show.
        EXPECT_EQ(Named(root, "Smoke"), (std::vector<std::string>{"Smoke0", "Smoke1"}));
        EXPECT_EQ(Named(root, "DefaultSmoke"),
                  (std::vector<std::string>{"DefaultSmoke0", "DefaultSmoke1", "DefaultSmoke2"}));
        const auto& systems = vc->exhaust.particleSystems;
        ASSERT_EQ(systems.size(), 3u);
        for (int j = 0; j < 3; ++j) {
            ASSERT_NE(systems[static_cast<size_t>(j)].Get(), nullptr);
            EXPECT_EQ(systems[static_cast<size_t>(j)]->gameObject()->name,
                      "DefaultSmoke" + std::to_string(j));
            // Diesel smoke is larger, 1.5 against 0.3, and its soot is black at full amount where
            // the default is grey at 0.4.
            EXPECT_EQ(systems[static_cast<size_t>(j)]->startSize, diesel ? 1.5f : 0.3f);
        }
        EXPECT_EQ(vc->exhaust.sootColor,
                  diesel ? engine::Color(0, 0, 0, 1) : engine::Color(0.5f, 0.5f, 0.5f, 1));
        EXPECT_EQ(vc->exhaust.sootAmount, diesel ? 1.0f : 0.4f);
        // One try was enough.
        engine::Engine::Steps(5);
        // The counter stays at 1 over five more frames, so the tries stop once lights and smoke
        // are set; going on would place another three lights each time.
        EXPECT_EQ(spawner->lightsTriesCounter, 1);
        EXPECT_EQ(Named(root, "FrontLight").size(), 3u);
    }
}

TEST_F(SpawnerLightsTest, ACrawlerWhoseLightsComeLateSmokesAtOnceAndLightsOnce) {
    Spawned(VehicleType::Crawler);
    // vb->lights is still empty, so these two frames are two failed tries for the lights. The
    // smoke does not wait for them and is placed meanwhile.
    engine::Engine::Steps(2);
    EXPECT_FALSE(spawner->lightsSet);
    EXPECT_TRUE(spawner->smokeSet);
    EXPECT_EQ(Named(vc->transform(), "Smoke").size(), 2u);
    vb->lights = {lights1};
    engine::Engine::Step();
    EXPECT_TRUE(spawner->lightsSet);
    // Two tries without lights and one with them make 3. The count then stands still, and the
    // smoke is still two objects, so the later tries did not place it again.
    EXPECT_EQ(spawner->lightsTriesCounter, 3);
    engine::Engine::Steps(5);
    EXPECT_EQ(spawner->lightsTriesCounter, 3);
    EXPECT_EQ(Named(vc->transform(), "FrontLight").size(), 3u);
    EXPECT_EQ(Named(vc->transform(), "Smoke").size(), 2u);
}

TEST_F(SpawnerLightsTest, WithoutALightToCopyTheTriesPlaceNothingAndStopAfterFive) {
    Spawned(VehicleType::Truck);
    vb->lights = {lights1};
    // Only the component goes; the prefab object stays set. A copy can therefore still be made,
    // but it would carry no light to put in the controller's list.
    engine::Destroy(spawner->frontLightPrefab->GetComponent<engine::Light>());
    // Eight frames run past the limit of five tries, so a counter of 5 shows that the spawner gave
    // up.
    engine::Engine::Steps(8);
    EXPECT_EQ(spawner->lightsTriesCounter, 5);
    EXPECT_FALSE(spawner->lightsSet);
    // The smoke points and templates are present here, yet the smoke is not placed either, because
    // the try ends at the missing light.
    EXPECT_FALSE(spawner->smokeSet);
    // A failed try leaves no trace: no lightless copies under the vehicle, and a list that is
    // empty rather than sized to three null entries.
    EXPECT_TRUE(Named(vc->transform(), "FrontLight").empty());
    EXPECT_TRUE(vc->lightEffects.headLightSources.empty());
}

}  // namespace
}  // namespace drive_testing
