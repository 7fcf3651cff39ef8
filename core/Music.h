#pragma once
// The music player follows the music setting: its audio player is enabled (and plays) while
// music is on.

#include "platform/engine/Audio.h"
#include "platform/engine/GameObject.h"

class Music : public engine::Behaviour {
public:
    // The audio player on its own object, taken when it starts.
    engine::Ref<engine::AudioSource> source;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void RefreshMusic();
};
