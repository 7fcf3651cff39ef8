/*
 * Plays the game's launch frame by frame, from the splash to the garage, and checks what each
 * start leaves behind. The number of runs in the store separates a first launch, with its money,
 * user name and welcome dialog, from later ones, which offer the rate dialog. Most tests skip the
 * splash through LaunchGarage, which counts the run itself, and Relaunch resets the world but
 * keeps the store. The rest cover time scale, sound, language, the social SDK's callbacks and the
 * back key. Loading a scene already runs one frame, and the frame counts include it.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Data.h"
#include "core/Dialogs.h"
#include "core/FirstStart.h"
#include "core/SaveSystem.h"
#include "core/SplashLoad.h"
#include "platform/localization.h"
#include "platform/social.h"
#include "tests/core/ShellFixture.h"

using engine::Engine;

namespace {

class StartUpTest : public ShellTest {};

TEST_F(StartUpTest, TheSplashCountsItsFramesThenCountsTheLaunchAndLoadsTheGarage) {
    Load("Splash");  // frame 1
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    Engine::Steps(19);  // frame 20
    // Still 0 after frame 20, so the run is counted in the same frame that asks for the garage and
    // not when the splash opens.
    EXPECT_EQ(SaveSystem::GetNumberOfRuns(), 0);
    Engine::Step();  // frame 21 loads
    EXPECT_EQ(SaveSystem::GetNumberOfRuns(), 1);
    // The load asked for in frame 21 is completed by this one.
    Engine::Step();
    engine::Scene* garage = engine::SceneManager::GetSceneByName("Garage");
    ASSERT_NE(garage, nullptr);
    EXPECT_TRUE(garage->isLoaded());
    EXPECT_EQ(engine::SceneManager::GetSceneByName("Splash"), nullptr);
    // More frames show that the count stays at 1 once the splash is gone.
    Engine::Steps(5);
    EXPECT_EQ(SaveSystem::GetNumberOfRuns(), 1);
}

TEST_F(StartUpTest, TheFirstLaunchGrantsMoneyAndAUserNameAndShowsTheFirstStartDialogOnce) {
    ASSERT_NE(LaunchGarage(), nullptr);  // frame 1 after the main menu is shown
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 33000);
    const std::string name = SaveSystem::GetUsername();
    const int number = GeneratedNameNumber(name);
    ASSERT_NE(number, -1) << name;
    // The lower bound is included and the upper one is not, so names run from user99 to user99998.
    // The check is on the range, not on the one number that the fixture's fixed random seed gives.
    EXPECT_GE(number, 99);
    EXPECT_LT(number, 99999);
    EXPECT_FALSE(Shown("DialogHost/DialogCanvas/Rate"));

    // Loading ran frame 1, so 14 more make 15, the last frame without the dialog.
    Engine::Steps(14);  // frame 15
    EXPECT_FALSE(Shown("DialogHost/DialogCanvas/Dialog"));
    Engine::Step();  // frame 16
    EXPECT_TRUE(Shown("DialogHost/DialogCanvas/Dialog"));
    EXPECT_EQ(Get<engine::Text>("DialogHost/DialogCanvas/Dialog/Text")->text,
              "Welcome to the garage");
    // This mark is in the store, so it outlasts the world and keeps the dialog from coming back at
    // the next launch.
    EXPECT_TRUE(SaveSystem::IsFirstStartDialogShown());
}

// The rate dialog is shown in FirstStart's start step, and the fixture lists FirstStart before
// the dialog host, so the host's own start runs later: it must not hide the dialog again.
TEST_F(StartUpTest, FromTheSecondLaunchTheRateDialogIsShownAndStaysShown) {
    LaunchGarage();
    // Twenty steps go past frame 16, where the welcome dialog appears and is marked as shown. With
    // fewer, it would still be due after the relaunch.
    Engine::Steps(20);  // the first-start dialog has had its showing
    // Moves the balance off the granted 33000, so that a second grant would show: 33000 - 500 must
    // still read 32500 after the relaunch.
    SaveSystem::AddMoney(-500, false);
    const std::string name = SaveSystem::GetUsername();
    Relaunch();
    EXPECT_TRUE(Shown("DialogHost/DialogCanvas/Rate"));
    // Long enough to pass frame 16 again, so the check on the welcome dialog below covers the
    // moment it would have appeared.
    Engine::Steps(30);
    EXPECT_TRUE(Shown("DialogHost/DialogCanvas/Rate"));
    EXPECT_FALSE(Shown("DialogHost/DialogCanvas/Dialog"));
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 32500);
    EXPECT_EQ(SaveSystem::GetUsername(), name);
    EXPECT_EQ(SaveSystem::GetNumberOfRuns(), 2);
}

TEST_F(StartUpTest, RatingOrDecliningForGoodEndsTheOffer) {
    // Uses up the first run, so that each relaunch below counts as a later one and can show the
    // offer.
    LaunchGarage();
    for (const char* answer : {"ClickRate", "ClickDontask"}) {
        SCOPED_TRACE(answer);
        // The answer of the previous round has ended the offer in the store, so it is switched on
        // again for the next answer.
        engine::PlayerPrefs::SetInt("can_show_rate_dialog", 1);
        Relaunch();
        ASSERT_TRUE(Shown("DialogHost/DialogCanvas/Rate"));
        engine::CallMethod(Dialogs::instance.Get(), answer);
        // The whole canvas must go, not just the rate panel on it.
        EXPECT_FALSE(Shown("DialogHost/DialogCanvas"));
        // The world is new here, so only the stored answer can keep the offer away.
        Relaunch();
        EXPECT_FALSE(Shown("DialogHost/DialogCanvas/Rate"));
        EXPECT_FALSE(Shown("DialogHost/DialogCanvas/RateNo"));
    }
}

TEST_F(StartUpTest, TheGarageStartsAtNormalTimeWithSoundAsStored) {
    // Time scale and pause start away from the values expected below, so the garage itself has to
    // put them right. Sound that is switched off shows as volume 0, not as a paused listener.
    engine::Time::SetTimeScale(0.001f);  // a paused drive
    engine::AudioListener::SetPause(true);
    SaveSystem::SetSound(0);
    LaunchGarage();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(engine::AudioListener::pause());
    EXPECT_EQ(engine::AudioListener::volume(), 0.0f);
    EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
}

TEST_F(StartUpTest, TheLanguageFollowsTheDevice) {
    // Device names come as locale codes or as plain words, and a language without a game
    // translation, such as German here, falls back to English.
    const struct {
        const char* device;
        Language game;
        const char* package;
    } cases[] = {
        {"pt_BR.UTF-8", Language::Portuguese, "Portuguese"},
        {"Portuguese", Language::Portuguese, "Portuguese"},
        {"en_GB", Language::English, "English"},
        {"de_DE.UTF-8", Language::English, "English"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        // The game language outlives a scene load, so without a reset the English rows would start
        // from the Portuguese of the rows before them.
        Engine::Reset();
        engine::Application::SetSystemLanguage(c.device);
        Load("Garage");
        EXPECT_EQ(Data::current.gameLanguage, c.game);
        EXPECT_EQ(engine::LocalizationManager::CurrentLanguage(), c.package);
    }
}

TEST_F(StartUpTest, TheSocialSdkIsInitialisedOnceAndTheAppActivationReported) {
    LaunchGarage();
    EXPECT_EQ(engine::SocialSdk::initCalls(), 1);
    // Initialisation finishes a frame after it is asked for, and the activation is reported only
    // from that callback.
    Engine::Step();  // the SDK completes and calls back
    EXPECT_TRUE(engine::SocialSdk::IsInitialized());
    EXPECT_EQ(engine::SocialSdk::activations(), 1);
    // Back from a drive: the SDK is up, so only the activation.
    Load("Garage");
    EXPECT_EQ(engine::SocialSdk::initCalls(), 1);
    EXPECT_EQ(engine::SocialSdk::activations(), 2);
}

TEST_F(StartUpTest, AFailedSocialSdkIsOnlyLogged) {
    std::vector<std::string> lines;
    // The sink holds a reference to the local list, so the previous sink goes back in before the
    // list is destroyed.
    auto previous = engine::Debug::SetSink(
        [&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    // Set before the launch, because the garage's start is what asks for the initialisation.
    engine::SocialSdk::SetInitSucceeds(false);
    LaunchGarage();
    Engine::Step();
    engine::Debug::SetSink(previous);
    EXPECT_FALSE(engine::SocialSdk::IsInitialized());
    EXPECT_EQ(engine::SocialSdk::activations(), 0);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Failed to initialize the social SDK"),
              lines.end());
    // The grant shows that the rest of the start went ahead despite the failure.
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 33000);
}

// The SDK covering the game stops time; uncovering it restores the scale that was in force, so
// a paused drive stays paused. The callbacks outlive the garage scene that registered them.
TEST_F(StartUpTest, UncoveringTheGameRestoresTheTimeScaleItHadEvenAfterTheGarageIsGone) {
    LaunchGarage();
    Engine::Step();
    // The callbacks were registered from the garage, so it has to be gone before they are tried.
    Load("Splash");  // the garage and its FirstStart are destroyed
    Engine::Step();
    ASSERT_EQ(engine::SceneManager::GetSceneByName("Garage"), nullptr);
    engine::Time::SetTimeScale(0.001f);
    engine::SocialSdk::SetGameShown(false);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    // The scale is already 0 at this point. Saving it again would lose the 0.001 and leave the
    // game stopped after uncovering.
    engine::SocialSdk::SetGameShown(false);  // covered twice
    engine::SocialSdk::SetGameShown(true);
    EXPECT_EQ(engine::Time::timeScale(), 0.001f);
    // A scale other than the saved 0.001 reveals an uncover that restores the old value a second
    // time.
    engine::Time::SetTimeScale(1.0f);
    engine::SocialSdk::SetGameShown(true);  // shown without a cover changes nothing
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(StartUpTest, TheBackKeyAsksToQuit) {
    LaunchGarage();
    Engine::Step();
    EXPECT_FALSE(engine::Application::IsQuitRequested());
    // Pressed and released before any frame runs, and the next frame must still see the press.
    engine::Input::PressKey(engine::KeyCode::Escape);
    engine::Input::ReleaseKey(engine::KeyCode::Escape);
    Engine::Step();
    EXPECT_TRUE(engine::Application::IsQuitRequested());
    // The quit request belongs to the engine's state, so a reset withdraws it.
    Engine::Reset();
    EXPECT_FALSE(engine::Application::IsQuitRequested());
}

}  // namespace
