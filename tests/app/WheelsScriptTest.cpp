// Tuning a bought Pickup's wheels through the console on the shipped content: + and − held on
// the wheels page within the limits of the end's bought stages, stages bought and the limits
// widened, the store holding each value, and in the same script the next drive standing on the
// larger wheels: `status` reports the Pickup higher on its spawn pad than before the tuning.

#include <sstream>
#include <string>
#include <vector>

#include "tests/app/DriveScripts.h"
#include "tests/app/GarageScripts.h"
#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::Has;
using offroad_testing::kBuy;
using offroad_testing::kLaterRun;
using offroad_testing::kPlay;
using offroad_testing::kRateLater;
using offroad_testing::OffroadTest;
using offroad_testing::Open;
using offroad_testing::Outcome;
using offroad_testing::Pref;
using offroad_testing::Status;
using offroad_testing::Statuses;
using offroad_testing::Tap;

const std::string kPage = "Canvas/Pages/Wheels/";

// + or − ("Plus", "Minus") held for that many seconds.
std::string Hold(const std::string& button, const std::string& seconds) {
    return "hold " + kPage + "Value/" + button + " " + seconds + "\n";
}
const std::string kSlider = "slider  " + kPage + "Value/Slider  ";
const std::string kBuyMoney = Tap(kPage + "StageBox/BuyMoney");

// The drive on the first world, standing for three seconds, `status`, and back to the garage.
const std::string kDriveAndLeave = Open("Worlds") + kPlay + "wait 3\nstatus\n" +
                                   "tap Canvas/Game/PauseButton\ntap Exit\nwait 1.6\n" + kRateLater;

// The slider's values in the order `show` listed them.
std::vector<float> SliderValues(const std::string& out) {
    std::vector<float> values;
    for (size_t at = out.find(kSlider); at != std::string::npos; at = out.find(kSlider, at + 1))
        values.push_back(std::stof(out.substr(at + kSlider.size(), 16)));
    return values;
}

float StoredFloat(const std::string& out, const std::string& key) {
    const std::string value = Pref(out, key);  // "float 0.49"
    return value.starts_with("float ") ? std::stof(value.substr(6)) : -1.0f;
}

using WheelsScriptTest = OffroadTest;

TEST_F(WheelsScriptTest, WheelsTunedWithinTheirStagesAreStoredAndTheNextDriveStandsTaller) {
    RunScript(kBuy);
    SetMoney(30000);
    const std::string script =
        kLaterRun + kDriveAndLeave + Open("Workshop") + Open("Canvas/Pages/Workshop/Wheels") +
        "show\n" +
        // Front width 0.35: a second of + held steps eleven times, and stops at stage 0's 0.42.
        Hold("Plus", "1") + "show\n" +
        // A quarter second of − held steps twice.
        Hold("Minus", "0.25") + "show\n" +
        // Rim size 15: down to stage 0's minimum, 12, and up: + stops at 23.6, which the slider
        // of whole sizes rounds to 24.
        Tap(kPage + "Options/RimSize") + Hold("Minus", "1") + "show\n" + Hold("Plus", "3") +
        "show\n" +
        // A front stage for money: the rim size goes down to 9 now, the width up to 0.49.
        kBuyMoney + "show\n" + Hold("Minus", "3") + "show\n" + Tap(kPage + "Options/Width") +
        Hold("Plus", "3") + "show\n" +
        // Every front stage, then the radius held up to its top, 0.705: each step builds the
        // vehicle again, and radius steps wait out the 30 frames after it.
        kBuyMoney + kBuyMoney + kBuyMoney + "show\n" + Tap(kPage + "Options/Radius") +
        Hold("Plus", "20") + "show\n" +
        // The rear: its stage box starts again at level 1; every stage, the radius to its top.
        Tap(kPage + "FrontRear/Rear") + "show\n" + kBuyMoney + kBuyMoney + kBuyMoney + kBuyMoney +
        Hold("Plus", "20") + "show\nprefs\n" +
        // Back to the main menu and the next drive.
        Open(kPage + "Back") + Open("Canvas/Pages/Workshop/Back") + kDriveAndLeave;
    const Outcome run = RunScript(script);

    const std::vector<float> values = SliderValues(run.out);
    const std::vector<float> expected = {0.35f, 0.42f, 0.40f, 12,     24,    24,
                                         9,     0.49f, 0.49f, 0.705f, 0.47f, 0.705f};
    ASSERT_EQ(values.size(), expected.size()) << run.out;
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-4f) << "slider value " << i;
    // The stage box: level 1 at first, level 2 after a stage, MAX once all are bought; the rear's
    // box starts at level 1.
    const std::string box = "text  " + kPage + "StageBox/";
    EXPECT_TRUE(Has(run.out, box + "Title  \"Front Wheels\"\n" + box + "Stage  \"Level 1\"\n" +
                                 box + "PriceMoney  \"$1500\"\n" + box + "PriceGold  \"7\"\n"));
    EXPECT_TRUE(Has(run.out, box + "Stage  \"Level 2\"\n" + box + "PriceMoney  \"$2500\"\n"));
    EXPECT_TRUE(Has(run.out, box + "Title  \"Rear Wheels\"\n" + box + "Stage  \"Level 1\"\n"));
    EXPECT_TRUE(Has(run.out, box + "PriceMoney  \"MAX\"\n" + box + "PriceGold  \"MAX\"\n"));

    // The store: the four stages of each end paid for (1500 + 2500 + 3500 + 4500 each), and
    // every value as tuned.
    EXPECT_EQ(Pref(run.out, "money"), "int 6000");
    EXPECT_EQ(Pref(run.out, "owned_vehicle_0_custom_stage_FrontWheels"), "int 4");
    EXPECT_EQ(Pref(run.out, "owned_vehicle_0_custom_stage_RearWheels"), "int 4");
    EXPECT_NEAR(StoredFloat(run.out, "owned_vehicle_FrontWheelsWidth_0"), 0.49f, 1e-4f);
    EXPECT_EQ(Pref(run.out, "owned_vehicle_FrontRimsSize_0"), "int 9");
    EXPECT_NEAR(StoredFloat(run.out, "owned_vehicle_FrontWheelsRadius_0"), 0.705f, 1e-4f);
    EXPECT_NEAR(StoredFloat(run.out, "owned_vehicle_RearWheelsRadius_0"), 0.705f, 1e-4f);
    EXPECT_NEAR(StoredFloat(run.out, "owned_vehicle_RearWheelsWidth_0"), 0.35f, 1e-4f);

    // The same pad, the wheels' radius 0.235 m larger: the Pickup stands that much higher.
    const std::vector<Status> drives = Statuses(run.out);
    ASSERT_EQ(drives.size(), 2u) << run.out;
    EXPECT_NEAR(drives[0].z, drives[1].z, 0.3f);
    EXPECT_NEAR(drives[1].y - drives[0].y, 0.235f, 0.06f) << drives[0].y << " -> " << drives[1].y;
}

}  // namespace
