// A challenge and crates end to end through the console front end on the first world's terrain,
// with the random numbers a script run draws: a Pickup bought, Play on the first world, a drive
// into the challenge marker beside the mud, its info panel, Play and the 3-2-1 countdown, the
// course driven forward through the second checkpoint (out of order: nothing happens) to the
// first, then back through the second and the third, the tier its time gives paid, and every
// crate on the lane collected once on the way; then the double-money video.

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/DriveScripts.h"
#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::Has;
using offroad_testing::kBuy;
using offroad_testing::kToDrive;
using offroad_testing::OffroadTest;
using offroad_testing::Outcome;
using offroad_testing::Status;
using offroad_testing::Statuses;

constexpr const char* kVehicle = "Vehicles/Pickup(Clone)_savedindex-0";
constexpr int kForwardSteps = 20;
constexpr int kInspectedStep = 14;  // past the second checkpoint, short of the first

// From the pad: right into the marker at x 16 to 24, z 9 to 19, and a stop there.
constexpr const char* kIntoMarker =
    "hold Canvas/Game/Gas 1\nhold Canvas/Game/Right 1\nhold Canvas/Game/Gas 1\n"
    "hold Canvas/Game/Right 1\nhold Canvas/Game/Gas 0.7\nhold Canvas/Game/Brake 1\n";
// Back in reverse from beyond the first checkpoint (z 70) past the third (z 24), and a stop.
constexpr const char* kBack =
    "hold Canvas/Game/Brake 3\nhold Canvas/Game/Brake 2\nhold Canvas/Game/Brake 2\n"
    "hold Canvas/Game/Brake 1\nhold Canvas/Game/Brake 1\nhold Canvas/Game/Gas 1\n";

// The balances of each `prefs`, in order; a balance not stored yet is 0.
struct Balances {
    int money = 0, gold = 0, xp = 0;
};
std::vector<Balances> AllBalances(const std::string& out) {
    std::vector<Balances> all;
    std::istringstream lines(out);
    int gold = 0;
    const auto value = [](const std::string& line) {
        return std::stoi(line.substr(line.rfind(' ') + 1));
    };
    // `prefs` sorts its keys: gold, money, then xp.
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("gold int ")) gold = value(line);
        if (line.starts_with("money int ")) all.push_back({value(line), gold, 0});
        if (line.starts_with("xp int ") && !all.empty()) all.back().xp = value(line);
    }
    for (size_t k = 1; k < all.size(); ++k)
        if (all[k].xp == 0) all[k].xp = all[k - 1].xp;
    return all;
}

// The text of a `show` line for `path`, from `from` on.
std::string Shown(const std::string& out, const std::string& path, size_t from = 0) {
    const std::string head = "text  " + path + "  \"";
    const size_t at = out.find(head, from);
    if (at == std::string::npos) return "<none>";
    const size_t start = at + head.size();
    return out.substr(start, out.find('"', start) - start);
}

// The yaw in degrees of the first "localEulerAngles" below `header` in an `inspect` output.
float Yaw(const std::string& out, const std::string& header) {
    const size_t block = out.find("\n" + header + "\n");
    const size_t at = out.find("localEulerAngles: [", block);
    std::istringstream angles(out.substr(at + 19));
    float x = 0, y = 0;
    char comma = 0;
    angles >> x >> comma >> y;
    return y;
}

float Seconds(const std::string& clock) {
    return std::stof(clock.substr(0, 2)) * 60.0f + std::stof(clock.substr(3, 2)) +
           std::stof(clock.substr(6, 2)) / 100.0f;
}

class ChallengeDriveTest : public OffroadTest {};

