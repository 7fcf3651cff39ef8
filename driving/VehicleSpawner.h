#pragma once
// The driving scene's spawner. When the scene starts it loads the terrain of the chosen world
// and, in free roam and career, the chosen vehicle's scene, both additively. Once the vehicle
// scene is there it copies the scene's first root (the template, inactive in its data) onto the
// world's spawn point under vehiclesParent, names it with the saved index, and wires the control
// panel, the vehicle changer, the winch and the touch input to the copy. On the frames after
// the spawn it places the front lights (at most lightsTries tries) and, once, the exhaust smoke
// that the built body mods call for. Reached through `instance`.
// The result screen receives the controller and the checkpoint arrow, the dashboard the
// controller. The cameras marked inside sit at the copy's interior-camera spot, and the
// window-shader fix of whichever vehicle the cameras aim at follows them into the cab and out.
// A spawned vehicle that falls below fallLimit (off the world) is put back on the spawn point,
// upright and at rest, with a toast.

#include <memory>
#include <string>
#include <vector>

#include "core/VehicleType.h"
#include "platform/engine/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/UI.h"
#include "platform/vehicle_physics.h"
#include "platform/vehicle_physics/DrivingScene.h"

class ExhaustParticles;
class GUIDashboard;
class LevelInterface;
class VehicleBuilder;
class VehicleSettings;

class VehicleSpawner : public engine::SceneSingleton<VehicleSpawner> {
public:
    engine::Ref<engine::VehicleChanger> VehicleChanger;
    engine::Ref<::VehicleSettings> VehicleSettings;
    engine::Ref<::LevelInterface> LevelInterface;
    engine::Ref<::GUIDashboard> GUIDashboard;
    engine::Ref<::ExhaustParticles> ExhaustParticles;
    engine::Ref<engine::MobileInputManager> MobileInputManager;
    engine::Ref<engine::GameObject> tempCamera;     // shown while loading
    engine::Ref<engine::GameObject> loadingCanvas;  // the loading screen
    engine::Ref<engine::GameObject> gameCanvas;     // the in-drive interface
    engine::Ref<engine::Transform> vehiclesParent;
    // The spawn point of each world, by terrain number; each has a marker mesh.
    std::vector<engine::Ref<engine::Transform>> spawningPosition;
    engine::Ref<engine::GameObject> frontLightPrefab;  // one front light, copied per light point
    engine::Ref<engine::Image> gasPedal;
    engine::Ref<engine::Image> brakePedal;
    std::shared_ptr<engine::AudioClip> dieselEngineSound;
    engine::Ref<engine::Transform> arrow;  // the vehicle's "Arrow" child, set at the spawn

    bool spawned = false;
    bool lightsSet = false;
    bool smokeSet = false;
    std::string sceneName;
    std::vector<engine::Ref<engine::GameObject>> otherSceneObject;
    engine::Ref<engine::GameObject> playerObject;  // the template
    int lightsTriesCounter = 0;
    int lightsTries = 5;
    float fallLimit = -50.0f;  // metres: below this the vehicle has fallen off the world

    // "Terrain" and the world's number counted from 1.
    static std::string GetTerrainScene();
    // The vehicle scene of the chosen owned slot; empty when the slot or its kind names none.
    static std::string GetSceneName();
    static VehicleType GetVehicleType();
    // Loads `scene` additively if the build list has it.
    static void LoadAdditive(const std::string& scene);

    void SetMobileInput();
    void LoadTerrainManually();
    void SpawnSelected();
    // Wires a spawned vehicle to the drive: its arrow to the result screen, its controller to
    // the vehicle changer and cameras, the dashboard, the control panel (with the winch its body
    // mods carry), the result screen and the touch input.
    void WireVehicle(engine::GameObject* copy);
    void SetLights();
    void SetSmoke(engine::VehicleController* vc, ::VehicleBuilder* vb);
    // Puts the spawned vehicle back on the spawn point if it has fallen below fallLimit.
    void ReturnFallenVehicle();

    static constexpr const char* kReturnedMessage = "BACK ON THE START";

    // The spawned copy; null before the spawn.
    engine::GameObject* vehicleCopy() const { return copy_.Get(); }

    void Start() override;
    void Update() override;

private:
    // The spawn point of the chosen world; null for a terrain number that has none.
    engine::Transform* SpawnPoint() const;
    // Hands the camera changer's inside and outside calls to its target's window-shader fix.
    void LinkWindows();
    engine::Ref<engine::CameraChanger> linkedCameras_;
    engine::Ref<engine::GameObject> copy_;
};
