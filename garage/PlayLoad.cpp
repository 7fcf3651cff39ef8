/*
 * Holds the tests that come before a drive and the step that starts it. LoadGame tests nothing
 * itself, so a caller has to ask HasTerrain, Requested and HasVehicle first and can answer a
 * missing vehicle with RefuseNoVehicle.
 */
#include "garage/PlayLoad.h"

#include <algorithm>
#include <string>

#include "core/Data.h"
#include "core/Dialogs.h"
#include "core/GamePlayData.h"
#include "core/SaveSystem.h"
#include "core/SceneNames.h"
#include "garage/OwnedVehicles.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "services/AdsManager.h"

namespace {

constexpr int kNoVehicleDialog = 6;

}  // namespace

bool PlayLoad::HasTerrain(int terrain) {
    const auto& build = engine::SceneManager::BuildList();
    // The sign is tested first, so no scene name is made from a negative terrain.
    return terrain >= 0 &&
           std::find(build.begin(), build.end(), scenes::Terrain(terrain)) != build.end();
}

bool PlayLoad::Requested() {
    const engine::Scene* game = engine::SceneManager::GetSceneByName(scenes::Game);
    return game && !game->isLoaded();
}

bool PlayLoad::HasVehicle() {
    const int slot = Data::current.selectedVehicle;
    // Asks the store and not the static list, so the answer holds even before LoadAllVehicles has
    // run.
    if (slot < 0 || slot >= OwnedVehicles::Count()) return false;
    return OwnedVehicles::GetPrefab(OwnedVehicles::ConstructVehicle(slot)) != nullptr;
}

void PlayLoad::RefuseNoVehicle() {
    Dialogs* dialogs = Dialogs::instance.Get();
    if (!dialogs) return;
    // Clears what an earlier dialog may have set, so that this one is shown with no scene to open
    // after the click.
    dialogs->openSceneAfterClick = false;
    dialogs->sceneToOpen = 0;
    dialogs->ShowDialog(kNoVehicleDialog, false);
}

void PlayLoad::LoadGame() {
    AdsManager::ShowInterstitial();
    if (Dialogs* dialogs = Dialogs::instance.Get())
        if (dialogs->loadingGame) dialogs->loadingGame->SetActive(true);
    engine::Debug::Log(std::string("Loading ") + scenes::Game + ": mode " +
                       std::to_string(static_cast<int>(GamePlayData::current.mode)) + ", terrain " +
                       std::to_string(GamePlayData::current.terrain) + ", day/night " +
                       std::to_string(GamePlayData::current.dayNight) + ", vehicle " +
                       std::to_string(GamePlayData::current.vehicle) + ", level " +
                       std::to_string(GamePlayData::current.level));
    engine::SceneManager::LoadScene(scenes::Game);
}
