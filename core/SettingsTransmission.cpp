/*
 * Moves the gearbox choice between drop-down and SaveSystem without converting it, so the entry's
 * position is the value that gets saved.
 */
#include "core/SettingsTransmission.h"

#include "core/SaveSystem.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(SettingsTransmission, engine::Behaviour) {
    t.Field("dropdown", &SettingsTransmission::dropdown)
        .AtRunTime();  // the drop-down on its object
}

int SettingsTransmission::StoredEntry() {
    return SaveSystem::GetTransmission();
}

void SettingsTransmission::StoreEntry(int entry) {
    SaveSystem::SetTransmission(entry);
}
