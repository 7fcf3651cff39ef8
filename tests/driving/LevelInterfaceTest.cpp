// The result screen's run of a challenge: the countdown on game time with the vehicle held,
// lifted and turned, cancelling and playing again, the clock and the arrow, the tier by strict
// comparisons and its payout, the crate panel, the videos' payouts on their own panels and a tap
// without a video, and a missing vehicle or arrow.

#include <cmath>
#include <string>
#include <vector>

#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "driving/HideDoubleMoneyButton.h"
#include "platform/ads.h"
#include "services/RewardedVideoAds.h"
#include "tests/driving/ChallengeFixture.h"

namespace drive_testing {
namespace {

using Strings = std::vector<std::string>;

// Takes the result screen through a challenge from Play to payout and checks its panels, its texts
// and the saved money, gold and XP. SetUp leaves the vehicle inside the marker of a course of two
// checkpoints 10 m apart, with the info panel up, so a test can click Play at once. Play leads to
// the countdown, the countdown to the timed run, and the run to the completed panel, which pays as
// it is shown. Time moves only by stepped frames of 1/60 s, so the frame counts decide which state
// a test sees.
class LevelInterfaceTest : public ChallengeTest {
protected:
    void SetUp() override {
        ChallengeTest::SetUp();
        course = Challenge({"A", "B"}, {0, 10}, {0, 0, -10});
        engine::Engine::Step();
        // The marker takes the collider in here, and the frame after it puts the course on the
        // screen; without that frame Play would have no challenge to start.
        course->OnTriggerEnter(body);
        engine::Engine::Step();
    }
    engine::Vector3 Position() const { return vc->transform()->position(); }

