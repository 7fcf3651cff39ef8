/*
 * Keeps an audio source in step with the saved music setting, listening for RefreshMusic events
 * only while enabled. An event that arrives before Start finds no source and does nothing, but
 * Start then reads the setting itself.
 */
#include "core/Music.h"

#include "core/EventManager.h"
#include "core/Events.h"
#include "core/SaveSystem.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(Music, engine::Behaviour) {
    t.Field("source", &Music::source);
    t.Method("RefreshMusic", &Music::RefreshMusic);
}

void Music::OnEnable() {
    EventManager::StartListening(events::RefreshMusic, this, &Music::RefreshMusic);
}

void Music::OnDisable() {
    EventManager::StopListening(events::RefreshMusic, this, &Music::RefreshMusic);
}

void Music::Start() {
    source = GetComponent<engine::AudioSource>();
    RefreshMusic();
}

void Music::RefreshMusic() {
    if (source) source->SetEnabled(SaveSystem::IsMusicOn());
}
