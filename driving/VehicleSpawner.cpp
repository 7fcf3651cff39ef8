/*
 * Loads the terrain and the chosen vehicle's scene beside the drive, then puts a copy of the
 * vehicle at the terrain's spawn point and connects it to the cameras, dashboard, control panel
 * and input. Start() asks for the scenes, and Update() calls SpawnSelected() every frame until the
 * vehicle is there and spawned is set. Later frames make a limited number of tries at placing
 * headlights and exhaust smoke, and return a vehicle that has fallen off the world. Terrain, mode
 * and vehicle slot all come from GamePlayData::current.
 */
#include "driving/VehicleSpawner.h"

#include <algorithm>

#include "core/GamePlayData.h"
#include "core/Helper.h"
#include "core/InfoMessage.h"
#include "core/SaveSystem.h"
#include "core/SceneNames.h"
#include "driving/GUIDashboard.h"
#include "driving/LevelInterface.h"
#include "driving/VehicleSettings.h"
#include "garage/OwnedVehicles.h"
#include "garage/PlayLoad.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Render.h"
#include "platform/engine/Scene.h"
#include "vehicle/ExhaustParticles.h"
#include "vehicle/InteriorCameraWindowsShaderFix.h"
#include "vehicle/Suspension.h"
#include "vehicle/VehicleBuilder.h"
#include "vehicle/VehicleObjectsScenes.h"
#include "vehicle/Winch.h"

using engine::GameObject;
using engine::Transform;

ENGINE_REFLECT(VehicleSpawner, engine::Behaviour) {
    t.Field("VehicleChanger", &VehicleSpawner::VehicleChanger);
    t.Field("VehicleSettings", &VehicleSpawner::VehicleSettings);
    t.Field("LevelInterface", &VehicleSpawner::LevelInterface);
    t.Field("GUIDashboard", &VehicleSpawner::GUIDashboard);
    t.Field("ExhaustParticles", &VehicleSpawner::ExhaustParticles);
    t.Field("MobileInputManager", &VehicleSpawner::MobileInputManager);
    t.Field("tempCamera", &VehicleSpawner::tempCamera);
    t.Field("loadingCanvas", &VehicleSpawner::loadingCanvas);
    t.Field("gameCanvas", &VehicleSpawner::gameCanvas);
    t.Field("vehiclesParent", &VehicleSpawner::vehiclesParent);
    t.Field("spawningPosition", &VehicleSpawner::spawningPosition);
    t.Field("frontLightPrefab", &VehicleSpawner::frontLightPrefab);
    t.Field("gasPedal", &VehicleSpawner::gasPedal);
    t.Field("brakePedal", &VehicleSpawner::brakePedal);
    t.Field("dieselEngineSound", &VehicleSpawner::dieselEngineSound);
    t.Field("arrow", &VehicleSpawner::arrow).AtRunTime();  // the spawned vehicle's
    t.Field("spawned", &VehicleSpawner::spawned);
    t.Field("lightsSet", &VehicleSpawner::lightsSet);
    t.Field("smokeSet", &VehicleSpawner::smokeSet);
    t.Field("sceneName", &VehicleSpawner::sceneName);
    t.Field("otherSceneObject", &VehicleSpawner::otherSceneObject);
    t.Field("playerObject", &VehicleSpawner::playerObject).AtRunTime();  // the spawned vehicle
    t.Field("lightsTriesCounter", &VehicleSpawner::lightsTriesCounter);
    t.Field("lightsTries", &VehicleSpawner::lightsTries);
    t.Field("fallLimit", &VehicleSpawner::fallLimit);
    t.Method("SetMobileInput", &VehicleSpawner::SetMobileInput);
    t.Method("LoadTerrainManually", &VehicleSpawner::LoadTerrainManually);
}

