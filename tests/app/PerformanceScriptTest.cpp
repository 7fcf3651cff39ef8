// The performance page through the console on the shipped content, with a bought Pickup: power
// stages bought for money and for gold move the power bar and make the next drive faster after
// seven seconds of full gas from rest; the diesel engine and the snow tracks bought (the garage
// vehicle built again on tracks), driven, switched back for free and driven without them.

#include <string>
#include <vector>

#include "platform/engine/Prefs.h"
#include "tests/app/DriveScripts.h"
#include "tests/app/GarageScripts.h"
#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::Has;
using offroad_testing::kBuy;
using offroad_testing::kLaterRun;
using offroad_testing::kPlay;
using offroad_testing::kToWorlds;
using offroad_testing::OffroadTest;
using offroad_testing::Open;
using offroad_testing::Outcome;
using offroad_testing::Pref;
using offroad_testing::Shown;
using offroad_testing::Status;
using offroad_testing::Statuses;

const std::string kPage = "Canvas/Pages/Performance/";
const std::string kGarageVehicle = "WorkshopStage/Vehicle/Pickup(Clone)_savedindex-0";
const std::string kDriven = "Vehicles/Pickup(Clone)_savedindex-0";
// From the main menu of a later run to the performance page.
const std::string kOpen = Open("Workshop") + Open("Canvas/Pages/Workshop/Performance");
// The first career level: a straight run on flat ground beside the pad, and seven seconds of
// full gas from rest on it (traction holds a Pickup back in first gear; in second, power shows).
const std::string kFullGas =
    kToWorlds + "tap Canvas/Pages/Worlds/Career/DayNight/Play\nframes 60\n" +
    "tap Canvas/Pages/CareerLevels/Levels/Level1\nframes 3\ntap Close\nframes 30\n" +
    "hold Canvas/Game/Gas 7\nstatus\n";

std::string Tap(const std::string& path) {
    return "tap " + kPage + path + "\n";
}
std::string Line(const std::string& kind, const std::string& path, const std::string& value) {
    return kind + "  " + kPage + path + "  " + value + "\n";
}
// The stage box as `show` lists it.
std::string StageBox(const std::string& title, const std::string& stage, const std::string& money,
                     const std::string& gold) {
    return Line("text", "StageBox/Title", "\"" + title + "\"") +
           Line("text", "StageBox/Stage", "\"" + stage + "\"") +
           Line("text", "StageBox/PriceMoney", "\"" + money + "\"") +
           Line("text", "StageBox/PriceGold", "\"" + gold + "\"");
}
std::string SwapPrices(const std::string& money, const std::string& gold) {
    return Line("text", "SwapBox/PriceMoney", "\"" + money + "\"") +
           Line("text", "SwapBox/PriceGold", "\"" + gold + "\"");
}
class PerformanceScriptTest : public OffroadTest {
protected:
    void SetBalance(int money, int gold) {
        auto store = engine::PreferencesStore::OpenFile(Store());
        ASSERT_NE(store, nullptr);
        store->SetInt("money", money);
        store->SetInt("gold", gold);
        store->EndFrame();
    }
    float SpeedAfterFullGas() {
        const Outcome run = RunScript(kFullGas);
        const std::vector<Status> s = Statuses(run.out);
        EXPECT_EQ(s.size(), 1u) << run.out;
        return s.empty() ? 0.0f : s.back().speed;
    }
};

TEST_F(PerformanceScriptTest, PowerStagesBoughtForMoneyAndGoldMoveTheBarAndSpeedUpTheDrive) {
    RunScript(kBuy);
    const float stock = SpeedAfterFullGas();
    SetBalance(100000, 100);
    // Engine tune: two stages for money (1000, 1500), two for gold (10, 12); four stages each of
    // the turbo (1500 + 750 a stage) and the exhaust (800 + 400 a stage) for money.
    std::string buys = "show\n" + Tap("StageBoxBuy/BuyMoney") + "show\n" +
                       Tap("StageBoxBuy/BuyMoney") + Tap("StageBoxBuy/BuyGold") + "show\n" +
                       Tap("StageBoxBuy/BuyGold") + "show\n" + Tap("StageBoxBuy/BuyGold") +
                       "show\n";
    for (const char* option : {"Options/Turbo", "Options/Exhaust"}) {
        buys += Tap(option);
        for (int s = 0; s < 4; ++s) buys += Tap("StageBoxBuy/BuyMoney");
    }
    const Outcome run = RunScript(kLaterRun + kOpen + buys + "show\nprefs\n");
    EXPECT_TRUE(Has(run.out, StageBox("Engine tune", "Level 1", "$1000", "5") +
                                 Line("button", "StageBoxBuy/BuyMoney", "\"Buy for money\"")))
        << run.out;
    EXPECT_TRUE(Has(run.out, Line("slider", "Bars/Power", "30 (not interactable)")));
    EXPECT_TRUE(Has(run.out, StageBox("Engine tune", "Level 2", "$1500", "7")));
    EXPECT_TRUE(Has(run.out, Line("slider", "Bars/Power", "35.833332 (not interactable)")));
    EXPECT_TRUE(Has(run.out, StageBox("Engine tune", "Level 4", "$2500", "12")));
    EXPECT_TRUE(Has(run.out, StageBox("Engine tune", "Level 5", "MAX", "MAX")));
    // A click at the top charged nothing; every power stage bought fills the bar.
    EXPECT_TRUE(Has(run.out, StageBox("Exhaust", "Level 5", "MAX", "MAX")));
    EXPECT_TRUE(Has(run.out, Line("slider", "Bars/Power", "100 (not interactable)")));
    EXPECT_TRUE(Has(run.out, Line("slider", "Bars/Grip", "30 (not interactable)")));
    EXPECT_EQ(Pref(run.out, "money"), "int " + std::to_string(100000 - 2500 - 10500 - 5600));
    EXPECT_EQ(Pref(run.out, "gold"), "int 78");
    for (const char* key :
         {"owned_vehicle_0_stage0", "owned_vehicle_0_stage1", "owned_vehicle_0_stage2"})
        EXPECT_EQ(Pref(run.out, key), "int 4") << key;

    // The next drive has the power: faster after the same seven seconds.
    const float tuned = SpeedAfterFullGas();
    EXPECT_GT(stock, 15.0f);
    EXPECT_GT(tuned, stock + 1.0f) << "stock " << stock << ", tuned " << tuned;
}

