// Customising a bought Pickup through the console on the shipped content: every kind of change
// on the customisation and wraps pages, the bill after each, the garage vehicle dressed as the
// preview, the payment and what the store then holds, the next drive built that way; a visit
// left without paying, and a bill above the balance.

#include <cmath>
#include <map>
#include <sstream>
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
using offroad_testing::kSwitch;
using offroad_testing::OffroadTest;
using offroad_testing::Open;
using offroad_testing::Outcome;
using offroad_testing::Pref;
using offroad_testing::Shown;
using offroad_testing::Tap;

const std::string kPage = "Canvas/Pages/Customize/";
const std::string kWraps = "Canvas/Pages/Wraps/";
const std::string kShown = "WorkshopStage/Vehicle/Pickup(Clone)_savedindex-0/";

// The bill as the page shows it.
std::string Bill(const std::string& money, const std::string& gold) {
    return "text  " + kPage + "Bill/PriceMoney  \"" + money + "\"\ntext  " + kPage +
           "Bill/PriceGold  \"" + gold + "\"\n";
}
const std::string kShowBill = "show\n";
// From the main menu of a later run to the customisation page.
const std::string kOpen = Open("Workshop") + Open("Canvas/Pages/Workshop/Customize");

// Every kind of change, each followed by the page (its bill) and, for the parts and wheels, the
// garage vehicle.
const std::string kChanges =
    // Front bumper 1 (900) in red (2000).
    Tap(kPage + "CategoriesView/Content/OptionItem0") + "frames 1\n" +
    Tap(kPage + "ItemsView/Content/PartItem1") + "color " + kPage + "PartColor/Picker #FF0000\n" +
    kShowBill + "inspect " + kShown + "body/BodyMods/Front_Bumpers\n" +
    // Green paint (free), then metallic (10000).
    Tap(kPage + "Sidebar/Paint") + "color " + kPage + "PaintColor/Picker #00FF00\n" + kShowBill +
    Tap(kPage + "Bill/MetallicButton") + kShowBill +
    // Front rim 1 in blue, rear rim 2.
    Tap(kPage + "Sidebar/Rims") + "frames 1\n" + Tap(kPage + "ItemsView/Content/PartItem1") +
    "color " + kPage + "RimColor/Picker #0000FF\n" + Tap(kPage + "FrontRear/Rear") +
    Tap(kPage + "ItemsView/Content/PartItem2") + kShowBill +
    // Front tire 1.
    Tap(kPage + "Sidebar/Tires") + "frames 1\n" + Tap(kPage + "ItemsView/Content/PartItem1") +
    kShowBill + "inspect " + kShown + "Wheels\n" +
    // Window tint 0.1.
    Tap(kPage + "Sidebar/Windows") + Tap(kPage + "Tint/Plus") + Tap(kPage + "Tint/Plus") +
    kShowBill +
    // The wraps page: wrap 1, tiling X 2.5, offset Y 0.5, yellow; back to the page.
    Tap(kPage + "Sidebar/Wraps") + "frames 70\n" + Tap(kWraps + "Value/Plus") +
    Tap(kWraps + "Tabs/TileX") + "slide " + kWraps + "Value/Slider 2.5\n" +
    Tap(kWraps + "Tabs/OffsetY") + "slide " + kWraps + "Value/Slider 0.5\n" + "color " + kWraps +
    "WrapColor/Picker #FFFF00\n" + Open(kWraps + "Back") + kShowBill;

// The height of an object's local position, from the `inspect` lines of `path` in `out`; NaN
// when they are missing.
float LocalHeight(const std::string& out, const std::string& path) {
    const std::string head = "\n" + path + "\n  Transform\n    localPosition: [";
    const size_t at = out.find(head);
    if (at == std::string::npos) return std::nanf("");
    float x = 0, y = 0;
    char comma = 0;
    std::istringstream numbers(out.substr(at + head.size(), 64));
    if (!(numbers >> x >> comma >> y)) return std::nanf("");
    return y;
}

class CustomizeAppTest : public OffroadTest {
protected:
    std::map<std::string, std::string> Stored() {
        const Outcome run = RunScript("prefs\n");
        std::map<std::string, std::string> keys;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);)
            if (const size_t space = line.find(' '); space != std::string::npos)
                keys[line.substr(0, space)] = line.substr(space + 1);
        return keys;
    }
};

