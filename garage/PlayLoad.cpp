#include "garage/PlayLoad.h"

#include <algorithm>
#include <string>

#include "core/Data.h"
#include "core/Dialogs.h"
#include "core/GamePlayData.h"
#include "core/SaveSystem.h"
#include "garage/OwnedVehicles.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "services/AdsManager.h"

namespace {

constexpr const char* kGameScene = "Game";
constexpr int kNoVehicleDialog = 6;

}  // namespace

std::string PlayLoad::TerrainScene(int terrain) {
    return "Terrain" + std::to_string(terrain + 1);
}

bool PlayLoad::HasTerrain(int terrain) {
    const auto& build = engine::SceneManager::BuildList();
    return terrain >= 0 &&
           std::find(build.begin(), build.end(), TerrainScene(terrain)) != build.end();
}

bool PlayLoad::Requested() {
    const engine::Scene* game = engine::SceneManager::GetSceneByName(kGameScene);
    return game && !game->isLoaded();
}

bool PlayLoad::HasVehicle() {
    const int slot = Data::selectedVehicle;
    if (slot < 0 || slot >= SaveSystem::GetOwnedVehiclesNumber()) return false;
    return OwnedVehicles::GetPrefab(OwnedVehicles::ConstructVehicle(slot)) != nullptr;
}

void PlayLoad::RefuseNoVehicle() {
    Dialogs* dialogs = Dialogs::instance.Get();
    if (!dialogs) return;
    dialogs->openSceneAfterClick = false;
    dialogs->sceneToOpen = 0;
    dialogs->ShowDialog(kNoVehicleDialog, false);
}

void PlayLoad::LoadGame() {
    AdsManager::ShowInterstitial();
    if (Dialogs* dialogs = Dialogs::instance.Get())
        if (dialogs->loadingGame) dialogs->loadingGame->SetActive(true);
    engine::Debug::Log(
        std::string("Loading ") + kGameScene + ": mode " + std::to_string(GamePlayData::mode) +
        ", terrain " + std::to_string(GamePlayData::terrain) + ", day/night " +
        std::to_string(GamePlayData::dayNight) + ", vehicle " +
        std::to_string(GamePlayData::vehicle) + ", level " + std::to_string(GamePlayData::level));
    engine::SceneManager::LoadScene(kGameScene);
}
