// Pause, resume and the two ways out of a drive (exit to the garage, restart): the time scale
// and audio, the wait of 1.5 s of real time while the game time nearly stands, and taps that
// come while a scene change is already on its way.

#include <string>

#include "driving/Pause.h"
#include "driving/VehicleSettings.h"
#include "platform/engine/Input.h"
#include "tests/driving/DriveFixture.h"

namespace drive_testing {
namespace {

class PauseTest : public DriveTest {
protected:
    // The fixture's "Game" loaded, with the pause component and the panel in it.
    void SetUp() override {
        DriveTest::SetUp();
        engine::SceneManager::LoadScene("Game");
        engine::Engine::Step();
        engine::GameObject* host = engine::GameObject::Create("Pause");
        pause = host->AddComponent<Pause>();
        pause->dialog = engine::GameObject::Create("Dialog", host->transform());
        pause->loading = engine::GameObject::Create("Loading", host->transform());
        panel = engine::GameObject::Create("Panel")->AddComponent<VehicleSettings>();
        engine::Time::SetTimeScale(0.25f);  // left by an earlier drive
        engine::Engine::Step();
    }
    Pause* pause = nullptr;
    VehicleSettings* panel = nullptr;
};

TEST_F(PauseTest, ADriveStartsAtFullSpeedAndResumeGoesBackToTheScaleBeforeThePause) {
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(pause->dialog->activeSelf());
    EXPECT_FALSE(pause->loading->activeSelf());
    engine::Time::SetTimeScale(0.5f);
    pause->ClickPause();
    pause->ClickPause();
    EXPECT_TRUE(pause->dialog->activeSelf());
    EXPECT_TRUE(engine::AudioListener::pause());
    EXPECT_EQ(engine::Time::timeScale(), Pause::kPausedScale);
    pause->ClickResume();
    EXPECT_FALSE(pause->dialog->activeSelf());
    EXPECT_FALSE(engine::AudioListener::pause());
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(PauseTest, TheBackKeyPausesAndResumesButNotOnTheWayOut) {
    const auto back = [] {
        engine::Input::PressKey(engine::KeyCode::Escape);
        engine::Input::ReleaseKey(engine::KeyCode::Escape);
        engine::Engine::Step();
    };
    back();
    EXPECT_TRUE(pause->paused());
    EXPECT_TRUE(pause->dialog->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), Pause::kPausedScale);
    back();
    EXPECT_FALSE(pause->paused());
    EXPECT_FALSE(pause->dialog->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    pause->ClickExit();
    back();
    EXPECT_FALSE(pause->paused()) << "leaving for the garage";
    EXPECT_FALSE(pause->dialog->activeSelf());
}

TEST_F(PauseTest, ExitFromThePauseReachesTheGarageAfterRealTimeAndTakesNoSecondChange) {
    pause->ClickPause();
    pause->ClickExit();
    EXPECT_TRUE(pause->loading->activeSelf());
    pause->ClickExit();
    panel->ClickResetScene();
    RealSeconds(1.4f);
    EXPECT_EQ(Loaded("Garage"), 0);
    EXPECT_EQ(Loaded("Game"), 1);
    RealSeconds(0.2f);
    EXPECT_EQ(Loaded("Garage"), 1);
    EXPECT_EQ(Loaded("Game"), 0);
    RealSeconds(2.0f);
    EXPECT_EQ(Loaded("Garage"), 1);
    EXPECT_EQ(Loaded("Game"), 0);
}

TEST_F(PauseTest, RestartLoadsTheDriveAgainOnceAndThenTakesTapsAgain) {
    panel->ClickResetScene();
    panel->ClickResetScene();
    pause->ClickExit();
    RealSeconds(1.6f);
    EXPECT_EQ(Loaded("Game"), 1);
    EXPECT_EQ(Loaded("Garage"), 0);
    EXPECT_EQ(engine::GameObject::Find("Pause"), nullptr);  // the old drive is gone
    EXPECT_NE(engine::GameObject::Find("GameStandIn"), nullptr);
    // The new drive may leave again.
    auto* again = engine::GameObject::Create("Pause")->AddComponent<Pause>();
    engine::Engine::Step();
    again->ClickExit();
    RealSeconds(1.6f);
    EXPECT_EQ(Loaded("Garage"), 1);
}

}  // namespace
}  // namespace drive_testing
