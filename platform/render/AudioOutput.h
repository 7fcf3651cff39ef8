#pragma once
// Plays the engine's audio sources through SDL audio. Content has no sound files yet, so each
// playing source is heard as a soft tone whose pitch comes from its clip's name, at the source's
// volume times the listener's global volume, silent while the listener is paused.

#include <array>
#include <cstdint>

namespace render {

class AudioOutput {
public:
    static constexpr int kVoices = 16;

    AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    ~AudioOutput();

    // False when there is no audio device; the game then runs silent.
    bool Open();
    // Takes the playing sources of the loaded scenes; once a frame.
    void Update();

private:
    struct Voice {
        const void* source = nullptr;
        float frequency = 0;
        float gain = 0;
        double phase = 0;
    };
    static void Callback(void* self, uint8_t* stream, int length);
    void Mix(float* out, int frames);

    uint32_t device_ = 0;
    int rate_ = 48000;
    std::array<Voice, kVoices> voices_{};
    std::array<Voice, kVoices> next_{};
};

}  // namespace render