namespace {

constexpr float kFrontLightIntensity = 10.0f;
constexpr const char* kVehicleTag = "Vehicle";
constexpr const char* kInteriorCameraSpot = "body/InteriorCameraSpot";

// In any other mode Start() still loads the terrain, but no vehicle is loaded and Update() does
// nothing.
bool DrivesHere() {
    const GameMode mode = GamePlayData::current.mode;
    return mode == GameMode::FreeRoam || mode == GameMode::Career;
}

bool Diesel() {
    return SaveSystem::OwnedVehicleExhaustTypeGet(GamePlayData::current.vehicle) == 1;
}

// Null for a slot outside the list. The pointer leads into the OwnedVehicles list itself, so
// callers use it at once and do not keep it.
const VehicleObject* ChosenVehicle() {
    const int slot = GamePlayData::current.vehicle;
    if (slot < 0 || slot >= static_cast<int>(OwnedVehicles::vehicles.size())) return nullptr;
    return &OwnedVehicles::vehicles[static_cast<size_t>(slot)];
}

// The active transforms in and under `root`, itself first, in tree order.
void ActiveTransforms(Transform* root, std::vector<Transform*>& out) {
    // An inactive node ends the walk for its whole branch, so nothing below a switched-off part is
    // collected.
    if (!root->gameObject()->activeInHierarchy()) return;
    out.push_back(root);
    for (int i = 0; i < root->childCount(); ++i) ActiveTransforms(root->GetChild(i), out);
}

// A copy of `original` at `at`, under `parent`, named and active.
GameObject* PlaceCopy(GameObject* original, Transform* at, Transform* parent,
                      const std::string& name) {
    // The copy is activated explicitly, so it does not matter whether the original is switched
    // off.
    GameObject* copy = engine::Instantiate(original, at->position(), at->rotation(), parent);
    copy->name = name;
    copy->SetActive(true);
    return copy;
}

// The window-shader fix of the vehicle the cameras aim at; null once that vehicle is gone.
InteriorCameraWindowsShaderFix* WindowsFix(const engine::CameraChanger* cameras) {
    engine::VehicleController* vc = cameras->target.Get();
    return vc ? vc->GetComponent<InteriorCameraWindowsShaderFix>() : nullptr;
}

// The cameras marked inside ride in the cab, at the vehicle's interior-camera spot.
void SeatInteriorCameras(const engine::CameraChanger* cameras, Transform* vehicle) {
    // A vehicle without the spot leaves the cameras under the parents they have.
    Transform* spot = vehicle->Find(kInteriorCameraSpot);
    if (!cameras || !spot) return;
    for (const engine::CameraEntry& entry : cameras->cameras) {
        GameObject* camera = entry.camera.Get();
        if (!camera || !entry.inside) continue;
        // The local pose is zeroed after the change of parent because it is measured from the new
        // one; this puts the camera exactly on the spot, facing as the spot does.
        camera->transform()->SetParent(spot, false);
        camera->transform()->SetLocalPosition(engine::Vector3::zero());
        camera->transform()->SetLocalRotation(engine::Quaternion::identity());
    }
}

void ApplyExhaust(engine::VehicleController* vc, bool diesel) {
    engine::ExhaustEffect& exhaust = vc->exhaust;
    exhaust.vapourColor =
        diesel ? engine::Color{0.5f, 0.5f, 0.5f, 1.0f} : engine::Color{0.7f, 0.7f, 0.7f, 0.35f};
    exhaust.sootColor =
        diesel ? engine::Color{0.0f, 0.0f, 0.0f, 1.0f} : engine::Color{0.5f, 0.5f, 0.5f, 1.0f};
    exhaust.sootAmount = diesel ? 1.0f : 0.4f;
    for (const auto& system : exhaust.particleSystems)
        if (engine::ParticleSystem* ps = system.Get()) ps->startSize = diesel ? 1.5f : 0.3f;
}

}  // namespace

std::string VehicleSpawner::GetTerrainScene() {
    return scenes::Terrain(GamePlayData::current.terrain);
}

