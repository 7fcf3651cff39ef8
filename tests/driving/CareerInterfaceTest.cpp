// The career countdown: its text from the first frame to the last seconds, time-up with the
// failure panel and the nearly stopped game, a completed level stopping it, which of the two
// counts when both come in one frame, the arrow toward the next checkpoint, the terrain's career
// holder switched on, and free roam, where none of it runs; the clock waits while the player
// cannot drive (before the spawn, under an interstitial or a video).

#include <string>

#include "core/SaveSystem.h"
#include "driving/modes/CareerInterface.h"
#include "platform/ads.h"
#include "tests/driving/CareerFixture.h"

namespace drive_testing {
namespace {

using engine::GameObject;

class CareerInterfaceTest : public CareerTest {
protected:
    // The countdown with `timeLeft` as its data sets it, started on the next frame, with the
    // vehicle there to drive unless `spawned` is false.
    CareerInterface* Countdown(float timeLeft = 180.0f, bool spawned = true) {
        spawner->spawned = spawned;
        GameObject* host = GameObject::Create("CareerInterface");
        career = host->AddComponent<CareerInterface>();
        career->timeLeft = timeLeft;
        timer = GameObject::Create("Timer")->AddComponent<engine::Text>();
        career->timer = timer;
        career->failedDialog = GameObject::Create("Failed");
        career->failedDialog->SetActive(false);
        return career;
    }
    static float Frame() { return engine::Time::deltaTime(); }

