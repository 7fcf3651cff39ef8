/*
 * Sets up the terrain for the game mode once, then waits for the vehicle. EnableLevel picks the
 * level and stores its start marker; Update keeps trying SetVehiclePosition until the vehicle
 * exists, and found ends the tries after one placement, so later driving is not undone.
 */
#include "driving/modes/CareerLevels.h"

#include "core/GamePlayData.h"
#include "core/Helper.h"
#include "core/SceneNames.h"
#include "driving/VehicleSpawner.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Render.h"
#include "platform/engine/Scene.h"

ENGINE_REFLECT(CareerLevels, engine::Behaviour) {
    t.Field("challenges", &CareerLevels::challenges);
    t.Field("crates", &CareerLevels::crates);
    t.Field("found", &CareerLevels::found);
    t.Field("startPosition", &CareerLevels::startPosition);
    t.Field("otherSceneObject", &CareerLevels::otherSceneObject);
    t.Field("vehicle", &CareerLevels::vehicle);
    t.Method("EnableLevel", &CareerLevels::EnableLevel);
}

namespace {

void SetActive(engine::GameObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

void CareerLevels::Start() {
    const bool career = GamePlayData::current.mode == GameMode::Career;
    SetActive(crates.Get(), !career);
    SetActive(challenges.Get(), !career);
    gameObject()->SetActive(career);
    EnableLevel();
}

void CareerLevels::EnableLevel() {
    for (int k = 0; k < transform()->childCount(); ++k) {
        engine::Transform* level = transform()->GetChild(k);
        // The level number counts from 0: with level 2 the third child stays on. A number beyond
        // the last child turns them all off and leaves startPosition as it was.
        if (k != GamePlayData::current.level) {
            level->gameObject()->SetActive(false);
            continue;
        }
        level->gameObject()->SetActive(true);
        startPosition = Helper::GetChild(level, "StartPosition");
        if (engine::Transform* marker = startPosition.Get())
            if (auto* renderer = marker->gameObject()->GetComponent<engine::MeshRenderer>())
                renderer->SetEnabled(false);
    }
}

void CareerLevels::Update() {
    // SetVehiclePosition uses startPosition without a check, so this test must stay in front of
    // it.
    if (!found && startPosition) SetVehiclePosition();
}

void CareerLevels::SetVehiclePosition() {
    const engine::Scene* drive = engine::SceneManager::GetSceneByName(scenes::Game);
    const VehicleSpawner* spawner = VehicleSpawner::instance.Get();
    if (!drive || !spawner) return;
    const std::vector<engine::GameObject*> roots = drive->GetRootGameObjects();
    otherSceneObject.assign(roots.begin(), roots.end());
    // The spawner puts the player's vehicle under its vehicles parent.
    const engine::Transform* parent = spawner->vehiclesParent.Get();
    for (engine::GameObject* root : roots) {
        // The parent has to be a root of the drive scene to be found. While it has no child, found
        // stays false and the next frame tries again.
        if (root->transform() != parent || parent->childCount() == 0) continue;
        vehicle = parent->GetChild(0);
        const engine::Transform* start = startPosition.Get();
        vehicle->SetPositionAndRotation(start->position(), start->rotation());
        found = true;
    }
}
