/*
 * Checks the "Settings" scene in both directions: stored values appear in the controls at load,
 * and changes to the controls reach SaveSystem and the audio. The tests share the in-memory store
 * that the base fixture installs, so whatever should be visible at load is stored before Load is
 * called. Sound acts on the listener's volume, while music acts on the enabled flag of the
 * player's audio source.
 */
#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "core/Events.h"
#include "core/SaveSystem.h"
#include "tests/core/ShellFixture.h"

using engine::Engine;

namespace {

class SettingsTest : public ShellTest {
protected:
    static engine::Dropdown* Drop(const std::string& name) {
        return Get<engine::Dropdown>("Canvas/" + name);
    }
    // Reads the component's own flag, not what can be heard, so muted music still counts as
    // playing.
    static bool MusicPlaying() { return Get<engine::AudioSource>("MusicPlayer")->enabled(); }
};

// Pairs a drop-down with its getter and setter as plain function pointers, so one loop covers all
// three settings.
const struct Setting {
    const char* control;
    int (*stored)();
    void (*store)(int);
    int value;  // a stored value other than the authored entry
} kSettings[] = {
    {"Steering", &SaveSystem::GetSteering, &SaveSystem::SetSteering, 2},
    {"Transmission", &SaveSystem::GetTransmission, &SaveSystem::SetTransmission, 1},
    {"Gas", &SaveSystem::GetGas, &SaveSystem::SetGas, 1},
};

TEST_F(SettingsTest, EachDropDownShowsTheStoredValueAndStoresAChange) {
    for (const Setting& s : kSettings) s.store(s.value);
    Load("Settings");
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.control);
        EXPECT_EQ(Drop(s.control)->value(), s.value);
        // The value in the table is never 0, so both calls are real changes: Steering goes from 2
        // to 0 and back to 2.
        Drop(s.control)->SetValue(0);
        EXPECT_EQ(s.stored(), 0);
        Drop(s.control)->SetValue(s.value);
        EXPECT_EQ(s.stored(), s.value);
    }
}

TEST_F(SettingsTest, SoundOffMutesEverythingAndMusicOffStopsOnlyTheMusic) {
    Load("Settings");
    // Nothing has been stored yet, so this is the default: sound is on, shown as entry 1.
    EXPECT_EQ(Drop("Sound")->value(), 1);
    EXPECT_TRUE(MusicPlaying());
    Drop("Sound")->SetValue(0);
    EXPECT_FALSE(SaveSystem::IsSoundOn());
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_TRUE(MusicPlaying());  // muted with everything else, not stopped
    Drop("Sound")->SetValue(1);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);

    Drop("Music")->SetValue(0);
    EXPECT_FALSE(SaveSystem::IsMusicOn());
    EXPECT_FALSE(MusicPlaying());
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    Drop("Music")->SetValue(1);
    EXPECT_TRUE(MusicPlaying());
}

TEST_F(SettingsTest, AStoredSoundOtherThanOnShowsOffAndMutes) {
    // 2 is neither of the two entries; it has to read as off, giving entry 0 and volume 0, and not
    // as any nonzero value meaning on.
    SaveSystem::SetSound(2);
    SaveSystem::SetMusic(0);
    Load("Settings");
    EXPECT_EQ(Drop("Sound")->value(), 0);
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_EQ(Drop("Music")->value(), 0);
    EXPECT_FALSE(MusicPlaying());
}

TEST_F(SettingsTest, TheMusicPlayerHearsTheMusicSettingOnlyWhileEnabled) {
    Load("Settings");
    engine::GameObject* player = Object("MusicPlayer");
    // The inactive player misses the event that follows, and becoming active again does not make
    // it read the setting, so its source stays enabled until the second trigger.
    player->SetActive(false);
    SaveSystem::SetMusic(0);
    EventManager::Trigger(events::RefreshMusic);
    player->SetActive(true);
    EXPECT_TRUE(Get<engine::AudioSource>("MusicPlayer")->enabled());
    EventManager::Trigger(events::RefreshMusic);
    EXPECT_FALSE(MusicPlaying());
}

// An emptied field shows a generated name and stores nothing until the player ends an edit
// again; the online room meanwhile keeps the stored name.
TEST_F(SettingsTest, TheNameFieldStoresANameAndAnEmptiedFieldShowsAGeneratedOne) {
    SaveSystem::SetUsername("user123");
    Load("Settings");
    engine::InputField* field = Get<engine::InputField>("Canvas/Name");
    EXPECT_EQ(field->text(), "user123");
    field->SetText("driver");
    field->EndEdit();
    EXPECT_EQ(SaveSystem::GetUsername(), "driver");

    field->SetText("");
    field->EndEdit();
    const std::string shown = field->text();
    // The helper returns -1 for anything but "user" and one to five digits, so this bound checks
    // the form too. A leftover "user123" would give 123 and fail.
    EXPECT_GE(GeneratedNameNumber(shown), 999) << shown;
    EXPECT_LT(GeneratedNameNumber(shown), 99999);
    EXPECT_EQ(SaveSystem::GetUsername(), "driver");
    // The field now holds the generated name instead of being empty, so ending the edit a second
    // time stores it like typed text.
    field->EndEdit();
    EXPECT_EQ(SaveSystem::GetUsername(), shown);
}

}  // namespace
