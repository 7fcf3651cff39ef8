/*
 * Turns the career panels' button taps into scene changes that all go through LeaveDrive, whose
 * pending state is checked before anything else happens. Retry and next level both reload the
 * active scene, so going on differs from retrying only in the level number written to GamePlayData
 * before the reload.
 */
#include "driving/modes/CareerClick.h"

#include "core/GamePlayData.h"
#include "core/SceneNames.h"
#include "driving/LeaveDrive.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"

ENGINE_REFLECT(CareerClick, engine::Behaviour) {
    t.Field("loading", &CareerClick::loading);
    t.Field("newLevel", &CareerClick::newLevel);
    t.Method("ClickRestart", &CareerClick::ClickRestart);
    t.Method("ClickNextLevel", &CareerClick::ClickNextLevel);
    t.Method("ClickGoToGarage", &CareerClick::ClickGoToGarage);
}

namespace {

int ActiveScene() {
    const engine::Scene* active = engine::SceneManager::GetActiveScene();
    return active ? active->buildIndex() : -1;
}

}  // namespace

void CareerClick::ClickRestart() {
    if (LeaveDrive::Pending() || ActiveScene() < 0) return;
    if (loading) loading->SetActive(true);
    LeaveDrive::Load(this, ActiveScene());
}

void CareerClick::ClickNextLevel() {
    if (LeaveDrive::Pending() || ActiveScene() < 0) return;
    newLevel = GamePlayData::current.level + 1;
    if (loading) loading->SetActive(true);
    // With maxLevels 9, a tap on level 8 gives 9 and loads it; on level 9 it gives 10, which goes
    // to the garage and leaves the stored level at 9.
    if (newLevel > GamePlayData::current.maxLevels) {
        LeaveDrive::Load(this, scenes::Garage);
        return;
    }
    // Written as the change starts: no other tap can start one until the drive reloads.
    GamePlayData::current.level = newLevel;
    LeaveDrive::Load(this, ActiveScene());
}

void CareerClick::ClickGoToGarage() {
    if (LeaveDrive::Pending()) return;
    if (loading) loading->SetActive(true);
    LeaveDrive::Load(this, scenes::Garage);
}