    CareerInterface* career = nullptr;
    engine::Text* timer = nullptr;
};

TEST_F(CareerInterfaceTest, TheTextShowsMinutesAndSecondsLeftAfterTheFirstFrame) {
    struct Case {
        float left;  // after the first frame
        const char* text;
    };
    for (const Case c : {Case{180.0f - Frame(), "2:59"}, Case{65.7f, "1:06"}, Case{59.4f, "0:59"},
                         Case{59.6f, "0:59"}, Case{0.1f, "0:00"}}) {
        SCOPED_TRACE(c.text);
        SetUp();
        Countdown(c.left + Frame());
        engine::Engine::Step();
        EXPECT_EQ(timer->text, c.text);
        EXPECT_TRUE(timer->gameObject()->activeSelf());
        EXPECT_FALSE(career->stop);
    }
}

TEST_F(CareerInterfaceTest, TheTextIsRewrittenEveryFifthOfASecondOfGameTime) {
    Countdown(70.0f);
    engine::Engine::Step();
    EXPECT_EQ(timer->text, "1:10");
    career->timeLeft = 65.0f;
    engine::Engine::Steps(6);  // 0.1 s
    EXPECT_EQ(timer->text, "1:10");
    engine::Engine::Steps(7);
    EXPECT_EQ(timer->text, "1:05");
}

TEST_F(CareerInterfaceTest, TheFrameThatTakesTheTimeBelowZeroEndsTheRunAndNearlyStopsTheGame) {
    Countdown();
    engine::Engine::Step();
    career->timeLeft = Frame();
    engine::Engine::Step();  // exactly 0 left: not yet up
    EXPECT_FALSE(career->stop);
    EXPECT_FALSE(career->failedDialog->activeSelf());
    engine::Engine::Step();
    EXPECT_TRUE(career->stop);
    EXPECT_TRUE(career->timedOut());
    EXPECT_EQ(career->minutes, 0.0f);
    EXPECT_EQ(career->seconds, 0.0f);
    EXPECT_TRUE(career->failedDialog->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), CareerInterface::kTimesUpScale);
    // It stays stopped.
    const float left = career->timeLeft;
    engine::Engine::Steps(3);
    EXPECT_EQ(career->timeLeft, left);
}

TEST_F(CareerInterfaceTest, ACompletedLevelStopsTheCountdownAndHidesTheFailurePanel) {
    Countdown();
    engine::Engine::Step();
    career->failedDialog->SetActive(true);
    screen->isLevelCompleted = true;
    engine::Engine::Step();
    EXPECT_TRUE(career->stop);
    EXPECT_FALSE(career->failedDialog->activeSelf());
    const float left = career->timeLeft;
    engine::Engine::Steps(3);
    EXPECT_EQ(career->timeLeft, left);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(CareerInterfaceTest, ALevelCompletedEarlierInTheFrameIsNotFailedByTheCountdownAfterIt) {
    Countdown();
    engine::Engine::Step();
    // The last checkpoint is passed in this frame's physics step, before the countdown's step,
    // which would take the time below zero.
    career->timeLeft = Frame() / 2;
    screen->ShowCareerCompleted();
    engine::Engine::Step();
    EXPECT_TRUE(career->stop);
    EXPECT_FALSE(career->timedOut());
    EXPECT_FALSE(career->failedDialog->activeSelf());
    EXPECT_TRUE(screen->careerCompleted->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(CareerInterfaceTest, ALevelWhoseTimeRanOutCannotBeCompleted) {
    GamePlayData::current.terrain = 0;
    GamePlayData::current.level = 2;
    CareerLevelController* level = Course(1, 900);
    Countdown();
    engine::Engine::Step();
    career->timeLeft = Frame() / 2;
    engine::Engine::Step();
    ASSERT_TRUE(career->timedOut());
    // The vehicle creeps through the last checkpoint in the slowed game.
    DriveInto(player, level, 0, 1500);
    EXPECT_EQ(level->nextCheckpoint, 1);
    EXPECT_FALSE(screen->careerCompleted->activeSelf());
    EXPECT_FALSE(screen->isLevelCompleted);
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 0);
    EXPECT_FALSE(SaveSystem::IsLevelUnlocked(3, 0));
    EXPECT_TRUE(career->failedDialog->activeSelf());
}

TEST_F(CareerInterfaceTest, TheArrowShowsTowardTheNextCheckpointWhileTheCountdownRuns) {
    CareerLevelController* level = Course(2);
    Countdown();
    engine::Engine::Step();
    EXPECT_EQ(career->CareerLevelController.Get(), level);
    engine::Engine::Step();
    ASSERT_TRUE(arrow->activeSelf());
    const auto toward = [&](int k) {
        engine::Vector3 to =
            level->checkpoints[static_cast<size_t>(k)]->position() - arrow->transform()->position();
        return engine::Vector3::Dot(arrow->transform()->forward(), to.normalized());
    };
    EXPECT_GT(toward(0), 0.999f);
    DriveInto(player, level, 0);
    EXPECT_GT(toward(1), 0.999f);
    // The completed level hides it for good.
    DriveInto(player, level, 1);
    EXPECT_FALSE(arrow->activeSelf());
    engine::Engine::Steps(2);
    EXPECT_FALSE(arrow->activeSelf());
}

TEST_F(CareerInterfaceTest, TimeUpHidesTheArrow) {
    Course(2);
    Countdown();
    engine::Engine::Steps(2);
    ASSERT_TRUE(arrow->activeSelf());
    career->timeLeft = Frame() / 2;
    engine::Engine::Step();
    EXPECT_FALSE(arrow->activeSelf());
}

TEST_F(CareerInterfaceTest, InFreeRoamThereIsNoCountdownAndNoTimer) {
    GamePlayData::current.mode = GameMode::FreeRoam;
    Countdown();
    engine::SceneManager::LoadScene("Terrain1", engine::LoadSceneMode::Additive);
    engine::Engine::Steps(3);
    EXPECT_FALSE(timer->gameObject()->activeSelf());
    EXPECT_TRUE(career->stop);
    EXPECT_EQ(career->timeLeft, 180.0f);
    EXPECT_EQ(timer->text, "");
}

// The loading screen and the interstitial that opens a level take none of the three minutes.
TEST_F(CareerInterfaceTest, TheClockWaitsUntilThePlayerCanDrive) {
    engine::AdNetwork::UseScripted();
    engine::AdNetwork::SetLoadAnswer(engine::AdNetwork::Answer::FillAtOnce);
    engine::InterstitialAd ad("level");
    ad.LoadAd({});
    ASSERT_TRUE(ad.IsLoaded());
    Countdown(180.0f, false);
    engine::Engine::Steps(60);
    EXPECT_FLOAT_EQ(career->timeLeft, 180.0f) << "no vehicle yet";
    EXPECT_EQ(timer->text, "3:00");
    spawner->spawned = true;
    ad.Show();
    ASSERT_TRUE(engine::AdNetwork::adShowing());
    engine::Engine::Steps(60);
    EXPECT_FLOAT_EQ(career->timeLeft, 180.0f) << "under the interstitial";
    engine::AdNetwork::CloseAd();
    engine::Engine::Steps(60);
    EXPECT_NEAR(career->timeLeft, 179.0f, 0.01f) << "a second of driving";
    EXPECT_FALSE(career->stop);
}

}  // namespace
}  // namespace drive_testing