// The slot gives a kind and an index, the kind picks a list of scene names, and the index picks
// the name. Any miss gives an empty string, which Start() takes as nothing to load and
// SpawnSelected() as no scene to search.
std::string VehicleSpawner::GetSceneName() {
    const VehicleObject* vo = ChosenVehicle();
    const VehicleObjectsScenes* scenes = VehicleObjectsScenes::instance.Get();
    if (!vo || !scenes) return {};
    const std::vector<std::string>* names = scenes->Names(vo->type);
    if (!names || vo->index < 0 || vo->index >= static_cast<int>(names->size())) return {};
    return (*names)[static_cast<size_t>(vo->index)];
}

VehicleType VehicleSpawner::GetVehicleType() {
    const VehicleObject* vo = ChosenVehicle();
    // A value that is no kind: nothing matches it.
    return vo ? vo->type : static_cast<VehicleType>(-1);
}

// Null when the terrain number is outside the list or its entry is unset; each caller has to
// check, and none spawns or moves a vehicle without a point.
Transform* VehicleSpawner::SpawnPoint() const {
    const int terrain = GamePlayData::current.terrain;
    if (terrain < 0 || terrain >= static_cast<int>(spawningPosition.size())) return nullptr;
    return spawningPosition[static_cast<size_t>(terrain)].Get();
}

// Loads beside the scenes already open. A name that is not exactly in the build list is logged and
// skipped, and the caller is not told, so a missing vehicle scene shows up only as a spawn that
// never happens.
void VehicleSpawner::LoadAdditive(const std::string& scene) {
    const auto& build = engine::SceneManager::BuildList();
    if (std::find(build.begin(), build.end(), scene) == build.end()) {
        engine::Debug::LogWarning("The drive cannot load \"" + scene +
                                  "\": it is not in the build list");
        return;
    }
    engine::SceneManager::LoadScene(scene, engine::LoadSceneMode::Additive);
}

void VehicleSpawner::Start() {
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    // SpawnSelected() swaps these two canvases back once the vehicle has been copied.
    if (gameCanvas) gameCanvas->SetActive(false);
    if (loadingCanvas) loadingCanvas->SetActive(true);
    Transform* point = SpawnPoint();
    // The point may carry a visible marker mesh; only its position and rotation are wanted during
    // the drive.
    if (point)
        if (auto* marker = point->gameObject()->GetComponent<engine::MeshRenderer>())
            marker->SetEnabled(false);
    // A world without a spawn point or a terrain scene is no world: nothing loads, so no
    // vehicle falls into empty space, and the loading screen stays.
    if (!point) {
        engine::Debug::LogWarning("No spawn point for terrain " +
                                  std::to_string(GamePlayData::current.terrain));
    } else if (!PlayLoad::HasTerrain(GamePlayData::current.terrain)) {
        engine::Debug::LogWarning("No terrain scene " + GetTerrainScene() + " for terrain " +
                                  std::to_string(GamePlayData::current.terrain));
    } else {
        LoadAdditive(GetTerrainScene());
        if (DrivesHere()) {
            // Kept in the field because SpawnSelected() finds the loaded scene again by this name.
            sceneName = GetSceneName();
            if (!sceneName.empty()) LoadAdditive(sceneName);
        }
    }
    SetMobileInput();
}

// Skips the checks for a spawn point and a terrain that Start() makes; only the build list test in
// LoadAdditive() still applies.
void VehicleSpawner::LoadTerrainManually() {
    LoadAdditive(GetTerrainScene());
}

void VehicleSpawner::LinkWindows() {
    engine::VehicleChanger* changer = VehicleChanger.Get();
    engine::CameraChanger* cameras = changer ? changer->cameraChanger.Get() : nullptr;
    // linkedCameras_ remembers which changer already has the listeners. A second call for the same
    // one would otherwise add another pair, and each camera change would run the window fix twice.
    if (!cameras || linkedCameras_.Get() == cameras) return;
    linkedCameras_ = cameras;
    // The listeners live in the changer's own events, so the pointer they keep outlives them.
    cameras->onInsideVehicle.AddListener([cameras] {
        if (InteriorCameraWindowsShaderFix* fix = WindowsFix(cameras)) fix->InsideVehicle();
    });
    cameras->onOutsideVehicle.AddListener([cameras] {
        if (InteriorCameraWindowsShaderFix* fix = WindowsFix(cameras)) fix->OutsideVehicle();
    });
}

