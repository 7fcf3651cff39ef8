/*
 * Models playback as a position that grows each frame instead of producing sound. OnEnable may
 * start a source, Update advances it and wraps or stops it at the clip's end, and the listener's
 * pause and volume sit in one state shared by all sources. The reflection blocks at the end
 * register fields and methods by name.
 */
#include "platform/engine/Audio.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

namespace engine {

namespace {
struct ListenerState {
    bool pause = false;
    float volume = 1.0f;
};
ListenerState& Listener() {
    static ListenerState state;
    return state;
}
// Initializing this constant at program start registers the hook; the value itself is not read.
[[maybe_unused]] const bool kResetHook = [] {
    Engine::AddResetHook([] { Listener() = ListenerState{}; });
    return true;
}();
}  // namespace

bool AudioListener::pause() {
    return Listener().pause;
}
void AudioListener::SetPause(bool paused) {
    Listener().pause = paused;
}
float AudioListener::volume() {
    return Listener().volume;
}
void AudioListener::SetVolume(float volume) {
    Listener().volume = Mathf::Clamp01(volume);
}

void AudioSource::Play() {
    if (!clip || !isActiveAndEnabled()) return;
    time_ = 0.0f;
    playing_ = true;
}

void AudioSource::Stop() {
    playing_ = false;
    time_ = 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::Update() {
    if (!playing_ || AudioListener::pause() || pitch <= 0.0f) return;
    time_ += Time::unscaledDeltaTime() * pitch;
    const float length = clip ? clip->length : 0.0f;
    if (length <= 0.0f || time_ < length) return;
    // The overshoot is kept, so a 2 second loop at 2.5 goes on from 0.5; fmod also folds a step
    // longer than the clip.
    if (loop)
        time_ = std::fmod(time_, length);
    else
        Stop();
}

ENGINE_REFLECT(AudioClip, Asset) {
    t.Field("length", &AudioClip::length);
}
ENGINE_REFLECT(AudioSource, Behaviour) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("mute", &AudioSource::mute);
    t.Method("Play", &AudioSource::Play);
    t.Method("Stop", &AudioSource::Stop);
    t.Method("Pause", &AudioSource::Pause);
}
ENGINE_REFLECT(AudioListener, Behaviour) {}

}  // namespace engine
