/*
 * Keeps the drop-down's position itself as the saved steering value; reordering the entries would
 * change what existing saves select.
 */
#include "core/SettingsSteering.h"

#include "core/SaveSystem.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(SettingsSteering, engine::Behaviour) {
    t.Field("dropdown", &SettingsSteering::dropdown).AtRunTime();  // the drop-down on its object
}

int SettingsSteering::StoredEntry() {
    return SaveSystem::GetSteering();
}

void SettingsSteering::StoreEntry(int entry) {
    SaveSystem::SetSteering(entry);
}
