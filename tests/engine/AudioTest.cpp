/*
 * Checks when audio sources sound, where their play position stands, and how the shared listener
 * pauses them and clamps its volume. The cases start a source, step the engine a known number of
 * 1/60 s frames, then read isPlaying and time, so durations are written as frame counts. The
 * listener's pause and volume belong to no single source and go back to their defaults on
 * Engine::Reset.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

const std::string kRoot = std::string(OFFROAD_FIXTURES_DIR) + "/render";

class AudioTest : public testing_support::EngineTest {
protected:
    AudioTest() : EngineTest("render") {}
    // A playing source of `clip` on a new object.
    static AudioSource* Playing(const std::string& clip, bool loop = false, float pitch = 1) {
        // The clip's path doubles as the object's name. Looping and pitch are set before Play, so
        // they hold from the first frame.
        auto* source = GameObject::Create(clip)->AddComponent<AudioSource>();
        source->clip = Resources::Load<AudioClip>(clip);
        source->loop = loop;
        source->pitch = pitch;
        source->Play();
        return source;
    }
};

TEST_F(AudioTest, SourcesPlayOnAwakeWhileEnabled) {
    SceneManager::LoadSceneFile(kRoot + "/scenes/audio.json");
    Engine::Step();
    auto* music = GameObject::Find("Music")->GetComponent<AudioSource>();
    auto* horn = GameObject::Find("Horn")->GetComponent<AudioSource>();
    ASSERT_TRUE(music && horn);
    ASSERT_TRUE(music->clip);
    EXPECT_EQ(music->clip->name, "Audio/Music");
    EXPECT_FLOAT_EQ(music->volume, 0.5f);
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(music->isPlaying());
    // The horn comes from the same scene and plays once asked to, so starting on awake is a
    // setting of each source.
    EXPECT_FALSE(horn->isPlaying());

    // The music switch: a disabled player is silent, enabling it plays again.
    music->SetEnabled(false);
    EXPECT_FALSE(music->isPlaying());
    music->Play();
    EXPECT_FALSE(music->isPlaying());
    music->SetEnabled(true);
    EXPECT_TRUE(music->isPlaying());

    horn->Play();
    EXPECT_TRUE(horn->isPlaying());
    horn->Stop();
    EXPECT_FALSE(horn->isPlaying());

    auto* silent = GameObject::Create("Silent")->AddComponent<AudioSource>();
    silent->Play();
    EXPECT_FALSE(silent->isPlaying());  // no clip
}

TEST_F(AudioTest, ClipsEndUnlessLooping) {
    struct Case {
        const char* label;
        bool loop;
        float pitch;
        int frames;
        bool playing;
    };
    // Audio/Horn lasts 0.5 s: 30 frames of 1/60 s.
    const Case cases[] = {
        {"before its end", false, 1, 20, true}, {"after its end", false, 1, 40, false},
        {"twice as fast", false, 2, 20, false}, {"looping", true, 1, 100, true},
        {"stopped pitch", false, 0, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AudioSource* source = Playing("Audio/Horn", c.loop, c.pitch);
        Engine::Steps(c.frames);
        EXPECT_EQ(source->isPlaying(), c.playing);
        EXPECT_GE(source->time(), 0.0f);
        // Holds for ended sources too: the position does not rest at the clip's length.
        EXPECT_LT(source->time(), 0.5f);
        Engine::Reset();
    }
}

TEST_F(AudioTest, ListenerPauseHoldsEverySource) {
    AudioSource* horn = Playing("Audio/Horn");
    Engine::Steps(10);
    const float at = horn->time();
    EXPECT_GT(at, 0.0f);
    AudioListener::SetPause(true);
    // Sixty frames would carry the horn past its end if the pause did not hold it. It still
    // reports playing, unlike a source paused by its own Pause.
    Engine::Steps(60);
    EXPECT_TRUE(horn->isPlaying());
    EXPECT_EQ(horn->time(), at);
    AudioListener::SetPause(false);
    // The pause menu's crawl of scaled time does not slow the sound.
    Time::SetTimeScale(0.001f);
    // With the 10 frames from before the pause this makes 40, or 0.67 s, past the end. On scaled
    // time the 30 frames would add just 0.0005 s.
    Engine::Steps(30);
    EXPECT_FALSE(horn->isPlaying());
}

TEST_F(AudioTest, PauseHoldsThePositionAndPlayRestarts) {
    AudioSource* music = Playing("Audio/Music");
    Engine::Steps(30);
    music->Pause();
    EXPECT_FALSE(music->isPlaying());
    const float at = music->time();
    EXPECT_GT(at, 0.4f);
    Engine::Steps(30);
    EXPECT_EQ(music->time(), at);
    // Play after Pause starts over from zero; it does not resume.
    music->Play();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->time(), 0.0f);
}

TEST_F(AudioTest, ListenerStateClampsAndResets) {
    AudioListener::SetVolume(3);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    AudioListener::SetVolume(-1);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    // With volume already at 0, both values are now away from their defaults, so the checks after
    // Reset prove something.
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::pause());
    Engine::Reset();
    EXPECT_FALSE(AudioListener::pause());
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

}  // namespace
