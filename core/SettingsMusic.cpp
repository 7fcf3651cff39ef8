/*
 * Turns the stored music flag into an entry number, and stores a new choice before raising the
 * event so that handlers reading the store find it.
 */
#include "core/SettingsMusic.h"

#include "core/EventManager.h"
#include "core/Events.h"
#include "core/SaveSystem.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(SettingsMusic, engine::Behaviour) {
    t.Field("dropdown", &SettingsMusic::dropdown).AtRunTime();  // the drop-down on its object
}

int SettingsMusic::StoredEntry() {
    return SaveSystem::IsMusicOn() ? 1 : 0;
}

void SettingsMusic::StoreEntry(int entry) {
    SaveSystem::SetMusic(entry);
    EventManager::Trigger(events::RefreshMusic);
}
