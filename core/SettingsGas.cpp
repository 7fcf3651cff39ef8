/*
 * Passes the drop-down's entry number unchanged to and from SaveSystem, so the order of entries
 * must match the stored numbers.
 */
#include "core/SettingsGas.h"

#include "core/SaveSystem.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(SettingsGas, engine::Behaviour) {
    t.Field("dropdown", &SettingsGas::dropdown).AtRunTime();  // the drop-down on its object
}

int SettingsGas::StoredEntry() {
    return SaveSystem::GetGas();
}

void SettingsGas::StoreEntry(int entry) {
    SaveSystem::SetGas(entry);
}
