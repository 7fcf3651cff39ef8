// The ways a player comes to Play with a bought vehicle, through the console on a fresh store:
// right after the purchase, on a later start and after a drive. Each time the vehicle is on the
// main menu and selected, so the Workshop button, the career's Play and a world's Play take it
// without a visit to another page.

#include <string>

#include "tests/app/DriveScripts.h"
#include "tests/app/GarageScripts.h"
#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::Has;
using offroad_testing::kBuy;
using offroad_testing::kLaterRun;
using offroad_testing::kPlay;
using offroad_testing::OffroadTest;
using offroad_testing::Open;
using offroad_testing::Outcome;

// From the main menu: the workshop, the career's level page (whose Back returns to the main
// menu), then Play on the first world; its interstitial shows on the run's first drive only.
std::string PlayFromTheMainMenu(bool interstitial) {
    return "show\n" + Open("Workshop") + "show\n" + Open("Back") + Open("Worlds") +
           Open("Canvas/Pages/Worlds/Career/DayNight/Play") + "show\n" + Open("Back") +
           Open("Worlds") +
           (interstitial ? std::string(kPlay)
                         : "tap Canvas/Pages/Worlds/Forest/DayNight/Play\nframes 33\n") +
           "status\n";
}

// A drive on the first world, left through the pause dialog's Exit.
const std::string kDriveAndExit =
    Open("Worlds") + kPlay + "tap Canvas/Game/PauseButton\ntap Exit\nwait 1.6\nframes 2\n";

class GaragePlayTest : public OffroadTest {};

TEST_F(GaragePlayTest, EveryWayToPlayTakesTheBoughtVehicle) {
    const struct {
        const char* way;
        std::string firstRun;  // empty: the purchase and the plays in one run
        std::string play;
    } cases[] = {
        {"right after the purchase", "", kBuy + PlayFromTheMainMenu(true)},
        {"on a later start", kBuy, kLaterRun + PlayFromTheMainMenu(true)},
        {"after a drive", "", kBuy + kDriveAndExit + PlayFromTheMainMenu(false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        std::filesystem::remove(Store());
        if (!c.firstRun.empty()) RunScript(c.firstRun);
        const Outcome run = RunScript(c.play);
        EXPECT_FALSE(Has(run.out, "No vehicle selected")) << run.out;
        // The bought Pickup stands on the main menu, with its row's buttons.
        EXPECT_TRUE(Has(run.out, "button  Canvas/Pages/MainMenu/Lights  \"Lights\"\n")) << run.out;
        EXPECT_TRUE(Has(run.out, "text  Canvas/Pages/Workshop/Title  \"Workshop\"\n"));
        EXPECT_TRUE(Has(run.out, "Canvas/Pages/CareerLevels/Levels/Level1"));
        EXPECT_TRUE(Has(run.out, "vehicle  Vehicles/Pickup(Clone)_savedindex-0  speed "));
        EXPECT_TRUE(Has(run.err, "Loading Game: mode 0, terrain 0, day/night 0, vehicle 0"));
    }
}

}  // namespace