// Steering 0 means arrows, 1 tilting the device, and any other saved value the steering wheel.
void VehicleSpawner::SetMobileInput() {
    engine::MobileInputManager* input = MobileInputManager.Get();
    if (!input) return;
    switch (SaveSystem::GetSteering()) {
        case 0:
            input->inputType = engine::MobileInputType::Arrows;
            break;
        case 1:
            input->inputType = engine::MobileInputType::Accelerometer;
            // Tilt steering frees the lower left corner for the brake pedal.
            if (engine::Image* pedal = brakePedal.Get())
                if (auto* rect = pedal->gameObject()->GetComponent<engine::RectTransform>()) {
                    // With the pivot and both anchors at (0, 0), the position below is that of the
                    // pedal's lower left corner, 20 units right of and above its parent's lower
                    // left corner.
                    rect->pivot = {0.0f, 0.0f};
                    rect->anchorMin = {0.0f, 0.0f};
                    rect->anchorMax = {0.0f, 0.0f};
                    rect->anchoredPosition = {20.0f, 20.0f};
                }
            break;
        default:
            input->inputType = engine::MobileInputType::SteeringWheel;
            break;
    }
}

void VehicleSpawner::Update() {
    if (!DrivesHere()) return;
    if (!spawned) {
        SpawnSelected();
        // The frame that spawns goes no further, so the first try at the lights comes one frame
        // later.
        return;
    }
    // One try a frame until the lights are placed or the tries run out. With lightsTries at 3, a
    // vehicle that offers no light points is asked in three frames and then left alone.
    if (!lightsSet && lightsTriesCounter < lightsTries) {
        ++lightsTriesCounter;
        SetLights();
    }
    ReturnFallenVehicle();
}

