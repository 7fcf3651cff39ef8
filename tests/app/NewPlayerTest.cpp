// A new player's first runs end to end through the console, with the maker's server on loopback
// for gift codes. The first run, on a fresh store, buys the Quad on the ATVs' page and goes
// straight to Worlds; short of gold for the Swamp it takes the not-enough dialog to the page of
// ways to get more, redeems a gift code there, opens the Swamp and drives on it. The second run
// finds the Quad on the main menu and plays again at once; it buys the Pickup with a gift code's
// money, which the row then selects, lists back to the Quad and drives it: after that drive the
// garage still shows the Quad. The third run starts on the newest vehicle, the Pickup.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/GameSession.h"
#include "tests/app/GarageScripts.h"
#include "tests/app/OffroadFixture.h"
#include "tests/support/LocalServers.h"

namespace {

using offroad_testing::Has;
using offroad_testing::kFirstRun;
using offroad_testing::kLaterRun;
using offroad_testing::kRateLater;
using offroad_testing::kSwitch;
using offroad_testing::OffroadTest;
using offroad_testing::Open;
using offroad_testing::ReadAll;
using offroad_testing::Session;

constexpr const char* kQuad = "GarageRow/Vehicles/Quad(Clone)_savedindex-0";
constexpr const char* kPickup = "GarageRow/Vehicles/Pickup(Clone)_savedindex-1";
const std::string kDrivenQuad = "vehicle  Vehicles/Quad(Clone)_savedindex-0  speed ";

// The orbit camera's target from each `inspect MainCamera`, in order.
std::vector<std::string> CameraTargets(const std::string& out) {
    std::vector<std::string> targets;
    for (size_t at = out.find("MainCamera\n  Transform\n"); at != std::string::npos;
         at = out.find("MainCamera\n  Transform\n", at + 1)) {
        const size_t target = out.find("    target: \"", at) + 13;
        targets.push_back(out.substr(target, out.find('"', target) - target));
    }
    return targets;
}

// The height of the driven vehicle in each `status`, in order.
std::vector<float> Heights(const std::string& out) {
    std::vector<float> heights;
    for (size_t at = out.find("\nvehicle  Vehicles/"); at != std::string::npos;
         at = out.find("\nvehicle  Vehicles/", at + 1)) {
        const size_t position = out.find("position ", at) + 9;
        const size_t y = out.find(' ', position) + 1;
        heights.push_back(std::stof(out.substr(y)));
    }
    return heights;
}

// From the not-enough dialog, through the page of ways to get more, a gift code redeemed, and
// Back to the page that was short.
void RedeemOnTheGetMorePage(Session& game, const std::string& applied) {
    game.Send(Open("OK") + "show\ntap \"Enter a gift code\"\n" +
              "type Canvas/Dialogs/EnterCodeDialog/Code WELCOME\ntap Submit\n");
    ASSERT_TRUE(game.RepeatUntil("frames 5\nshow\n", applied)) << game.Output();
    game.Send("tap Close\n" + Open("Back"));
}

class NewPlayerTest : public OffroadTest {
protected:
    std::vector<std::string> Args(const testing_support::GameServer& server) const {
        return {"--console", "--prefs",  Store(),      "--language",
                "English",   "--server", server.base()};
    }
};

TEST_F(NewPlayerTest, BuysAnAtvOpensTheSwampWithAGiftCodesGoldAndPlaysFromTheMainMenu) {
    testing_support::GameServer server;
    ASSERT_TRUE(server.running());
    server.Answer("/ios/tundrak.php", 200, "gold:100");
    {
        Session game(dir_, Args(server));
        ASSERT_TRUE(game.started());
        game.Send(kFirstRun + Open("Dealership") + Open("ATVs") + "tap \"Buy for money\"\n" +
                  kSwitch + "inspect MainCamera\n" + Open("Worlds") +
                  "tap Canvas/Pages/Worlds/Swamp/Locked/UnlockGold\nshow\n");
        RedeemOnTheGetMorePage(game, "APPLIED 100 GOLD");
        game.Send(
            "tap Canvas/Pages/Worlds/Swamp/Locked/UnlockGold\n"
            "tap Canvas/Pages/Worlds/Swamp/DayNight/Play\nframes 3\ntap Close\n"
            "wait 10\nstatus\nprefs\nquit\n");
        ASSERT_EQ(game.Close(), 0) << game.Output();
        const std::string out = game.Output();
        EXPECT_EQ(CameraTargets(out), std::vector<std::string>{kQuad});
        EXPECT_TRUE(Has(out, "text  Canvas/Dialogs/Dialog/Text  \"Not enough money")) << out;
        EXPECT_TRUE(Has(out, "button  Canvas/Pages/Gold/GiftCode  \"Enter a gift code\"\n"));
        // On the Swamp's own ground ten seconds in, not falling.
        EXPECT_TRUE(Has(out, kDrivenQuad)) << out;
        const std::vector<float> heights = Heights(out);
        ASSERT_EQ(heights.size(), 1u);
        EXPECT_NEAR(heights[0], 0.5f, 0.5f);
        EXPECT_TRUE(Has(out, "\ngold int 0\n"));
        EXPECT_TRUE(Has(out, "\nworld_2_unlocked int 1\n"));
        EXPECT_TRUE(Has(ReadAll(dir_ / "session-err"),
                        "Loading Game: mode 0, terrain 2, day/night 0, vehicle 0, level 0\n"));
    }

    server.Answer("/ios/tundrak.php", 200, "money:30000");
    {
        Session game(dir_, Args(server));
        ASSERT_TRUE(game.started());
        game.Send(kLaterRun + "inspect MainCamera\n" + Open("Worlds") +
                  "tap Canvas/Pages/Worlds/Swamp/DayNight/Play\nframes 3\ntap Close\n"
                  "frames 30\nstatus\n"
                  "tap Canvas/Game/PauseButton\ntap Exit\nwait 1.6\nframes 2\n" +
                  kRateLater + Open("Dealership") + "tap \"Buy for money\"\n");
        RedeemOnTheGetMorePage(game, "APPLIED 30000 MONEY");
        game.Send("tap \"Buy for money\"\n" + kSwitch + "inspect MainCamera\n" +
                  "tap Canvas/Pages/MainMenu/Next\nframes 90\ninspect MainCamera\n" +
                  Open("Worlds") + "tap Canvas/Pages/Worlds/Forest/DayNight/Play\nframes 33\n" +
                  "status\ntap Canvas/Game/PauseButton\ntap Exit\nwait 1.6\nframes 2\n" +
                  kRateLater + "inspect MainCamera\nquit\n");
        ASSERT_EQ(game.Close(), 0) << game.Output();
        const std::string out = game.Output();
        // The Quad at the start and after its drive; the new Pickup until the player lists.
        EXPECT_EQ(CameraTargets(out), (std::vector<std::string>{kQuad, kPickup, kQuad, kQuad}));
        EXPECT_EQ(Heights(out).size(), 2u) << out;
        EXPECT_FALSE(Has(out, "No vehicle selected"));
        const std::string err = ReadAll(dir_ / "session-err");
        EXPECT_TRUE(Has(err, "Loading Game: mode 0, terrain 2, day/night 0, vehicle 0, level 0\n"));
        EXPECT_TRUE(Has(err, "Loading Game: mode 0, terrain 0, day/night 0, vehicle 0, level 0\n"));
    }

    const auto third = RunScript(kLaterRun + "inspect MainCamera\n");
    EXPECT_EQ(CameraTargets(third.out), std::vector<std::string>{kPickup});
}

}  // namespace
