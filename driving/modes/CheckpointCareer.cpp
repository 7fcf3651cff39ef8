/*
 * Tells a career level that the local player has reached its next checkpoint. The number is read
 * again at every enabling, so a new name takes effect then.
 */
#include "driving/modes/CheckpointCareer.h"

#include "driving/Checkpoint.h"
#include "driving/modes/CareerLevelController.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(CheckpointCareer, engine::Behaviour) {
    t.Field("CareerLevelController", &CheckpointCareer::CareerLevelController);
    t.Field("triggered", &CheckpointCareer::triggered);
    t.Field("index", &CheckpointCareer::index);
}

void CheckpointCareer::OnEnable() {
    triggered = false;
    index = Checkpoint::IndexFromName(gameObject()->name);
}

void CheckpointCareer::OnTriggerEnter(engine::Collider* other) {
    // A second collider of the same vehicle in the same step finds it passed already.
    if (triggered || !CareerLevelController::IsPlayerVehicle(other)) return;
    ::CareerLevelController* level = CareerLevelController.Get();
    // Returning before triggered is set keeps an early checkpoint usable: driving through number 3
    // while 2 is next changes nothing, and 3 can still be passed later.
    if (!level || index != level->nextCheckpoint) return;
    triggered = true;
    level->NextCheckpoint();
    gameObject()->SetActive(false);
}
