// The drive's day and night, its map and its driver end to end through the console front end, on
// the shipped content: the first world played by night and by day (the world tile's choice),
// with the light `status` reports, the terrain's sun and the head lights the spawner places; the
// map button, which shows the terrain's map and hides it again; and the driven Pickup's driver,
// whose hands and feet reach for the grips and pedals.

#include <string>
#include <vector>

#include "tests/app/DriveScripts.h"
#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::Has;
using offroad_testing::OffroadTest;
using offroad_testing::Outcome;

using offroad_testing::kBuy;
using offroad_testing::kPlay;
using offroad_testing::kToWorlds;

constexpr const char* kHeadLight = "Vehicles/Pickup(Clone)_savedindex-0/FrontLight0";

// The fields of `component` each time `inspect` printed the object at `path`.
std::vector<std::string> Components(const std::string& out, const std::string& path,
                                    const std::string& component) {
    std::vector<std::string> found;
    for (size_t object = out.find(path + "\n"); object != std::string::npos;
         object = out.find(path + "\n", object + 1)) {
        const size_t start = out.find("\n  " + component + "\n", object);
        if (start == std::string::npos) break;
        size_t end = start + 1;
        while ((end = out.find('\n', end + 1)) != std::string::npos)
            if (out.compare(end + 1, 4, "    ") != 0) break;
        found.push_back(out.substr(start, end - start));
    }
    return found;
}

class DriveWorldTest : public OffroadTest {};

TEST_F(DriveWorldTest, TheWorldTilesChoiceLightsTheDriveByNightOrByDay) {
    struct Case {
        const char* name;
        const char* choose;
        const char* light;
        const char* sun;
    };
    const Case cases[] = {
        {"night", "toggle Canvas/Pages/Worlds/Forest/DayNight/Night\n",
         "light  ambient 0.08 0.09 0.16 1.00  sky Terrains/NightSky  sun 0.10\n", "0.1"},
        {"day", "", "light  ambient 0.42 0.45 0.50 1.00  sky none  sun 1.00\n", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        RunScript(kBuy);
        const std::string lights = std::string("inspect ") + kHeadLight + "\n";
        const Outcome run = RunScript(std::string(kToWorlds) + c.choose + kPlay + "status\n" +
                                      "inspect \"Directional Light\"\n" + lights +
                                      "tap Canvas/Game/Lights\n" + lights);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(Has(run.out, c.light)) << run.out;
        // The terrain's sun itself, dimmed or as authored.
        const std::vector<std::string> sun = Components(run.out, "Directional Light", "Light");
        ASSERT_EQ(sun.size(), 1u) << run.out;
        EXPECT_TRUE(Has(sun[0], std::string("intensity: ") + c.sun + "\n")) << sun[0];
        // The spawner's head lights stand ready, by night as by day, until the Lights switch.
        const std::vector<std::string> head = Components(run.out, kHeadLight, "Light");
        ASSERT_EQ(head.size(), 2u) << run.out;
        for (const std::string& light : head) EXPECT_TRUE(Has(light, "intensity: 10\n")) << light;
        EXPECT_TRUE(Has(head[0], "enabled: false\n")) << head[0];
        EXPECT_TRUE(Has(head[1], "enabled: true\n")) << head[1];
    }
}

// The night is the night drive's only: back in the garage and on the next drive by day, the
// light is the day's again.
TEST_F(DriveWorldTest, ADayDriveAfterANightDriveHasTheDaysLight) {
    RunScript(kBuy);
    const Outcome run = RunScript(
        std::string(kToWorlds) + "toggle Canvas/Pages/Worlds/Forest/DayNight/Night\n" + kPlay +
        "status\ntap Canvas/Game/PauseButton\ntap Exit\nwait 1.6\nframes 60\n"
        "tap \"No, thanks\"\ntap Later\n"
        "tap Worlds\nframes 60\n"
        // No interstitial this time: the last one was shown moments ago.
        "tap Canvas/Pages/Worlds/Forest/DayNight/Play\nframes 33\nstatus\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string night =
        "light  ambient 0.08 0.09 0.16 1.00  sky Terrains/NightSky  sun 0.10\n";
    const std::string day = "light  ambient 0.42 0.45 0.50 1.00  sky none  sun 1.00\n";
    const size_t first = run.out.find(night);
    ASSERT_NE(first, std::string::npos) << run.out;
    EXPECT_NE(run.out.find(day, first), std::string::npos) << run.out;
}

TEST_F(DriveWorldTest, TheMapButtonShowsTheTerrainsMapThenHidesIt) {
    RunScript(kBuy);
    const Outcome run = RunScript(std::string(kToWorlds) + kPlay +
                                  "show\ntap Canvas/Game/MapButton\nshow\n"
                                  "tap Canvas/Game/MapButton\nshow\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string map = "text  Map/Ground/Mud/Label  \"Mud\"\n";
    const size_t first = run.out.find("button  Canvas/Game/MapButton  \"Map\"\n");
    ASSERT_NE(first, std::string::npos) << run.out;
    const size_t second = run.out.find("button  Canvas/Game/MapButton", first + 1);
    const size_t third = run.out.find("button  Canvas/Game/MapButton", second + 1);
    ASSERT_NE(third, std::string::npos) << run.out;
    // Hidden before the first press, shown after it, hidden after the second.
    const size_t shown = run.out.find(map);
    EXPECT_GT(shown, first);
    EXPECT_LT(shown, third);
    EXPECT_EQ(run.out.find(map, shown + 1), std::string::npos) << run.out;
    for (const char* area : {"Start", "Mud", "Water"})
        EXPECT_TRUE(
            Has(run.out, std::string("text  Map/Ground/") + area + "/Label  \"" + area + "\"\n"))
            << area;
}

TEST_F(DriveWorldTest, TheDrivenPickupsDriverReachesForItsGripsAndPedals) {
    RunScript(kBuy);
    const Outcome run = RunScript(std::string(kToWorlds) + kPlay + "wait 1\n" +
                                  "inspect Vehicles/Pickup(Clone)_savedindex-0/Driver\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> animator =
        Components(run.out, "Vehicles/Pickup(Clone)_savedindex-0/Driver", "Animator");
    ASSERT_EQ(animator.size(), 1u) << run.out;
    EXPECT_TRUE(Has(animator[0], "enabled: true\n")) << animator[0];
    for (const char* goal : {"leftFoot", "rightFoot", "leftHand", "rightHand"})
        EXPECT_TRUE(Has(animator[0], std::string(goal) + ": {position: ")) << goal;
    // All four goals at full weight, none at the origin.
    size_t weights = 0;
    for (size_t at = animator[0].find("positionWeight: 1,"); at != std::string::npos;
         at = animator[0].find("positionWeight: 1,", at + 1))
        ++weights;
    EXPECT_EQ(weights, 4u) << animator[0];
    EXPECT_FALSE(Has(animator[0], "position: [0, 0, 0]")) << animator[0];
}

}  // namespace