    // Belongs to the scene, not to the test, and is set anew in SetUp.
    LevelController* course = nullptr;
};

// Counted from Play, the checks fall at frames 59, 61, 119, 121 and 179, one frame either side of
// each change at 60 and 120 and just before the end at 180. The last two frames reach 181, where
// the timer has replaced the countdown.
TEST_F(LevelInterfaceTest, TheCountdownShowsThreeTwoOneOnGameTimeWhileTheVehicleIsHeld) {
    const engine::Vector3 before = Position();
    screen->ClickPlay();
    engine::Engine::Step();
    EXPECT_EQ(ChallengePanels(), Strings{"countdown"});
    EXPECT_EQ(Text(screen->countdownText), "3");
    EXPECT_NEAR(Position().y, before.y + 1.0f, 1e-4f) << "lifted a metre";
    // Turned toward the first checkpoint, at (0, 0, 0) from (0, 101, -1000): ahead along +z.
    const engine::Vector3 forward = vc->transform()->forward();
    EXPECT_NEAR(forward.z, 1.0f, 1e-4f);
    // The checkpoint lies about 100 m below the vehicle, so aiming straight at it would pitch the
    // nose down; the turn is about the vertical alone.
    EXPECT_NEAR(forward.y, 0.0f, 1e-4f) << "it stays level";
    EXPECT_TRUE(screen->starting);
    engine::Engine::Step();
    // Read a frame after the panel, once the hold has reached the vehicle's input.
    EXPECT_EQ(vc->handbrakeAsk(), 1.0f);

    const struct {
        int frames;
        const char* shown;
    } steps[] = {{57, "3"}, {2, "2"}, {58, "2"}, {2, "1"}, {58, "1"}};
    for (const auto& s : steps) {
        engine::Engine::Steps(s.frames);
        EXPECT_EQ(Text(screen->countdownText), s.shown) << engine::Time::time();
        EXPECT_FALSE(screen->levelInProgress);
    }
    // The height is compared again near the end because a lift repeated on each frame or digit
    // would show up here.
    EXPECT_NEAR(Position().y, before.y + 1.0f, 1e-3f) << "lifted once";
    engine::Engine::Steps(2);
    EXPECT_EQ(ChallengePanels(), Strings{"timer"});
    EXPECT_TRUE(screen->levelInProgress);
    EXPECT_FALSE(screen->starting);
    engine::Engine::Steps(2);
    EXPECT_EQ(vc->handbrakeAsk(), 0.0f) << "released for the run";
}

// Plays from the frame hooks after the marker's, as a click during the frame's updates does.
class LatePlay : public engine::Behaviour {
public:
    // Set by the test for a single click; Update clears it first, so one setting gives one Play.
    bool play = false;
    void Update() override {
        if (!play) return;
        play = false;
        LevelInterface::instance->ClickPlay();
    }
};

TEST_F(LevelInterfaceTest, APlayAfterTheMarkersFrameKeepsTheCountdownShown) {
    auto* late = engine::GameObject::Create("Late")->AddComponent<LatePlay>();
    engine::Engine::Step();
    const float before = Position().y;
    late->play = true;
    // In the first frame the click comes after the marker's update, and in the second the marker
    // updates again with the countdown already begun; it must not put the info panel back.
    engine::Engine::Steps(2);
    EXPECT_EQ(ChallengePanels(), Strings{"countdown"});
    engine::Engine::Steps(70);
    EXPECT_EQ(Text(screen->countdownText), "2");
    EXPECT_NEAR(Position().y, before + 1.0f, 1e-3f) << "lifted once";
}

// Stopping at "2" matters: a countdown that merely paused would resume there, while a new Play
// must begin at "3". The same is asked after a finished run closed with OK.
TEST_F(LevelInterfaceTest, CancellingAndOKCountFromThreeAgain) {
    screen->ClickPlay();
    engine::Engine::Steps(70);
    ASSERT_EQ(Text(screen->countdownText), "2");
    screen->ClickCancelStart();
    // 200 frames are more than a whole countdown of 180, so one still running unseen would have
    // brought up the timer by now.
    engine::Engine::Steps(200);
    EXPECT_TRUE(ChallengePanels().empty()) << "the countdown stopped";
    EXPECT_FALSE(screen->starting);
    EXPECT_FALSE(course->started);

    // Enter works here without an Exit before it, because Play had already cleared the marker's
    // trigger. That differs from closing the info panel, which holds until the vehicle leaves.
    course->OnTriggerEnter(body);
    engine::Engine::Step();
    screen->ClickPlay();
    engine::Engine::Step();
    EXPECT_EQ(Text(screen->countdownText), "3");
    engine::Engine::Steps(3 * 60 + 2);
    ASSERT_TRUE(screen->levelInProgress);
    course->checkpoints[0]->GetComponent<Checkpoint>()->OnTriggerEnter(body);
    course->checkpoints[1]->GetComponent<Checkpoint>()->OnTriggerEnter(body);
    ASSERT_EQ(ChallengePanels(), Strings{"completed"});
    screen->ClickOK();
    EXPECT_FALSE(course->started);

    course->OnTriggerEnter(body);
    engine::Engine::Step();
    EXPECT_EQ(ChallengePanels(), Strings{"info"});
    screen->ClickPlay();
    engine::Engine::Step();
    EXPECT_EQ(Text(screen->countdownText), "3");
}

TEST_F(LevelInterfaceTest, TheClockRunsOnGameTimeAndTheArrowPointsAtTheCheckpointToPass) {
    screen->ClickPlay();
    engine::Engine::Steps(3 * 60 + 2);
    ASSERT_TRUE(screen->levelInProgress);
    engine::Transform* arrow = screen->arrow.Get();
    EXPECT_TRUE(arrow->gameObject()->activeSelf());
    engine::Engine::Steps(90);
    // 90 frames are 1.5 s; the tolerance of 0.02 s leaves room for about one frame of run before
    // the count began.
    EXPECT_NEAR(screen->t, 1.5f, 0.02f);
    EXPECT_EQ(Text(screen->timerText), Helper::FormatTime(screen->t));
    EXPECT_EQ(Text(screen->timerText),
              screen->minutes + ":" + screen->seconds + ":" + screen->miliseconds);
    const engine::Vector3 toFirst =
        (course->checkpoints[0]->position() - arrow->position()).normalized();
    // For unit vectors a dot product above 0.999 means within about 2.6 degrees.
    EXPECT_GT(engine::Vector3::Dot(arrow->forward(), toFirst), 0.999f);

    // From this place at the side, the checkpoints at z 0 and z 10 lie some 19 degrees apart, so
    // an arrow left on the first one cannot pass for one aimed at the second.
    vc->transform()->SetPosition({30, 0, 5});
    course->checkpoints[0]->GetComponent<Checkpoint>()->OnTriggerEnter(body);
    engine::Engine::Step();
    const engine::Vector3 toSecond =
        (course->checkpoints[1]->position() - arrow->position()).normalized();
    EXPECT_GT(engine::Vector3::Dot(arrow->forward(), toSecond), 0.999f);

    // Half speed: half the clock.
    const float t = screen->t;
    engine::Time::SetTimeScale(0.5f);
    // 60 frames are one real second, which at half scale adds 0.5 s to the clock.
    engine::Engine::Steps(60);
    EXPECT_NEAR(screen->t - t, 0.5f, 0.02f);
    // The time scale is shared by the whole engine, so it is put back once the check is done.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(LevelInterfaceTest, TheTierIsChosenByStrictlyLessThanAndPaid) {
    // Limits 20 s and 30 s; tiers of money, gold and XP.
    screen->rewards = {20.0f, 30.0f, {3000, 3, 30}, {2000, 2, 20}, {1000, 1, 10}};
    // A time equal to a limit misses it: 20.0 falls to the second tier and 30.0 to the third.
    // 59.999 shows as 00:59:99, since rounding the hundredths would give a full minute.
    const struct {
        float t;
        const char* shown;
        int money, gold, xp;
    } runs[] = {// The float held for 19.99 is a little below it; hundredths are truncated.
                {19.99f, "00:19:98", 3000, 3, 30}, {20.0f, "00:20:00", 2000, 2, 20},
                {29.99f, "00:29:98", 2000, 2, 20}, {30.0f, "00:30:00", 1000, 1, 10},
                {61.5f, "01:01:50", 1000, 1, 10},  {59.999f, "00:59:99", 1000, 1, 10}};
    for (const auto& r : runs) {
        // The balances grow from case to case, so each payout is measured as a difference from
        // here.
        const int money = SaveSystem::GetCurrentMoney(), gold = SaveSystem::GetCurrentGold(),
                  xp = SaveSystem::GetCurrentXP();
        // The clock is set by hand and the panel shown directly, so no run has to be driven for
        // the exact time.
        screen->t = r.t;
        screen->ShowLevelCompleted();
        EXPECT_EQ(Text(screen->yourTime), r.shown) << r.t;
        EXPECT_EQ(screen->moneyWon, r.money) << r.t;
        EXPECT_EQ(Text(screen->completedMoney), std::to_string(r.money)) << r.t;
        EXPECT_EQ(Text(screen->completedGold), std::to_string(r.gold)) << r.t;
        EXPECT_EQ(Text(screen->completedXP), std::to_string(r.xp)) << r.t;
        EXPECT_EQ(SaveSystem::GetCurrentMoney() - money, r.money) << r.t;
        EXPECT_EQ(SaveSystem::GetCurrentGold() - gold, r.gold) << r.t;
        EXPECT_EQ(SaveSystem::GetCurrentXP() - xp, r.xp) << r.t;
        EXPECT_EQ(ChallengePanels(), Strings{"completed"});
        // The panel is already up, so this second call must not pay; the OK below closes it, which
        // lets the next case pay again.
        screen->ShowLevelCompleted();
        EXPECT_EQ(SaveSystem::GetCurrentMoney() - money, r.money) << "shown: pays nothing more";
        screen->ClickOK();
    }
}

TEST_F(LevelInterfaceTest, ARunCancelledInProgressHidesItsCheckpointsAndBringsTheMarkerBack) {
    screen->ClickPlay();
    engine::Engine::Steps(3 * 60 + 2);
    ASSERT_TRUE(course->checkpoints[0]->gameObject()->activeSelf());
    screen->ClickCancelLevelInProgress();
    engine::Engine::Step();
    EXPECT_FALSE(course->checkpoints[0]->gameObject()->activeSelf());
    EXPECT_FALSE(course->checkpoints[1]->gameObject()->activeSelf());
    EXPECT_FALSE(screen->levelInProgress);
    EXPECT_FALSE(screen->arrow->gameObject()->activeSelf());
    EXPECT_TRUE(course->GetComponent<engine::BoxCollider>()->enabled());
    // Back at three, ready for the next Play.
    EXPECT_EQ(screen->countdown, 3);
}

TEST_F(LevelInterfaceTest, ACourseWithoutCheckpointsEndsAtTheStartWithTheArrowHidden) {
    LevelController* empty = Challenge({}, {}, {100, 0, 0});
    engine::Engine::Step();
    // SetUp left the vehicle in the first marker; it has to leave that one before the empty course
    // can take the screen.
    course->OnTriggerExit(body);
    engine::Engine::Step();
    empty->OnTriggerEnter(body);
    engine::Engine::Step();
    // Set on the screen after the hand-over, because the hand-over fills the screen's rewards from
    // the course. No time is strictly below a limit of 0, so the third tier is the one paid.
    screen->rewards.tier3.money = 5;
    screen->ClickPlay();
    engine::Engine::Steps(3 * 60 + 2);
    EXPECT_EQ(ChallengePanels(), Strings{"completed"});
    EXPECT_EQ(screen->moneyWon, 5) << "limits of 0: the third tier";
    EXPECT_FALSE(screen->arrow->gameObject()->activeSelf());
}

TEST_F(LevelInterfaceTest, WithoutAVehicleOrArrowTheRunStillGoesThrough) {
    screen->vc = nullptr;
    screen->arrow = nullptr;
    screen->ClickPlay();
    engine::Engine::Steps(3 * 60 + 2);
    ASSERT_TRUE(screen->levelInProgress);
    engine::Engine::Steps(10);
    // Called directly in place of passing the last checkpoint, as there is no vehicle to pass it.
    screen->LevelCompleted();
    EXPECT_EQ(ChallengePanels(), Strings{"completed"});
}

TEST_F(LevelInterfaceTest, PlayWithoutAChallengeDoesNothing) {
    screen->LevelController = nullptr;
    screen->ClickPlay();
    engine::Engine::Steps(5);
    EXPECT_FALSE(screen->starting);
    EXPECT_EQ(ChallengePanels(), Strings{"info"}) << "the panel shown before stays";
}

// The second crate arrives while the first is still shown: the panel must show that crate's own
// amounts, yet both are paid, 900 + 1250 = 2150.
TEST_F(LevelInterfaceTest, CratesShowAndPayEachAndOKEmptiesThePanel) {
    const int money = SaveSystem::GetCurrentMoney();
    const struct { int money, gold, xp; } crates[] = {{900, 0, 2}, {1250, 2, 3}};
    for (const auto& c : crates) {
        screen->crateMoney = c.money, screen->crateGold = c.gold, screen->crateXP = c.xp;
        screen->ShowCrate();
        EXPECT_TRUE(Shown(screen->crateHolder));
        EXPECT_EQ(Text(screen->crateMoneyText), std::to_string(c.money));
        EXPECT_EQ(Text(screen->crateGoldText), std::to_string(c.gold));
        EXPECT_EQ(Text(screen->crateXPText), std::to_string(c.xp));
    }
    EXPECT_EQ(SaveSystem::GetCurrentMoney() - money, 2150);
    // Gold and XP are compared outright, not as differences, which relies on the empty store
    // starting them at 0.
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 2);
    EXPECT_EQ(SaveSystem::GetCurrentXP(), 5);
    EXPECT_EQ(ChallengePanels(), Strings{"info"}) << "the challenge panels are left alone";
    screen->ClickCrateOK();
    EXPECT_FALSE(Shown(screen->crateHolder));
    // OK also clears the amounts, so they do not linger for the next crate.
    EXPECT_EQ(screen->crateMoney, 0);
    EXPECT_EQ(screen->crateXP, 0);
}

// The panels' video buttons, as plain functions (the sanitizer build warns on member pointers).
void DoubleCrate(LevelInterface& screen) {
    screen.ClickDoubleMoneyCrate();
}
// The career panel's doubling goes through this click as well.
void DoubleCompletion(LevelInterface& screen) {
    screen.ClickDoubleMoneyLevel();
}
void FreeMoney(LevelInterface& screen) {
    screen.ClickGratisMoney();
}

// Adds rewarded videos on a scripted ad network, where the test decides whether a video is ready
// and when it ends, so a payout can be measured around one tap.
class LevelVideoTest : public LevelInterfaceTest {
protected:
    void SetUp() override {
        LevelInterfaceTest::SetUp();
        // Chosen before the ads component exists, so that the component starts on the scripted
        // network.
        engine::AdNetwork::UseScripted();
        ads = engine::GameObject::Create("Ads")->AddComponent<RewardedVideoAds>();
        engine::Engine::Step();
    }
    using Tap = void (*)(LevelInterface&);
    // Taps `click` on the screen with a video ready (or not) and watches it to the end.
    int Watch(Tap click, bool ready = true) {
        engine::AdNetwork::SetReady(RewardedVideoAds::kPlacement, ready);
        const int before = SaveSystem::GetCurrentMoney();
        click(*screen);
        // A tap without a ready video opens none, and then there is nothing to end and the result
        // is 0.
        if (engine::AdNetwork::videoShowing())
            engine::AdNetwork::EndVideo(engine::ShowResult::Finished);
        return SaveSystem::GetCurrentMoney() - before;
    }

