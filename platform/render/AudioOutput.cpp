/*
 * Turns playing audio sources into a mono mix of sine waves. Update walks the scenes into next_,
 * then takes the device lock to carry phases over and publish the result as voices_. SDL's audio
 * thread reads voices_ through Callback and Mix, which also advance the phases, so other code may
 * touch that array only under the lock. Until Open succeeds, Update does nothing.
 */
#include "platform/render/AudioOutput.h"

#include <SDL.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/engine/Audio.h"
#include "platform/engine/Scene.h"

namespace render {

using namespace engine;

namespace {

// Kept low because voices are summed: twelve at full volume peak at 0.96.
constexpr float kToneGain = 0.08f;

// Gives a clip name the same tone throughout a run, from 220 to 659 Hz: a hash of 1000 leaves 120
// and so 340 Hz. No clip gives 220 Hz.
float FrequencyOf(const AudioClip* clip) {
    const size_t h = clip ? std::hash<std::string>()(clip->name) : 0;
    return 220.0f + static_cast<float>(h % 440);
}

}  // namespace

// Closing the device stops the callback, which holds a pointer to this object.
AudioOutput::~AudioOutput() {
    if (device_) SDL_CloseAudioDevice(device_);
}

bool AudioOutput::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &AudioOutput::Callback;
    want.userdata = this;
    // With no allowed changes, SDL converts to the device's own format, so Mix can count on mono
    // floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!device_) return false;
    rate_ = have.freq;
    // SDL opens devices paused; the callback starts from here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::Update() {
    if (!device_) return;
    next_.fill({});
    int count = 0;
    const float global = AudioListener::pause() ? 0.0f : AudioListener::volume();
    for (int i = 0; i < SceneManager::sceneCount() && count < kVoices; ++i) {
        Scene* scene = SceneManager::GetSceneAt(i);
        if (!scene) continue;
        for (int r = 0; r < scene->rootCount(); ++r) {
            GameObject* root = scene->GetRoot(r);
            if (!root) continue;
            auto walk = [&](auto& self, GameObject* go) -> void {
                // An inactive object silences its whole subtree, and the walk ends once the voices
                // are used up.
                if (!go->activeInHierarchy() || count >= kVoices) return;
                for (auto& c : go->components()) {
                    auto* source = dynamic_cast<AudioSource*>(c.get());
                    if (!source || !source->isPlaying() || source->mute || count >= kVoices)
                        continue;
                    next_[static_cast<size_t>(count++)] = {
                        source, FrequencyOf(source->clip.get()) * std::max(source->pitch, 0.0f),
                        kToneGain * source->volume * global, 0.0};
                }
                for (auto& child : go->transform()->children()) self(self, child.get());
            };
            walk(walk, root);
        }
    }
    // Keeps the callback out while the voices are matched and replaced.
    SDL_LockAudioDevice(device_);
    // A source that keeps playing keeps its phase, so its tone does not click.
    for (Voice& v : next_)
        for (const Voice& old : voices_)
            if (v.source && old.source == v.source) v.phase = old.phase;
    voices_ = next_;
    SDL_UnlockAudioDevice(device_);
}

// SDL gives the length in bytes; with one channel, 4096 bytes are 1024 frames.
void AudioOutput::Callback(void* self, uint8_t* stream, int length) {
    static_cast<AudioOutput*>(self)->Mix(reinterpret_cast<float*>(stream),
                                         length / static_cast<int>(sizeof(float)));
}

void AudioOutput::Mix(float* out, int frames) {
    // The voices add to the buffer, so it must start as silence.
    for (int i = 0; i < frames; ++i) out[i] = 0.0f;
    for (Voice& v : voices_) {
        // A voice without gain keeps its phase, so it resumes where it stopped.
        if (!v.source || v.gain <= 0.0f) continue;
        // Radians a sample: 440 Hz at 48000 samples a second is about 0.0576.
        const double step = 2.0 * M_PI * v.frequency / rate_;
        for (int i = 0; i < frames; ++i) {
            out[i] += v.gain * static_cast<float>(std::sin(v.phase));
            v.phase += step;
        }
        // Dropping whole turns leaves the sine unchanged and keeps the phase small enough to stay
        // precise.
        v.phase = std::fmod(v.phase, 2.0 * M_PI);
    }
}

}  // namespace render
