#pragma once
// Audio as state: clips, sources that play them and the listener's global pause and volume.
// Nothing is heard. Playback time runs on unscaled time, held still while the listener is paused.

#include <memory>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace engine {

class AudioClip : public Asset {
public:
    float length = 0.0f;  // seconds; 0 when unknown (such a clip never ends by itself)
};

// A source plays only while active and enabled: disabling stops it, and with playOnAwake each
// enabling plays it from the start. A clip that does not loop stops at its end.
class AudioSource : public Behaviour {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;  // playback speed; time stands still at 0 or below
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;

    // From the start; nothing without a clip or while inactive or disabled.
    void Play();
    void Stop();
    // Holds the position; Play starts again from the start.
    void Pause() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    // Seconds into the clip.
    float time() const { return time_; }

    void OnEnable() override;
    void OnDisable() override { Stop(); }
    void Update() override;

private:
    bool playing_ = false;
    float time_ = 0.0f;
};

class AudioListener : public Behaviour {
public:
    // Pauses every source; false and 1 after a reset.
    static bool pause();
    static void SetPause(bool paused);
    // Global volume in [0, 1]; values outside are clamped.
    static float volume();
    static void SetVolume(float volume);
};

}  // namespace engine