    RewardedVideoAds* ads = nullptr;
};

// The crate's and the completion's Double money and the completion's Free money, one after
// another: each video pays its amount, and only the panel whose button asked shows it, as the
// total that panel has paid.
TEST_F(LevelVideoTest, AFinishedVideoShowsOnItsOwnPanelTheTotalThatPanelPaid) {
    // 5 s is below the first limit of 10 s, so the completion pays the first tier, 3000.
    screen->rewards.time1 = 10, screen->rewards.time2 = 15, screen->rewards.tier1.money = 3000,
    screen->t = 5;
    screen->ShowLevelCompleted();
    screen->crateMoney = 900;
    screen->ShowCrate();
    // The panels keep separate totals: the crate goes from 900 to 1800 and stays there, while the
    // completion goes 3000, 3150, 6150. Doubling after the free money adds the 3000 won, not the
    // 3150 shown.
    const struct {
        const char* what;
        Tap click;
        int paid;
        const char *crate, *completed;
    } steps[] = {
        {"crate doubled", DoubleCrate, 900, "1800", "3000"},
        {"free money", FreeMoney, 150, "1800", "3150"},
        {"completion doubled", DoubleCompletion, 3000, "1800", "6150"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(Watch(step.click), step.paid);
        EXPECT_EQ(Text(screen->crateMoneyText), step.crate);
        EXPECT_EQ(Text(screen->completedMoney), step.completed);
    }
    // Not listening while disabled.
    screen->ShowCrate();
    // The video still pays 900 with the screen inactive; only the text stays as it was.
    screen->gameObject()->SetActive(false);
    EXPECT_EQ(Watch(DoubleCrate), 900);
    EXPECT_EQ(Text(screen->crateMoneyText), "900");
}

TEST_F(LevelVideoTest, ACareerLevelsDoubledMoneyShowsTwiceWhatItPaid) {
    screen->rewards.tier1.money = 1000;
    screen->careerCompleted->SetActive(false);  // as the drive's data has it
    screen->ShowCareerCompleted();
    EXPECT_EQ(Text(screen->careerMoneyWon), "1000");
    // The same click as on the completed panel, but here the new total must appear in the career
    // panel's text.
    EXPECT_EQ(Watch(DoubleCompletion), 1000);
    EXPECT_EQ(Text(screen->careerMoneyWon), "2000");
}

// Without a video ready, the tap says so and the button stays for another try; with one, the
// video shows, pays and takes the button.
TEST_F(LevelVideoTest, ADoubleMoneyTapWithoutAVideoSaysSoAndKeepsTheButton) {
    InfoMessage* toast = Toast();
    engine::Engine::Step();
    screen->crateMoney = 900;
    screen->ShowCrate();
    engine::GameObject* button = engine::GameObject::Create("DoubleMoney");
    auto* hide = button->AddComponent<HideDoubleMoneyButton>();
    EXPECT_EQ(Watch(DoubleCrate, false), 0);
    // Hide comes after the tap, as its result depends on whether that tap found a video: without
    // one the button stays, with one it goes.
    hide->Hide();
    EXPECT_TRUE(button->activeSelf());
    // Named with its class because the Shown used for the panels would otherwise hide the one that
    // reads a toast.
    EXPECT_EQ(DriveTest::Shown(toast), RewardedVideoAds::kNoVideoMessage);
    EXPECT_EQ(Text(screen->crateMoneyText), "900");
    EXPECT_EQ(Watch(DoubleCrate), 900);
    hide->Hide();
    EXPECT_FALSE(button->activeSelf());
    EXPECT_EQ(Text(screen->crateMoneyText), "1800");
}

}  // namespace
}  // namespace drive_testing
