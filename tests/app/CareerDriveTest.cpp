// The career end to end through the console front end, on the content as shipped: a Pickup
// bought; the first world's career level page; level 1 (the first level) driven through its
// gates inside the countdown, which pays it and opens the next level; Next, and the second level
// left to run out of time, which stops the game behind the failure panel; Restart, the same level
// again; and once more out of time, Garage back to the garage.

#include <string>
#include <vector>

#include "tests/app/DriveScripts.h"
#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::Has;
using offroad_testing::kBuy;
using offroad_testing::kToWorlds;
using offroad_testing::OffroadTest;
using offroad_testing::Outcome;
using offroad_testing::Pref;
using offroad_testing::Status;
using offroad_testing::Statuses;

// After the worlds page: the career tile's Play, the first level's button, and the interstitial
// that shows at once closed.
constexpr const char* kToLevel =
    "tap Canvas/Pages/Worlds/Career/DayNight/Play\nframes 60\nshow\n"
    "tap Canvas/Pages/CareerLevels/Levels/Level1\nframes 3\ntap Close\nframes 30\n";

// The output from the first `from` on (empty when it is not there).
std::string After(const std::string& out, const std::string& from) {
    const size_t at = out.find(from);
    return at == std::string::npos ? std::string() : out.substr(at);
}

class CareerDriveTest : public OffroadTest {};

TEST_F(CareerDriveTest, ALevelIsWonInsideTheCountdownTheNextRunsOutAndIsRetriedAndLeft) {
    RunScript(kBuy);
    const Outcome run =
        RunScript(std::string(kToWorlds) + kToLevel +
                  // On the first level's start, the countdown running.
                  "status\nshow\nprefs\n"
                  // Straight ahead through its three gates.
                  "hold Canvas/Game/Gas 8\nstatus\nshow\nprefs\n"
                  // The next level: the drive again, on the second level's start.
                  "tap Canvas/CareerCompleted/Next\nwait 1.6\nframes 30\nstatus\nshow\n"
                  // Its three minutes run out: the failure panel, and the gas moves nothing.
                  "wait 181\nshow\nstatus\nhold Canvas/Game/Gas 2\nstatus\n"
                  // Restart: the same level from its start, behind an interstitial.
                  "tap Canvas/CareerFailed/Restart\nwait 1.6\ntap Close\nframes 30\nstatus\nshow\n"
                  // Out of time again, and back to the garage.
                  "wait 181\ntap Canvas/CareerFailed/Garage\nwait 1.6\nshow\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "button  Canvas/Pages/CareerLevels/Levels/Level1  \"1\"\n"));
    const std::vector<Status> s = Statuses(run.out);
    ASSERT_EQ(s.size(), 6u) << run.out;

    // The first level's start, beside the pad, and the countdown's first seconds.
    EXPECT_NEAR(s[0].x, -36.0f, 0.5f);
    EXPECT_NEAR(s[0].z, -10.0f, 0.5f);
    const std::string won = After(run.out, "text  Canvas/CareerCompleted/Text");
    ASSERT_FALSE(won.empty()) << run.out;
    const std::string before = run.out.substr(0, run.out.size() - won.size());
    EXPECT_TRUE(Has(before, "text  Canvas/CareerTimer  \"2:59\"\n")) << before;
    EXPECT_EQ(Pref(before, "money"), "int 3000");
    EXPECT_EQ(Pref(before, "level_unlocked_1_0"), "");

    // Past the last gate (z 80) inside the countdown: the level's 1000 paid, the next level open.
    EXPECT_GT(s[1].z, 80.0f);
    EXPECT_NEAR(s[1].x, -36.0f, 6.0f);
    EXPECT_TRUE(Has(won, "text  Canvas/CareerCompleted/Money  \"1000\"\n")) << won;
    EXPECT_EQ(Pref(won, "money"), "int 4000");
    EXPECT_EQ(Pref(won, "level_unlocked_1_0"), "int 1");

    // Next: the second level's start, with a new countdown.
    EXPECT_NEAR(s[2].x, 36.0f, 0.5f);
    EXPECT_NEAR(s[2].z, -10.0f, 0.5f);
    EXPECT_TRUE(Has(After(won, "level_unlocked_1_0"), "text  Canvas/CareerTimer  \"2:59\"\n"));

    // Time is up: the failure panel, the timer at 0:00, and two seconds of gas move the vehicle
    // not at all, the game being nearly stopped.
    const std::string failed = After(run.out, "text  Canvas/CareerTimer  \"0:00\"\n");
    ASSERT_FALSE(failed.empty()) << run.out;
    EXPECT_TRUE(Has(failed, "text  Canvas/CareerFailed/Text  \"Time is up\"\n")) << failed;
    EXPECT_TRUE(Has(failed, "button  Canvas/CareerFailed/Restart  \"Restart\"\n"));
    EXPECT_NEAR(s[4].z, s[3].z, 0.01f);
    EXPECT_NEAR(s[4].x, s[3].x, 0.01f);

    // Restart: the second level from its start once more, the countdown from the top; then the
    // garage's main menu.
    EXPECT_NEAR(s[5].x, 36.0f, 0.5f);
    EXPECT_NEAR(s[5].z, -10.0f, 0.5f);
    const std::string after = After(failed, "button  Canvas/CareerFailed/Garage");
    EXPECT_TRUE(Has(after, "text  Canvas/CareerTimer  \"2:59\"\n")) << after;
    EXPECT_TRUE(Has(after, "text  Canvas/Pages/MainMenu/Title  \"Off-road\"\n")) << after;
}

}  // namespace
