/*
 * Runs one world tile from lock to launch. Start grants the world if the XP suffices, fills in the
 * prices and shows either the lock or the day/night chooser, while UnlockWorld sells the same
 * world for gold. ClickPlay turns the tile's flags and the chosen toggle into
 * GamePlayData::current, then hands over to PlayLoad or, for a career tile, to the level page. The
 * lock state is not kept here but asked of SaveSystem, and both clicks stop when HasTerrain fails.
 */
#include "garage/ShowLocked.h"

#include "core/Data.h"
#include "core/GamePlayData.h"
#include "core/GaragePages.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "core/SceneController.h"
#include "core/SceneNames.h"
#include "garage/PlayLoad.h"
#include "garage/ShowGoldScene.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(ShowLocked, engine::Behaviour) {
    t.Field("SceneController", &ShowLocked::SceneController);
    t.Field("terrainNumber", &ShowLocked::terrainNumber);
    t.Field("xpToUnlock", &ShowLocked::xpToUnlock);
    t.Field("goldPrice", &ShowLocked::goldPrice);
    t.Field("showLocked", &ShowLocked::showLocked);
    t.Field("dayNight", &ShowLocked::dayNight);
    t.Field("xpPrice", &ShowLocked::xpPrice);
    t.Field("goldPriceText", &ShowLocked::goldPriceText);
    t.Field("isMultiplayer", &ShowLocked::isMultiplayer);
    t.Field("hostMultiplayer", &ShowLocked::hostMultiplayer);
    t.Field("isCareer", &ShowLocked::isCareer);
    t.Field("group", &ShowLocked::group).AtRunTime();  // the tile's toggle group
    t.Field("dayNightValue", &ShowLocked::dayNightValue);
    t.Method("UnlockWorld", &ShowLocked::UnlockWorld);
    t.Method("ClickPlay", &ShowLocked::ClickPlay);
}

void ShowLocked::Start() {
    // Granted before ShowOpen below reads the lock, so a world newly earned appears open at once.
    // Reaching the limit exactly counts: 500 XP opens a world set to 500.
    if (SaveSystem::GetCurrentXP() >= xpToUnlock) SaveSystem::UnlockWorld(terrainNumber);
    if (xpPrice) xpPrice->text = std::to_string(xpToUnlock) + "XP";
    if (goldPriceText) goldPriceText->text = std::to_string(goldPrice);
    ShowOpen(SaveSystem::IsWorldUnlocked(terrainNumber));
    group = GetComponentInChildren<engine::ToggleGroup>(true);
}

void ShowLocked::UnlockWorld() {
    if (SaveSystem::IsWorldUnlocked(terrainNumber)) return;
    // Gold for a world that cannot be driven would be gold lost.
    if (!HasTerrain()) return;
    // A balance equal to the price is enough: 50 gold buys a world of 50.
    if (SaveSystem::GetCurrentGold() < goldPrice) {
        if (ShowGoldScene* gold = ShowGoldScene::instance.Get()) gold->NotEnoughGold();
        return;
    }
    SaveSystem::AddGold(-goldPrice, false);
    SaveSystem::UnlockWorld(terrainNumber);
    ShowOpen(true);
}

void ShowLocked::ClickPlay() {
    // The drive is already on its way.
    if (PlayLoad::Requested()) return;
    if (group) {
        const auto on = group->ActiveToggles();
        if (!on.empty()) dayNightValue = Helper::ToLower(on.front()->name());
    }
    // With no toggle on, the last name read still counts; the click ends here only while no name
    // is known.
    if (dayNightValue.empty()) return;
    // A toggle named "Day" is read as "day" and gives 0; every other name gives 1.
    GamePlayData::current.dayNight = dayNightValue == "day" ? 0 : 1;
    GamePlayData::current.terrain = terrainNumber;
    GamePlayData::current.vehicle = Data::current.selectedVehicle;
    GamePlayData::current.mode = isMultiplayer ? GameMode::PublicRoom
                                 : isCareer    ? GameMode::Career
                                               : GameMode::FreeRoam;
    // Hosting comes last and overrides both flags above, so a tile with isMultiplayer and
    // hostMultiplayer set hosts a private room.
    if (hostMultiplayer) GamePlayData::current.mode = GameMode::HostPrivateRoom;

    if (!SaveSystem::IsWorldUnlocked(terrainNumber) || !HasTerrain()) return;
    if (!PlayLoad::HasVehicle()) {
        PlayLoad::RefuseNoVehicle();
        return;
    }
    if (isCareer) {
        if (SceneController) SceneController->SwitchScene(GaragePage::CareerLevels);
        return;
    }
    PlayLoad::LoadGame();
}

bool ShowLocked::HasTerrain() const {
    if (PlayLoad::HasTerrain(terrainNumber)) return true;
    engine::Debug::LogWarning("World " + std::to_string(terrainNumber) + " has no terrain scene " +
                              scenes::Terrain(terrainNumber));
    return false;
}

void ShowLocked::ShowOpen(bool open) {
    if (showLocked) showLocked->SetActive(!open);
    if (dayNight) dayNight->SetActive(open);
}