TEST_F(PerformanceScriptTest, DieselAndSnowTracksAreBoughtDrivenAndSwitchedBackForFree) {
    RunScript(kBuy);
    // 3000 left: the tracks' 6000 is refused, and the garage vehicle is still on wheels.
    const Outcome short_ =
        RunScript(kLaterRun + kOpen + Tap("Options/Snowtracks") + Tap("SwapBoxBuy/BuyMoney") +
                  "frames 1\nshow\ninspect " + kGarageVehicle + "/Wheels/WheelFL\nprefs\n");
    EXPECT_TRUE(Has(short_.out, SwapPrices("$6000", "15"))) << short_.out;
    EXPECT_TRUE(Has(short_.out, "text  Canvas/Dialogs/Dialog/Text  \"Not enough money"));
    EXPECT_TRUE(Has(short_.out, Shown(kGarageVehicle + "/Wheels/WheelFL/Tracks", false)));
    EXPECT_EQ(Pref(short_.out, "money"), "int 3000");
    EXPECT_EQ(Pref(short_.out, "owned_vehicle_0_snow_tracks"), "");

    SetBalance(100000, 100);
    const Outcome bought = RunScript(
        kLaterRun + kOpen + Tap("Options/Dieselengine") + "show\n" + Tap("SwapBoxBuy/BuyMoney") +
        "show\n" + Tap("Options/Snowtracks") + Tap("SwapBoxBuy/BuyGold") + "frames 1\nshow\n" +
        "inspect " + kGarageVehicle + "/Wheels/WheelFL\nprefs\n");
    EXPECT_TRUE(Has(bought.out, Line("text", "SwapBox/Description", "\"Swap To Diesel Engine\"") +
                                    SwapPrices("$5000", "25")))
        << bought.out;
    EXPECT_TRUE(Has(bought.out, SwapPrices("Back To Petrol", "Back To Petrol")));
    EXPECT_TRUE(Has(bought.out, SwapPrices("Back To Wheels", "Back To Wheels")));
    EXPECT_TRUE(Has(bought.out, Shown(kGarageVehicle + "/Wheels/WheelFL/Tracks", true)));
    EXPECT_EQ(Pref(bought.out, "money"), "int 95000");
    EXPECT_EQ(Pref(bought.out, "gold"), "int 85");
    for (const char* key : {"owned_vehicle_0_diesel_engine", "owned_vehicle_0_diesel_engine_type",
                            "owned_vehicle_0_snow_tracks", "owned_vehicle_0_snow_tracks_installed"})
        EXPECT_EQ(Pref(bought.out, key), "int 1") << key;

    // The drive: the diesel's sound and soot, and every wheel on its track.
    const std::string inspect = "inspect " + kDriven + "\n";
    const Outcome drive = RunScript(kToWorlds + kPlay + inspect);
    EXPECT_TRUE(Has(drive.out, "idleSound: {clips: [\"Drive/DieselIdle\"]")) << drive.out;
    EXPECT_TRUE(Has(drive.out, "exhaust: {particleSystems: [\"" + kDriven +
                                   "/DefaultSmoke0\"], sootAmount: 1,"));
    EXPECT_TRUE(Has(drive.out, Shown(kDriven + "/Wheels/WheelFL/Tracks", true)));
    EXPECT_TRUE(Has(drive.out, "trackMode: true"));

    // Back to petrol and wheels, free of charge; the garage vehicle built on wheels again.
    const Outcome back =
        RunScript(kLaterRun + kOpen + Tap("Options/Dieselengine") + Tap("SwapBoxBuy/BuyGold") +
                  "show\n" + Tap("Options/Snowtracks") + Tap("SwapBoxBuy/BuyMoney") +
                  "frames 1\nshow\n" + "inspect " + kGarageVehicle + "/Wheels/WheelFL\nprefs\n");
    EXPECT_TRUE(Has(back.out, SwapPrices("Back To Diesel", "Back To Diesel"))) << back.out;
    EXPECT_TRUE(Has(back.out, SwapPrices("Back To Tracks", "Back To Tracks")));
    EXPECT_TRUE(Has(back.out, Shown(kGarageVehicle + "/Wheels/WheelFL/Tracks", false)));
    EXPECT_EQ(Pref(back.out, "money"), "int 95000");
    EXPECT_EQ(Pref(back.out, "gold"), "int 85");
    EXPECT_EQ(Pref(back.out, "owned_vehicle_0_diesel_engine_type"), "int 0");
    EXPECT_EQ(Pref(back.out, "owned_vehicle_0_snow_tracks_installed"), "int 0");

    const Outcome petrol = RunScript(kToWorlds + kPlay + inspect);
    EXPECT_FALSE(Has(petrol.out, "Drive/DieselIdle")) << petrol.out;
    EXPECT_TRUE(Has(petrol.out, Shown(kDriven + "/Wheels/WheelFL/Tracks", false)));
    EXPECT_FALSE(Has(petrol.out, "trackMode: true"));
}

}  // namespace