TEST_F(CustomizeAppTest, EveryChangeIsBilledShownPaidStoredAndDriven) {
    RunScript(kBuy);
    SetMoney(20000);
    const Outcome run = RunScript(kLaterRun + kOpen + kShowBill + kChanges +
                                  Tap(kPage + "Bill/PayMoney") + kSwitch + "show\nprefs\n");
    // Opening costs nothing; then the bill grows with each priced change, in money and gold.
    EXPECT_TRUE(Has(run.out, Bill("FREE", "FREE"))) << run.out;
    EXPECT_TRUE(Has(run.out, Bill("$2900", "14")));
    EXPECT_TRUE(Has(run.out, Bill("$12900", "64")));
    EXPECT_TRUE(Has(run.out, Bill("$17800", "89")));
    // The garage vehicle wears the preview: the chosen bumper, the front rim and tire.
    EXPECT_TRUE(Has(run.out, Shown(kShown + "body/BodyMods/Front_Bumpers/Front_Bumper_01", true)));
    EXPECT_TRUE(Has(run.out, Shown(kShown + "body/BodyMods/Front_Bumpers/Bumper_original", false)));
    EXPECT_TRUE(Has(run.out, Shown(kShown + "Wheels/WheelFL/Tuba-1", true)));
    EXPECT_TRUE(Has(run.out, Shown(kShown + "Wheels/WheelFL/Tuba-0", false)));
    EXPECT_TRUE(Has(run.out, Shown(kShown + "Wheels/WheelFL/Tire-1", true)));
    EXPECT_TRUE(Has(run.out, Shown(kShown + "Wheels/WheelRL/Tuba-2", true)));
    // Tint, wrap and the wrap's settings are free: the bill is unchanged after them.
    // Paid: the balance, every value and the owned markers; the main page shows.
    EXPECT_EQ(Pref(run.out, "money"), "int 2200");
    const std::map<std::string, std::string> expected = {
        {"owned_vehicle_Front_Bumpers_0", "int 1"},
        {"owned_vehicle_FrontRims_0", "int 1"},
        {"owned_vehicle_RearRims_0", "int 2"},
        {"owned_vehicle_FrontTires_0", "int 1"},
        {"owned_vehicle_Wrap_0", "int 1"},
        {"owned_vehicle_FrontRimsColor_0", "text \"#0000FF\""},
        {"owned_vehicle_0_customization_FrontRims_1", "int 1"},
        {"owned_vehicle_0_customization_RearRims_2", "int 1"},
        {"owned_vehicle_0_customization_FrontTires_1", "int 1"},
        {"owned_vehicle_0_customization_Wrap_1", "int 1"},
        {"owned_vehicle_0_customization_Front_Bumpers_1", "int 1"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(Pref(run.out, key), value) << key;
    EXPECT_TRUE(Has(run.out, "button  Canvas/Pages/MainMenu/Dealership"));

    // The next drive builds the Pickup as paid for.
    const Outcome drive = RunScript(kLaterRun + Open("Worlds") + kPlay +
                                    "inspect Vehicles/Pickup(Clone)_savedindex-0\n");
    const std::string driven = "Vehicles/Pickup(Clone)_savedindex-0/";
    EXPECT_TRUE(Has(drive.out, Shown(driven + "body/BodyMods/Front_Bumpers/Front_Bumper_01", true)))
        << drive.out;
    EXPECT_TRUE(Has(drive.out, Shown(driven + "Wheels/WheelFL/Tuba-1", true)));
    EXPECT_TRUE(Has(drive.out, Shown(driven + "Wheels/WheelRL/Tuba-2", true)));
    EXPECT_TRUE(Has(drive.out, Shown(driven + "Wheels/WheelFL/Tire-1", true)));
}

// The stage's vehicle is made while the page switch hides the bay's backdrop; it stands on its
// wheels, their centres a tire's radius above the floor, on both pages that show it.
TEST_F(CustomizeAppTest, ThePreviewVehicleStandsOnItsWheels) {
    RunScript(kBuy);
    const std::string wraps = Tap(kPage + "Sidebar/Wraps") + "frames 70\n";
    for (const std::string& page : {std::string(), wraps}) {
        const Outcome run =
            RunScript(kLaterRun + kOpen + page + "frames 120\ninspect WorkshopStage/Vehicle\n");
        const std::string root = kShown.substr(0, kShown.size() - 1);
        const float body = LocalHeight(run.out, root);
        ASSERT_FALSE(std::isnan(body)) << run.out;
        EXPECT_GT(body, 0.3f) << "the body is held up by the springs";
        constexpr float kRadius = 0.47f;  // the Pickup's stock tire
        for (const char* wheel : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
            const float centre = body + LocalHeight(run.out, kShown + "Wheels/" + wheel);
            EXPECT_NEAR(centre, kRadius, 0.08f)
                << wheel << (page.empty() ? "" : " on the wraps page");
        }
    }
}

// Holding + repeats its step, every 5 frames from the 10th, besides nothing else: half a second
// held moves the tint and the wrap's tiling five steps of 0.05; holding − goes back.
TEST_F(CustomizeAppTest, HoldingPlusOrMinusRepeatsTheStep) {
    RunScript(kBuy);
    const std::string tint = kPage + "Tint/";
    const std::string tiling = kWraps + "Value/";
    const Outcome run = RunScript(
        kLaterRun + kOpen + Tap(kPage + "Sidebar/Windows") + "hold " + tint + "Plus 0.5\nshow\n" +
        "hold " + tint + "Minus 0.25\nshow\n" + Tap(kPage + "Sidebar/Wraps") + "frames 70\n" +
        Tap(kWraps + "Tabs/TileX") + "hold " + tiling + "Plus 0.5\nshow\n");
    // The slider's values, as `show` lists them one after the other.
    const auto values = [&](const std::string& row) {
        std::vector<float> out;
        const std::string head = "slider  " + row + "Slider  ";
        for (size_t at = run.out.find(head); at != std::string::npos;
             at = run.out.find(head, at + 1))
            out.push_back(std::stof(run.out.substr(at + head.size(), 16)));
        return out;
    };
    const std::vector<float> tinted = values(tint), tiled = values(tiling);
    ASSERT_EQ(tinted.size(), 2u) << run.out;
    EXPECT_NEAR(tinted[0], 0.25f, 1e-4f);
    EXPECT_NEAR(tinted[1], 0.15f, 1e-4f);
    ASSERT_EQ(tiled.size(), 1u);
    EXPECT_NEAR(tiled[0], 1.25f, 1e-4f) << "from a tiling of 1";
}

TEST_F(CustomizeAppTest, LeavingWithoutPayingKeepsTheStoreAsItWas) {
    RunScript(kBuy);
    SetMoney(20000);
    const std::map<std::string, std::string> before = Stored();
    const Outcome run = RunScript(kLaterRun + kOpen + kChanges + Open(kPage + "Back") +
                                  Tap("Exit") + kSwitch + "show\ninspect Canvas/Pages/Customize\n");
    EXPECT_TRUE(Has(run.out, Bill("$17800", "89"))) << run.out;
    // The leave dialog's Exit drops the preview and returns to the workshop.
    EXPECT_TRUE(Has(run.out, "text  Canvas/Pages/Workshop/Title  \"Workshop\"\n"));
    EXPECT_TRUE(Has(run.out, "    modified: false\n"));
    std::map<std::string, std::string> after = Stored();
    // Only the run counter moves between the two reads.
    after.erase("number_of_runs");
    std::map<std::string, std::string> expected = before;
    expected.erase("number_of_runs");
    EXPECT_EQ(after, expected);

    const Outcome drive = RunScript(kLaterRun + Open("Worlds") + kPlay +
                                    "inspect Vehicles/Pickup(Clone)_savedindex-0\n");
    const std::string driven = "Vehicles/Pickup(Clone)_savedindex-0/";
    EXPECT_TRUE(Has(drive.out, Shown(driven + "body/BodyMods/Front_Bumpers/Bumper_original", true)))
        << drive.out;
    EXPECT_TRUE(Has(drive.out, Shown(driven + "Wheels/WheelFL/Tuba-0", true)));
}

TEST_F(CustomizeAppTest, ABillAboveTheBalanceOpensTheNotEnoughDialogAndBuysNothing) {
    RunScript(kBuy);
    SetMoney(1000);
    const std::map<std::string, std::string> before = Stored();
    const Outcome run = RunScript(
        kLaterRun + kOpen + Tap(kPage + "CategoriesView/Content/OptionItem0") + "frames 1\n" +
        Tap(kPage + "ItemsView/Content/PartItem2") + Tap(kPage + "Bill/PayMoney") + "show\n");
    EXPECT_TRUE(Has(run.out, Bill("$1400", "7"))) << run.out;
    EXPECT_TRUE(Has(run.out, "Not enough money or gold for this.")) << run.out;
    std::map<std::string, std::string> after = Stored();
    after.erase("number_of_runs");
    std::map<std::string, std::string> expected = before;
    expected.erase("number_of_runs");
    EXPECT_EQ(after, expected);
}

}  // namespace