// Below fallLimit the copy goes back to where it was spawned; a height exactly at the limit still
// counts as on the world.
void VehicleSpawner::ReturnFallenVehicle() {
    GameObject* copy = copy_.Get();
    if (!copy || copy->transform()->position().y >= fallLimit) return;
    Transform* point = SpawnPoint();
    if (!point) return;
    copy->transform()->SetPositionAndRotation(point->position(), point->rotation());
    if (auto* body = copy->GetComponent<engine::Rigidbody>()) {
        // Without this the body would arrive at the spawn point with the speed and spin of its
        // fall.
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    if (InfoMessage* info = InfoMessage::instance.Get()) info->ShowMessage(kReturnedMessage);
}

// Safe to repeat: until the scene, its first root, the spawn point and the slot are all there it
// returns with spawned still false, and Update() calls it again. The scene's first root is taken
// as the vehicle to copy.
void VehicleSpawner::SpawnSelected() {
    if (const engine::Scene* scene = engine::SceneManager::GetSceneByName(sceneName);
        scene && !sceneName.empty()) {
        const std::vector<GameObject*> roots = scene->GetRootGameObjects();
        otherSceneObject.assign(roots.begin(), roots.end());
        if (!roots.empty()) playerObject = roots.front();
    }
    GameObject* original = playerObject.Get();
    Transform* point = SpawnPoint();
    // The chosen slot must be owned and its world must have a spawn point; until then the
    // loading screen stays.
    if (!original || !point || !ChosenVehicle()) return;
    // From here on Update() no longer calls this method, so only one copy is made.
    spawned = true;

    engine::VehicleController* templateController =
        original->GetComponent<engine::VehicleController>();
    // The sound goes into the original before it is copied, so the copy is made with it. It
    // replaces the first idle clip, or becomes the first if there is none.
    if (Diesel() && dieselEngineSound && templateController) {
        auto& clips = templateController->engine.idleSound.clips;
        if (clips.empty())
            clips.push_back(dieselEngineSound);
        else
            clips.front() = dieselEngineSound;
    }
    GameObject* copy =
        engine::Instantiate(original, point->position(), point->rotation(), vehiclesParent.Get());
    copy_ = copy;
    if (tempCamera) tempCamera->SetActive(false);
    if (loadingCanvas) loadingCanvas->SetActive(false);
    if (gameCanvas) gameCanvas->SetActive(true);

    // The builder and the suspension read the slot back from the name when they start.
    copy->name = Helper::SavedIndexName(copy->name, GamePlayData::current.vehicle);
    copy->tag = kVehicleTag;
    // Comes after the renaming, so a copy of an inactive original wakes with its final name.
    copy->SetActive(true);
    if (Transform* body = copy->transform()->Find("body")) body->gameObject()->tag = kVehicleTag;
    WireVehicle(copy);
}

// Hands the copy's controller to each part of the drive that reads it. The order counts: the
// changer and the panel must hold the new controller before their own Setup() runs, and the window
// listeners need the changer's cameras.
void VehicleSpawner::WireVehicle(GameObject* copy) {
    if (Transform* a = copy->transform()->Find("Arrow")) {
        arrow = a;
        if (::LevelInterface* screen = LevelInterface.Get()) screen->arrow = a;
        // The arrow is found and handed over first, then left hidden until something else shows
        // it.
        a->gameObject()->SetActive(false);
    }

    engine::VehicleController* vc = copy->GetComponent<engine::VehicleController>();
    if (engine::VehicleChanger* changer = VehicleChanger.Get()) {
        // The vehicle takes the first slot in place of whatever the scene listed there, so the
        // list does not grow.
        if (changer->vehicles.empty())
            changer->vehicles.push_back(vc);
        else
            changer->vehicles.front() = vc;
        changer->Setup();
    }
    LinkWindows();
    if (engine::VehicleChanger* changer = VehicleChanger.Get())
        SeatInteriorCameras(changer->cameraChanger.Get(), copy->transform());
    if (::GUIDashboard* dashboard = GUIDashboard.Get()) dashboard->vehicleController = vc;
    if (::VehicleSettings* panel = VehicleSettings.Get()) {
        panel->VehicleController = vc;
        panel->Setup();
        // A vehicle without this part gets a null winch, and the panel's winch button then does
        // nothing.
        Transform* winchPart = copy->transform()->Find("body/BodyMods/Winch");
        panel->Winch =
            winchPart ? winchPart->gameObject()->GetComponentInChildren<::Winch>(true) : nullptr;
    }
    if (::LevelInterface* screen = ::LevelInterface::instance.Get()) screen->vc = vc;
    if (engine::MobileInputManager* input = MobileInputManager.Get())
        if (const Suspension* s = copy->GetComponent<Suspension>()) {
            // The kinds are tested in this order and at most one flag is raised; a vehicle that is
            // none of them leaves the input as it was.
            if (s->isATV)
                input->isATV = true;
            else if (s->isSxs)
                input->isSxS = true;
            else if (s->isCrawler)
                input->isCrawler = true;
        }
}

// One try at fitting headlights, and with them the smoke. It returns early, to be tried again,
// while the vehicle or its builder cannot be found.
void VehicleSpawner::SetLights() {
    Transform* parent = vehiclesParent.Get();
    if (!parent || parent->childCount() == 0) return;
    // The spawned copy is expected to be the first child of vehiclesParent, so nothing may be
    // placed ahead of it there.
    GameObject* vehicle = parent->GetChild(0)->gameObject();
    auto* vb = vehicle->GetComponent<::VehicleBuilder>();
    auto* vc = vehicle->GetComponent<engine::VehicleController>();
    if (!vb || !vc) return;

    std::vector<Transform*> points;
    // Only parts named "Lights1" count, and each of their children marks one lamp. Two children
    // become FrontLight0 and FrontLight1.
    for (const auto& light : vb->lights)
        if (Transform* lights = light.Get(); lights && lights->gameObject()->name == "Lights1")
            for (int i = 0; i < lights->childCount(); ++i) points.push_back(lights->GetChild(i));

    GameObject* prefab = frontLightPrefab.Get();
    engine::Light* prefabLight = prefab ? prefab->GetComponent<engine::Light>() : nullptr;
    // Without a light to copy the try places nothing, so a later one starts clean.
    int k = 0;
    if (prefabLight && !points.empty()) {
        // The saved colour is written to the prefab's light before copying, so each copy below is
        // made with it.
        prefabLight->color = Helper::StringToColor(
            SaveSystem::OwnedVehicleCustomLightsColorGet(GamePlayData::current.vehicle));
        auto& sources = vc->lightEffects.headLightSources;
        // Sized up front so that index k stays in range; any sources listed before are dropped.
        sources.assign(points.size(), nullptr);
        for (Transform* point : points) {
            GameObject* copy =
                PlaceCopy(prefab, point, vehicle->transform(), "FrontLight" + std::to_string(k));
            engine::Light* light = copy->GetComponent<engine::Light>();
            light->intensity = kFrontLightIntensity;
            sources[static_cast<size_t>(k)] = light;
            ++k;
        }
    }
    // k is the number of lights placed: 2 ends the tries, while 0 leaves lightsSet false for the
    // next frame.
    if (k > 0) lightsSet = true;
    if (smokeSet) return;
    const VehicleType type = GetVehicleType();
    // Smoke normally waits for the try that places lights. Crawlers and SxS vehicles get it
    // without any, so one lacking light points is not left without exhaust. The smokeSet test
    // above keeps later tries from adding a second set.
    if (k > 0 || type == VehicleType::Crawler || type == VehicleType::SxS) SetSmoke(vc, vb);
}

// Places a copy of the diesel or default smoke at the builder's smoke points and at the active
// points under "DefaultExhaust", and lists the systems in the controller's exhaust effect.
void VehicleSpawner::SetSmoke(engine::VehicleController* vc, ::VehicleBuilder* vb) {
    if (!vc || !vb) return;
    const bool diesel = Diesel();
    const ::ExhaustParticles* templates = ExhaustParticles.Get();
    engine::ParticleSystem* smoke =
        templates ? (diesel ? templates->exhaustDiesel : templates->exhaustDefault).Get() : nullptr;
    // Set before the template check, so a missing template ends the matter instead of being looked
    // for again on each try.
    smokeSet = true;
    if (!smoke) return;
    GameObject* original = smoke->gameObject();
    Transform* under = vb->transform();

    std::vector<Transform*> defaults;
    if (Transform* exhaust = vc->transform()->Find("DefaultExhaust"))
        ActiveTransforms(exhaust, defaults);
    // The first entry is the "DefaultExhaust" node itself and marks no outlet: three active
    // transforms make two points, and the node alone makes none.
    const size_t defaultCount = defaults.size() >= 2 ? defaults.size() - 1 : 0;
    // Sized to the points, so that no slot is written past the list.
    auto& systems = vc->exhaust.particleSystems;
    // Both loops below fill from slot 0, so the larger count is enough: two smoke points and three
    // default ones need three slots. A slot whose point is unset stays null.
    systems.assign(std::max(vb->smokes.size(), defaultCount), nullptr);

    for (size_t i = 0; i < vb->smokes.size(); ++i) {
        Transform* point = vb->smokes[i].Get();
        if (!point) continue;
        GameObject* copy = PlaceCopy(original, point, under, "Smoke" + std::to_string(i));
        systems[i] = copy->GetComponent<engine::ParticleSystem>();
    }
    // Has to run before the second loop, which reuses the slots from 0 on. A smoke system that
    // loses its slot there has its size set by then.
    ApplyExhaust(vc, diesel);
    if (defaultCount == 0) return;
    for (size_t j = 1; j < defaults.size(); ++j) {
        GameObject* copy =
            PlaceCopy(original, defaults[j], under, "DefaultSmoke" + std::to_string(j - 1));
        systems[j - 1] = copy->GetComponent<engine::ParticleSystem>();
    }
    // Needed again for the default systems, which joined the list after the first call; the
    // colours are simply written with the same values.
    ApplyExhaust(vc, diesel);
}
