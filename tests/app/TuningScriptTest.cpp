// One console script over the tuning pages on the shipped content: the same straight run of the
// first career level driven stock, after every power stage is bought, and after the wheel radius
// is tuned to the top of its bought stages. The power shows in the speed after seven seconds of
// full gas, the radius in the height the Pickup stands at before it sets off.

#include <iostream>
#include <string>
#include <vector>

#include "tests/app/DriveScripts.h"
#include "tests/app/GarageScripts.h"
#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::kBuy;
using offroad_testing::kLaterRun;
using offroad_testing::kRateLater;
using offroad_testing::OffroadTest;
using offroad_testing::Open;
using offroad_testing::Outcome;
using offroad_testing::Status;
using offroad_testing::Statuses;
using offroad_testing::Tap;

// The first career level from the main menu: `status` at rest, seven seconds of full gas,
// `status` again, and back to the main menu. Its Play shows an interstitial, which comes at most
// every 30 seconds: the garage waits that long before a run again.
const std::string kCareerRun =
    Open("Worlds") + "tap Canvas/Pages/Worlds/Career/DayNight/Play\nframes 60\n" +
    "tap Canvas/Pages/CareerLevels/Levels/Level1\nframes 3\ntap Close\nframes 30\nstatus\n" +
    "hold Canvas/Game/Gas 7\nstatus\n" + "tap Canvas/Game/PauseButton\ntap Exit\nwait 1.6\n" +
    kRateLater;

std::string Times(int n, const std::string& step) {
    std::string out;
    for (int i = 0; i < n; ++i) out += step;
    return out;
}

using TuningScriptTest = OffroadTest;

TEST_F(TuningScriptTest, PowerStagesSpeedUpAndATunedRadiusRaisesTheNextDriveInOneScript) {
    RunScript(kBuy);
    SetMoney(200000);
    const std::string performance = "Canvas/Pages/Performance/";
    const std::string wheels = "Canvas/Pages/Wheels/";
    std::string power = Open("Workshop") + Open("Canvas/Pages/Workshop/Performance");
    for (const char* option : {"Enginetune", "Turbo", "Exhaust"})
        power += Tap(performance + "Options/" + option) +
                 Times(4, Tap(performance + "StageBoxBuy/BuyMoney"));
    power += Open(performance + "Back") + Open("Canvas/Pages/Workshop/Back");
    // Every stage of both ends, then the radius held up to its top at each end.
    std::string radius =
        Open("Workshop") + Open("Canvas/Pages/Workshop/Wheels") + Tap(wheels + "Options/Radius");
    for (const char* end : {"Front", "Rear"})
        radius += Tap(wheels + "FrontRear/" + end) + Times(4, Tap(wheels + "StageBox/BuyMoney")) +
                  "hold " + wheels + "Value/Plus 20\n";
    radius += Open(wheels + "Back") + Open("Canvas/Pages/Workshop/Back");

    const std::string again = "wait 31\n" + kCareerRun;
    const Outcome run =
        RunScript(kLaterRun + kCareerRun + power + again + radius + again + "prefs\n");
    const std::vector<Status> s = Statuses(run.out);
    ASSERT_EQ(s.size(), 6u) << run.out;
    const Status &stockRest = s[0], &stockGas = s[1], &powerRest = s[2], &powerGas = s[3],
                 &tallRest = s[4];
    // The power stages: the same height, more speed after the same seven seconds.
    EXPECT_NEAR(powerRest.y, stockRest.y, 0.02f);
    EXPECT_GT(stockGas.speed, 15.0f);
    EXPECT_GT(powerGas.speed, stockGas.speed + 1.0f)
        << "stock " << stockGas.speed << ", tuned " << powerGas.speed;
    // The bigger wheels: the Pickup stands higher.
    EXPECT_GT(tallRest.y, powerRest.y + 0.1f) << powerRest.y << " -> " << tallRest.y;
    std::cout << "after 7 s of gas: stock " << stockGas.speed << ", tuned " << powerGas.speed
              << "; standing at " << powerRest.y << ", on tuned wheels " << tallRest.y << "\n";
    for (const char* key :
         {"owned_vehicle_0_stage0", "owned_vehicle_0_stage1", "owned_vehicle_0_stage2"})
        EXPECT_EQ(offroad_testing::Pref(run.out, key), "int 4") << key;
}

}  // namespace