TEST_F(ChallengeDriveTest, TheCourseIsDrivenInOrderAndPaysItsTierAndEveryCrateOnTheWayPaysOnce) {
    RunScript(kBuy);
    std::string script = std::string(kToDrive) + kIntoMarker + "status\nshow\ninspect Crates\n" +
                         "prefs\ntap Play\nshow\nwait 1\nshow\nwait 1\nshow\nwait 1\nshow\n";
    for (int k = 0; k < kForwardSteps; ++k) {
        script += "hold Canvas/Game/Gas 0.25\nstatus\nprefs\n";
        if (k == kInspectedStep)
            script += "inspect Challenges/Challenge\ninspect " + std::string(kVehicle) + "\n";
    }
    script += std::string(kBack) + "status\nshow\nprefs\ninspect " + kVehicle + "/Arrow\n";
    // The double-money video, watched to the end.
    script += "tap Canvas/Game/LevelCompleted/DoubleMoney\ntap Finish\nframes 2\nshow\nprefs\n";
    const Outcome run = RunScript(script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string& out = run.out;

    // The info panel: the limits of the 46 m course at 3 m/s and the tiers' money.
    EXPECT_EQ(Shown(out, "Canvas/Game/LevelInfo/Time1"), "00:15:33") << out;
    EXPECT_EQ(Shown(out, "Canvas/Game/LevelInfo/Time2"), "00:23:00");
    EXPECT_EQ(Shown(out, "Canvas/Game/LevelInfo/Money1"), "3000");
    EXPECT_EQ(Shown(out, "Canvas/Game/LevelInfo/Money2"), "2000");
    EXPECT_EQ(Shown(out, "Canvas/Game/LevelInfo/Money3"), "1000");
    EXPECT_TRUE(Has(out, "button  Canvas/Game/LevelInfo/Play  \"Play\"\n"));

    // 3, 2 and 1 a second apart, then the clock.
    const std::string countdown = "Canvas/Game/LevelStarted/Countdown";
    const size_t three = out.find("text  " + countdown + "  \"3\"");
    const size_t two = out.find("text  " + countdown + "  \"2\"", three);
    const size_t one = out.find("text  " + countdown + "  \"1\"", two);
    ASSERT_NE(one, std::string::npos) << out;
    EXPECT_EQ(Shown(out, "Canvas/Game/LevelTimer/Timer", one), "00:00:00");
    EXPECT_EQ(out.find("Canvas/Game/LevelStarted/", out.find("Canvas/Game/LevelTimer/", one)),
              std::string::npos)
        << "the countdown is gone";

    // Past the second checkpoint and short of the first: the second was ignored and still
    // shows; the arrow points at the first, at (20, 70).
    const std::vector<Status> s = Statuses(out);
    ASSERT_EQ(s.size(), static_cast<size_t>(1 + kForwardSteps + 1)) << out;
    const Status& inspected = s[1 + kInspectedStep];
    EXPECT_GT(inspected.z, 45.0f);
    EXPECT_LT(inspected.z, 69.0f);
    const size_t course = out.find("\nChallenges/Challenge\n");
    EXPECT_TRUE(Has(out.substr(course, 2000), "nextCheckpoint: 0\n")) << out.substr(course, 2000);
    EXPECT_TRUE(Has(out, "\nChallenges/Challenge/Checkpoint_1\n"));
    EXPECT_TRUE(Has(out, "\nChallenges/Challenge/Checkpoint_2  (inactive)\n"));
    const std::string arrow = std::string(kVehicle) + "/Arrow";
    const size_t vehicleInspect = out.find("\n" + std::string(kVehicle) + "\n");
    ASSERT_NE(vehicleInspect, std::string::npos);
    const std::string tree = out.substr(vehicleInspect);
    EXPECT_TRUE(Has(tree, "\n" + arrow + "\n")) << "the arrow shows during the run";
    const float pi = 3.14159265f;
    const float bearing = std::atan2(20.0f - inspected.x, 70.0f - inspected.z) * 180.0f / pi;
    float yaw = Yaw(tree, kVehicle) + Yaw(tree, arrow);
    while (yaw > 180.0f) yaw -= 360.0f;
    EXPECT_NEAR(yaw, bearing, 3.0f);

    // Completed: the time's tier, shown and paid.
    const std::string time = Shown(out, "Canvas/Game/LevelCompleted/YourTime");
    ASSERT_NE(time, "<none>") << out;
    const float t = Seconds(time);
    const int tier = t < 46.0f / 3 ? 0 : t < 23.0f ? 1 : 2;
    const int money[] = {3000, 2000, 1000}, gold[] = {3, 2, 1}, xp[] = {30, 20, 10};
    EXPECT_EQ(Shown(out, "Canvas/Game/LevelCompleted/Money"), std::to_string(money[tier]));
    EXPECT_EQ(Shown(out, "Canvas/Game/LevelCompleted/Gold"), std::to_string(gold[tier]));
    EXPECT_EQ(Shown(out, "Canvas/Game/LevelCompleted/XP"), std::to_string(xp[tier]));
    EXPECT_TRUE(Has(out, "\n" + arrow + "  (inactive)\n")) << "the arrow goes with the result";

    // Every crate drawn lies on the lane and pays once, on its own step, on the way out.
    const size_t crates = out.find("cratesNumber: ");
    ASSERT_NE(crates, std::string::npos);
    const int placed = std::stoi(out.substr(crates + 14));
    const std::vector<Balances> b = AllBalances(out);
    ASSERT_EQ(b.size(), static_cast<size_t>(1 + kForwardSteps + 2));
    int collected = 0;
    for (int k = 1; k <= kForwardSteps; ++k) {
        const int paid = b[k].money - b[k - 1].money;
        if (paid == 0) continue;
        ++collected;
        EXPECT_TRUE(paid == 900 || paid == 1250) << "step " << k << ": " << paid;
        const int g = b[k].gold - b[k - 1].gold, x = b[k].xp - b[k - 1].xp;
        EXPECT_TRUE(g == 0 || g == 2) << "step " << k;
        EXPECT_TRUE(x == 2 || x == 3) << "step " << k;
    }
    EXPECT_EQ(collected, placed);
    const Balances& last = b[b.size() - 2];
    const Balances& out_ = b[kForwardSteps];
    EXPECT_EQ(last.money - out_.money, money[tier]) << "the way back pays the tier only";
    EXPECT_EQ(last.gold - out_.gold, gold[tier]);
    EXPECT_EQ(last.xp - out_.xp, xp[tier]);

    // The video pays the tier's money again, once: its button is gone.
    EXPECT_EQ(b.back().money - last.money, money[tier]);
    const size_t afterVideo = out.rfind("text  Canvas/Game/LevelCompleted/YourTime");
    EXPECT_FALSE(Has(out.substr(afterVideo), "Canvas/Game/LevelCompleted/DoubleMoney"));
    EXPECT_TRUE(Has(out.substr(afterVideo), "Canvas/Game/LevelCompleted/OK"));
}

// A clean run of the stock Pickup, flat out to just past the first gate, then braking and
// back in reverse at full pedal: its time is under the first limit, and the first tier pays.
TEST_F(ChallengeDriveTest, ACleanRunOfTheStockPickupReachesTheFirstTier) {
    RunScript(kBuy);
    std::string script = std::string(kToDrive) + kIntoMarker + "tap Play\nwait 3\n";
    for (int k = 0; k < 16; ++k) script += "hold Canvas/Game/Gas 0.25\n";
    for (int k = 0; k < 60; ++k) script += "hold Canvas/Game/Brake 0.25\n";
    const Outcome run = RunScript(script + "show\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string time = Shown(run.out, "Canvas/Game/LevelCompleted/YourTime");
    ASSERT_NE(time, "<none>") << run.out;
    EXPECT_LT(Seconds(time), 46.0f / 3);
    EXPECT_EQ(Shown(run.out, "Canvas/Game/LevelCompleted/Money"), "3000") << time;
}

}  // namespace
