/*
 * Reading the stored entry is also what sets the volume, so StoreEntry ends with ShowStored to
 * make a new choice audible at once.
 */
#include "core/SettingsSound.h"

#include "core/SaveSystem.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(SettingsSound, engine::Behaviour) {
    t.Field("dropdown", &SettingsSound::dropdown).AtRunTime();  // the drop-down on its object
}

int SettingsSound::StoredEntry() {
    const bool on = SaveSystem::IsSoundOn();
    engine::AudioListener::SetVolume(on ? 1.0f : 0.0f);
    return on ? 1 : 0;
}

void SettingsSound::StoreEntry(int entry) {
    SaveSystem::SetSound(entry);
    ShowStored();
}
