// Checkpoint challenges: the course named by child order, its length and limits, the marker's
// presence with several colliders and with another vehicle, the hand-over refused while another
// challenge's run is under way, the info panel closed while the vehicle stays, and checkpoints
// passed only in order and only by the player.

#include <string>
#include <vector>

#include "tests/driving/ChallengeFixture.h"

namespace drive_testing {
namespace {

using Strings = std::vector<std::string>;

// Drives a challenge's marker and checkpoints by calling their trigger handlers directly, and
// reads the outcome from the course, its checkpoints and the result screen. A marker puts its
// course on the screen in the frame after a collider enters, so the tests step once between an
// Enter and a look at the panels or a Play. Play starts a countdown of three seconds, after which
// the checkpoints are passed one by one until the completed panel shows. Passing a checkpoint
// takes effect within the call, so its result is checked without another frame.
class LevelControllerTest : public ChallengeTest {
protected:
    static Strings Names(const LevelController* course) {
        Strings names;
        for (const auto& c : course->checkpoints) names.push_back(c->gameObject()->name);
        return names;
    }
    // Reads the checkpoint's own flag, not its parents'. The index is not checked, so k must be
    // below the course's checkpoint count.
    static bool Active(const LevelController* course, int k) {
        return course->checkpoints[static_cast<size_t>(k)]->gameObject()->activeSelf();
    }
    static Checkpoint* Gate(const LevelController* course, int k) {
        return course->checkpoints[static_cast<size_t>(k)]->GetComponent<Checkpoint>();
    }
    // Gives the material itself, so a test can tell the current look from the preview by comparing
    // it with the screen's two materials.
    static std::shared_ptr<engine::Material> Look(const LevelController* course, int k) {
        return course->checkpoints[static_cast<size_t>(k)]
            ->GetComponent<engine::Renderer>()
            ->sharedMaterial();
    }
    // Play, and the three seconds of the countdown: the run is under way.
    void Run(LevelController* course) {
        course->OnTriggerEnter(body);
        engine::Engine::Step();
        screen->ClickPlay();
        // 180 frames at 1/60 s are the three seconds; the two extra carry the run past the frame
        // in which the countdown ends.
        engine::Engine::Steps(3 * 60 + 2);
        // A failed ASSERT in a helper returns from the helper alone, so the calling test goes on
        // after it.
        ASSERT_TRUE(screen->levelInProgress);
    }
};

TEST_F(LevelControllerTest, CheckpointsAreNamedByChildOrderWhateverTheirAuthoredNames) {
    // The second set has digits in the wrong places: the last child is authored "Checkpoint_0" and
    // must still end up as "Checkpoint_2".
    const Strings authored[] = {{"Gate", "Gate", "Gate"}, {"Gate 7", "A", "Checkpoint_0"}};
    for (const Strings& names : authored) {
        LevelController* course = Challenge(names, {0, 10, 20});
        engine::Engine::Step();
        EXPECT_EQ(Names(course), (Strings{"Checkpoint_0", "Checkpoint_1", "Checkpoint_2"}));
        course->GetCheckpoints();
        EXPECT_EQ(Names(course), (Strings{"Checkpoint_0", "Checkpoint_1", "Checkpoint_2"}))
            << "a second call gives the same";
        for (int k = 0; k < 3; ++k) EXPECT_FALSE(Active(course, k)) << "hidden from the start";
        course->ShowCheckpoints();
        // The index has to agree with the place in the course, since passing in order depends on
        // it.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Gate(course, k)->index, k);
        engine::Destroy(course->gameObject());
        engine::Engine::Step();
    }
}

TEST_F(LevelControllerTest, AnIndexIsTheFirstRunOfDigitsInTheName) {
    // "a3b45" gives 3, not 45 or 345, because reading stops at the first non-digit after a digit.
    // A name without digits gives 0, and so does a number too large for an int.
    const struct {
        const char* name;
        int index;
    } cases[] = {
        {"Checkpoint_12", 12}, {"Gate", 0}, {"a3b45", 3}, {"", 0}, {"Checkpoint_99999999999", 0}};
    for (const auto& c : cases) EXPECT_EQ(Checkpoint::IndexFromName(c.name), c.index) << c.name;
}

// Length is the sum of the legs between neighbouring checkpoints: 0, 100, 250 gives 100 + 150 =
// 250, and the marker's 500 m at z -500 are not added. The limits follow at 0.08 s and 0.12 s a
// metre, here 20 s and 30 s. With one checkpoint or none there is no leg, so all three are 0.
TEST_F(LevelControllerTest, TheCourseLengthLeavesOutTheMarkerLegAndGivesBothLimits) {
    const struct {
        std::vector<float> z;
        float length, time1, time2;
    } cases[] = {
        {{0, 100, 250}, 250, 20, 30},
        {{0}, 0, 0, 0},
        {{}, 0, 0, 0},
        {{40, 10, 25}, 45, 3.6f, 5.4f},  // legs count in course order, back and forth
    };
    for (const auto& c : cases) {
        Strings names(c.z.size(), "Gate");
        LevelController* course = Challenge(names, c.z, {0, 0, -500});
        engine::Engine::Step();
        EXPECT_NEAR(course->totalDistance, c.length, 1e-3f);
        EXPECT_NEAR(course->rewards.time1, c.time1, 1e-4f);
        EXPECT_NEAR(course->rewards.time2, c.time2, 1e-4f);
        engine::Destroy(course->gameObject());
        engine::Engine::Step();
    }
}

// The marker has to keep track of the separate colliders inside it: the body comes in by Enter,
// the wheel is known only by Stay, and the info may close only when both have left.
TEST_F(LevelControllerTest, TheInfoShowsWhileThePlayerIsInsideThroughAnyOfItsColliders) {
    LevelController* course = Challenge({"A", "B"}, {0, 100});
    course->rewards.tier1.money = 3000;
    course->rewards.tier3.xp = 10;
    engine::BoxCollider* wheel = Collider(vc->transform(), "wheelCollider", "Vehicle");
    engine::Engine::Step();

    course->OnTriggerEnter(body);
    course->OnTriggerStay(wheel);
    engine::Engine::Step();
    EXPECT_EQ(ChallengePanels(), Strings{"info"});
    EXPECT_EQ(screen->LevelController.Get(), course);
    EXPECT_EQ(Text(screen->moneyText1), "3000");
    EXPECT_EQ(screen->rewards.tier3.xp, 10);
    // The course is 100 m long, so the first limit is 100 * 0.08 = 8 s, shown as minutes, seconds
    // and hundredths.
    EXPECT_EQ(Text(screen->timeText1), "00:08:00");

    course->OnTriggerExit(body);
    engine::Engine::Step();
    EXPECT_TRUE(course->trigger) << "the other collider is still inside";
    EXPECT_EQ(ChallengePanels(), Strings{"info"});
    course->OnTriggerExit(wheel);
    engine::Engine::Step();
    EXPECT_FALSE(course->trigger);
    EXPECT_TRUE(ChallengePanels().empty());
}

// Close on the info panel while the vehicle stands in the marker: the panel stays closed; driving
// out and in again brings it back.
TEST_F(LevelControllerTest, TheInfoPanelsCloseHoldsUntilTheVehicleLeavesTheMarker) {
    LevelController* course = Challenge({"A", "B"}, {0, 100});
    engine::Engine::Step();
    course->OnTriggerEnter(body);
    engine::Engine::Step();
    ASSERT_EQ(ChallengePanels(), Strings{"info"});
    screen->ClickCancelStart();
    for (int frame = 0; frame < 30; ++frame) {
        // A vehicle at rest in the marker keeps sending Stay, which must not count as a new
        // arrival and reopen the panel.
        course->OnTriggerStay(body);
        engine::Engine::Step();
        ASSERT_TRUE(ChallengePanels().empty()) << "frame " << frame;
    }
    // The exit is what ends the hold of Close, so the next Enter shows the info again.
    course->OnTriggerExit(body);
    engine::Engine::Step();
    course->OnTriggerEnter(body);
    engine::Engine::Step();
    EXPECT_EQ(ChallengePanels(), Strings{"info"});
}

// Two conditions are tried one at a time: the remote body has the right tag but belongs to another
// vehicle, and the mirror belongs to the player's vehicle but lacks the tag.
TEST_F(LevelControllerTest, OnlyThePlayersTaggedCollidersCount) {
    LevelController* course = Challenge({"A"}, {0});
    engine::VehicleController* remote = Vehicle("Remote");
    engine::BoxCollider* remoteBody = Collider(remote->transform(), "body", "Vehicle");
    engine::BoxCollider* untagged = Collider(vc->transform(), "mirror", "Untagged");
    engine::Engine::Step();
    for (engine::Collider* other :
         {static_cast<engine::Collider*>(remoteBody), static_cast<engine::Collider*>(untagged)}) {
        course->OnTriggerEnter(other);
        course->OnTriggerStay(other);
        engine::Engine::Step();
        EXPECT_FALSE(course->trigger) << other->gameObject()->name;
        EXPECT_TRUE(ChallengePanels().empty());
    }
    // With no player vehicle to compare with, even the collider that normally counts is turned
    // away.
    screen->vc = nullptr;
    course->OnTriggerEnter(body);
    EXPECT_FALSE(course->trigger) << "no player vehicle yet";
}

TEST_F(LevelControllerTest, AnotherMarkerDoesNotTakeOverWhileARunIsUnderWayOrItsResultShows) {
    LevelController* first = Challenge({"A", "B"}, {0, 10}, {0, 0, -10});
    LevelController* second = Challenge({"A", "B"}, {0, 10}, {50, 0, -10});
    // An amount that marks the second course: if it appears on the screen, that course has taken
    // over.
    second->rewards.tier1.money = 777;
    engine::Engine::Step();
    first->OnTriggerEnter(body);
    engine::Engine::Step();
    screen->ClickPlay();
    engine::Engine::Step();
    // In the countdown, in the run, and on the completed panel.
    const struct {
        const char* state;
        int frames;
        const char* panel;
    } states[] = {{"countdown", 0, "countdown"}, {"running", 3 * 60 + 2, "timer"}};
    // The first pass steps 0 frames and so tests the countdown just begun; the second steps 182
    // and lands in the run.
    for (const auto& s : states) {
        engine::Engine::Steps(s.frames);
        second->OnTriggerEnter(body);
        engine::Engine::Steps(2);
        EXPECT_EQ(screen->LevelController.Get(), first) << s.state;
        EXPECT_EQ(ChallengePanels(), Strings{s.panel}) << s.state;
        second->OnTriggerExit(body);
        engine::Engine::Steps(2);
        EXPECT_EQ(ChallengePanels(), Strings{s.panel}) << s.state << ": leaving closes nothing";
    }
    Gate(first, 0)->OnTriggerEnter(body);
    Gate(first, 1)->OnTriggerEnter(body);
    ASSERT_EQ(ChallengePanels(), Strings{"completed"});
    // No Exit follows this Enter, so the vehicle is still inside the second marker when OK is
    // clicked, and that marker takes over without a fresh Enter.
    second->OnTriggerEnter(body);
    engine::Engine::Steps(2);
    EXPECT_EQ(ChallengePanels(), Strings{"completed"});
    EXPECT_NE(Text(screen->moneyText1), "777");

    screen->ClickOK();
    engine::Engine::Steps(2);
    EXPECT_EQ(screen->LevelController.Get(), second) << "after OK the other marker takes over";
    EXPECT_EQ(ChallengePanels(), Strings{"info"});
    EXPECT_EQ(Text(screen->moneyText1), "777");
}

TEST_F(LevelControllerTest, CheckpointsArePassedInOrderByThePlayerOnly) {
    LevelController* course = Challenge({"A", "B", "C", "D"}, {0, 10, 20, 30});
    engine::VehicleController* remote = Vehicle("Remote");
    engine::BoxCollider* remoteBody = Collider(remote->transform(), "body", "Vehicle");
    engine::Engine::Step();
    Run(course);
    // The one to pass and a preview of the next; the rest hidden.
    EXPECT_TRUE(Active(course, 0));
    EXPECT_TRUE(Active(course, 1));
    EXPECT_FALSE(Active(course, 2));
    EXPECT_EQ(Look(course, 0), screen->materialCheckpoint);
    EXPECT_EQ(Look(course, 1), screen->materialCheckpointNext);

    // Checkpoint 1 is visible as the preview and can be touched, but touching it early must
    // neither advance the course nor hide it.
    Gate(course, 1)->OnTriggerEnter(body);
    EXPECT_EQ(course->nextCheckpoint, 0) << "out of order";
    EXPECT_TRUE(Active(course, 1));
    Gate(course, 0)->OnTriggerEnter(remoteBody);
    EXPECT_EQ(course->nextCheckpoint, 0) << "another vehicle";

    // The visible pair moves on by one: 0 is hidden, 1 changes from preview to current, and 2
    // appears as the new preview.
    Gate(course, 0)->OnTriggerEnter(body);
    EXPECT_EQ(course->nextCheckpoint, 1);
    EXPECT_FALSE(Active(course, 0));
    EXPECT_TRUE(Active(course, 2));
    EXPECT_EQ(Look(course, 1), screen->materialCheckpoint);
    EXPECT_EQ(Look(course, 2), screen->materialCheckpointNext);
    Gate(course, 0)->OnTriggerEnter(body);
    EXPECT_EQ(course->nextCheckpoint, 1) << "a passed one does not count again";

    Gate(course, 1)->OnTriggerEnter(body);
    Gate(course, 2)->OnTriggerEnter(body);
    // The last checkpoint has no successor to preview; passing it ends the run and leaves the
    // whole course hidden.
    EXPECT_TRUE(Active(course, 3));
    EXPECT_EQ(ChallengePanels(), Strings{"timer"});
    Gate(course, 3)->OnTriggerEnter(body);
    EXPECT_EQ(ChallengePanels(), Strings{"completed"});
    EXPECT_FALSE(screen->levelInProgress);
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(Active(course, k));
}

// No frame is stepped after Play or after the cancel, so both must switch the marker's collider
// and mesh within the call.
TEST_F(LevelControllerTest, TheMarkerIsGoneFromPlayUntilTheRunIsReset) {
    LevelController* course = Challenge({"A"}, {0});
    auto* box = course->GetComponent<engine::BoxCollider>();
    auto* mesh = course->GetComponent<engine::MeshRenderer>();
    engine::Engine::Step();
    course->OnTriggerEnter(body);
    engine::Engine::Step();
    screen->ClickPlay();
    EXPECT_TRUE(course->started);
    EXPECT_FALSE(course->trigger);
    EXPECT_FALSE(box->enabled());
    EXPECT_FALSE(mesh->enabled());
    screen->ClickCancelStart();
    EXPECT_FALSE(course->started);
    EXPECT_TRUE(box->enabled());
    EXPECT_TRUE(mesh->enabled());
}

}  // namespace
}  // namespace drive_testing
