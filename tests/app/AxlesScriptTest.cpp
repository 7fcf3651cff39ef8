// Changing and tuning the axles of a bought vehicle through the console on the shipped content:
// the Pickup's front and rear axle types bought for money and for gold, then every option of the
// axle tuning page moved with + and - (tapped and held), a tuning stage that widens the range,
// and the next drive's wheels on the tuned values; the Quad, which has no choice of axle, shows
// its kind and tunes the offset of its rear axle.

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/engine/Prefs.h"
#include "tests/app/DriveScripts.h"
#include "tests/app/GarageScripts.h"
#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::Has;
using offroad_testing::kBuy;
using offroad_testing::kFirstRun;
using offroad_testing::kLaterRun;
using offroad_testing::kPlay;
using offroad_testing::kSwitch;
using offroad_testing::OffroadTest;
using offroad_testing::Open;
using offroad_testing::Outcome;
using offroad_testing::Pref;
using offroad_testing::Tap;

const std::string kShop = "Canvas/Pages/Axles/";
const std::string kTune = "Canvas/Pages/AxleTuning/";

std::string Hold(const std::string& path, const char* seconds) {
    return "hold " + path + " " + seconds + "\n";
}
// A text of a page as `show` prints it.
std::string Text(const std::string& path, const std::string& value) {
    return "text  " + path + "  \"" + value + "\"\n";
}
// Whether some `show` prints the tuning slider at `value`.
bool SliderAt(const std::string& out, float value) {
    const std::string head = "slider  " + kTune + "Value/Slider  ";
    for (size_t at = out.find(head); at != std::string::npos; at = out.find(head, at + 1))
        if (std::fabs(std::stof(out.substr(at + head.size())) - value) < 1e-4f) return true;
    return false;
}
// The text of `label` that a `show` printing `title` shows next, after it.
std::string NextText(const std::string& out, const std::string& title, const std::string& label,
                     size_t& from) {
    const size_t at = out.find(title, from);
    if (at == std::string::npos) return "(no " + title + ")";
    const std::string head = "text  " + label + "  \"";
    const size_t line = out.find(head, at);
    if (line == std::string::npos) return "(no " + label + ")";
    from = at + title.size();
    const size_t start = line + head.size();
    return out.substr(start, out.find('"', start) - start);
}
// Whether some `show` prints the shop's title with these two prices.
bool Shop(const std::string& out, const std::string& title, const std::string& money,
          const std::string& gold) {
    const std::string line = Text(kShop + "AxleTitle", title);
    for (size_t from = 0; out.find(line, from) != std::string::npos;) {
        size_t again = from;
        const bool moneyShown = NextText(out, line, kShop + "MoneyBox/PriceMoney", again) == money;
        const bool goldShown = NextText(out, line, kShop + "GoldBox/PriceGold", from) == gold;
        if (moneyShown && goldShown) return true;
    }
    return false;
}
// The stage box of the tuning page.
std::string Box(const std::string& title, const std::string& level, const std::string& money) {
    return Text(kTune + "StageBox/Title", title) + Text(kTune + "StageBox/Stage", level) +
           Text(kTune + "StageBox/PriceMoney", money);
}
std::string Customization(const std::string& name) {
    return "owned_vehicle_" + name + "_0";
}

// From the main menu of a later run to the axle shop, through the workshop's guard.
const std::string kOpenShop = Open("Workshop") + Open("Canvas/Pages/Workshop/Axles");

class AxlesScriptTest : public OffroadTest {
protected:
    void SetBalances(int money, int gold) {
        auto store = engine::PreferencesStore::OpenFile(Store());
        ASSERT_NE(store, nullptr);
        store->SetInt("money", money);
        store->SetInt("gold", gold);
        store->EndFrame();
    }
};

TEST_F(AxlesScriptTest, ThePickupsAxlesAreBoughtTunedWithinTheirStagesAndDriven) {
    RunScript(kBuy);
    SetBalances(100000, 500);
    const Outcome run = RunScript(
        kLaterRun + kOpenShop + "show\n" +
        // The front's Solid Master for money, the rear's for gold.
        Tap(kShop + "Next") + "show\n" + Tap(kShop + "MoneyBox/InstallMoney") + "show\n" +
        Tap(kShop + "FrontRear/Rear") + Tap(kShop + "Next") + "show\n" +
        Tap(kShop + "GoldBox/InstallGold") + "show\n" +
        // The tuning page, at the front's axle width: a tap and a held + stop at stage 0's 0.16.
        Open(kShop + "Sidebar/Tuning") + "show\n" + Tap(kTune + "Value/Plus") + "show\n" +
        Hold(kTune + "Value/Plus", "0.5") + "show\n" +
        // A stage for the front's Solid Master lets + go on.
        Tap(kTune + "StageBox/BuyMoney") + Tap(kTune + "Value/Plus") + "show\n" +
        Tap(kTune + "Options/Damping") + Tap(kTune + "Value/Plus") + "show\n" +
        Tap(kTune + "Options/ShockSize") + Tap(kTune + "Value/Plus") + "show\n" +
        Tap(kTune + "Options/SpringForce") + Hold(kTune + "Value/Minus", "2") + "show\n" +
        Tap(kTune + "Options/Travel") + Tap(kTune + "Value/Plus") +
        Hold(kTune + "Value/Plus", "0.5") + "show\n" +
        // The rear's steering.
        Tap(kTune + "FrontRear/Rear") + Tap(kTune + "Options/Steering") +
        Tap(kTune + "Value/Plus") + "show\nprefs\n");
    const std::string& out = run.out;
    // The shop: the stock types owned, Solid Master at 6000 or 30 gold, then owned.
    EXPECT_TRUE(Shop(out, "SOLID", "OWNED", "OWNED")) << out;
    EXPECT_TRUE(Shop(out, "SOLID MASTER", "$6000", "30"));
    EXPECT_TRUE(Shop(out, "SOLID MASTER", "OWNED", "OWNED"));
    EXPECT_EQ(Pref(out, Customization("FrontAxle")), "int 1");
    EXPECT_EQ(Pref(out, Customization("RearAxle")), "int 1");
    // The tuning page follows the installed types, each with its own stage.
    EXPECT_TRUE(Has(out, Box("Front Solid Master Axle", "Level 1", "$2000")));
    EXPECT_TRUE(SliderAt(out, 0.05f));
    EXPECT_TRUE(SliderAt(out, 0.16f));
    EXPECT_FALSE(SliderAt(out, 0.2f));
    EXPECT_TRUE(Has(out, Box("Front Solid Master Axle", "Level 2", "$3000")));
    EXPECT_TRUE(SliderAt(out, 0.21f));
    EXPECT_EQ(Pref(out, "owned_vehicle_0_custom_stage_FrontAxle1"), "int 1");
    EXPECT_EQ(Pref(out, "money"), "int 92000");
    EXPECT_EQ(Pref(out, "gold"), "int 470");
    EXPECT_TRUE(Has(out, Box("Rear Solid Master Axle", "Level 1", "$2000")));
    // Each option stored under the installed type.
    const struct {
        const char* key;
        float value;
    } stored[] = {
        {"FrontAxle1_AxisWidth", 0.21f},
        {"FrontAxle1_ShockSize", 0.05f},
        // Held - stops at stage 1's minimum, 2000 under the default.
        {"FrontAxle1_SpringForce", 10806},
        {"FrontAxle1_Travel", 0.47f},
        {"RearAxle1_Steering", 0.05f},
    };
    for (const auto& s : stored) {
        const std::string value = Pref(out, Customization(s.key));
        ASSERT_TRUE(value.starts_with("float ")) << s.key << ": " << value;
        EXPECT_NEAR(std::stof(value.substr(6)), s.value, 1e-4f) << s.key;
    }
    EXPECT_EQ(Pref(out, Customization("FrontAxle1_Damping")), "int 20");

    // The next drive sets the Pickup's wheels up from them.
    const Outcome drive = RunScript(kLaterRun + Open("Worlds") + kPlay +
                                    "inspect Vehicles/Pickup(Clone)_savedindex-0/WheelColliders\n");
    const std::string wheels = "Vehicles/Pickup(Clone)_savedindex-0/WheelColliders/WheelCollider";
    // The wheel's spring force and travel as `inspect` prints them.
    const auto spring = [&](const std::string& wheel, float& force, float& travel) {
        const size_t at = drive.out.find(wheels + wheel + "\n");
        const size_t line = drive.out.find("spring: {", at);
        if (at == std::string::npos || line == std::string::npos) return false;
        const std::string text = drive.out.substr(line, drive.out.find('\n', line) - line);
        return std::sscanf(text.c_str(), "spring: {length: %*f, maxForce: %f, maxLength: %f}",
                           &force, &travel) == 2;
    };
    for (const char* wheel : {"FL", "FR"}) {
        float force = 0, travel = 0;
        ASSERT_TRUE(spring(wheel, force, travel)) << wheel << drive.out;
        EXPECT_FLOAT_EQ(force, 10806) << wheel;
        EXPECT_NEAR(travel, 0.47f, 1e-4f) << wheel;
    }
    float force = 0, travel = 0;
    ASSERT_TRUE(spring("RL", force, travel));
    EXPECT_FLOAT_EQ(travel, 0.35f) << "the rear keeps its travel";
}

TEST_F(AxlesScriptTest, TheQuadHasNoAxleChoiceAndTunesItsRearOffset) {
    RunScript(kFirstRun + Open("Dealership") + Open("ATVs") + "tap \"Buy for money\"\n" + kSwitch);
    const Outcome run = RunScript(
        kLaterRun + Open("Workshop") + Tap("Canvas/Pages/Workshop/Axles") + "frames 20\nshow\n" +
        "tap OK\n" + Open("Canvas/Pages/Workshop/AxleTuning") + "show\n" +
        Tap(kTune + "FrontRear/Rear") + "show\n" + Tap(kTune + "Options/Offset") +
        Tap(kTune + "Value/Plus") + "show\n" + Hold(kTune + "Value/Plus", "1") + "show\nprefs\n");
    const std::string& out = run.out;
    // The workshop's guard keeps the shop closed and says why.
    EXPECT_TRUE(Has(out, "This vehicle has no choice of axles.")) << out;
    EXPECT_FALSE(Has(out, "text  " + kShop + "AxleTitle"));
    // At the front no steering or offset; at the rear both.
    const size_t rear = out.find("button  " + kTune + "Options/Steering");
    ASSERT_NE(rear, std::string::npos);
    EXPECT_FALSE(Has(out.substr(0, rear), "button  " + kTune + "Options/Offset"));
    EXPECT_TRUE(Has(out.substr(rear), "button  " + kTune + "Options/Offset  \"Offset\""));
    EXPECT_TRUE(SliderAt(out, 0.025f)) << "one step of 0.025";
    // Held, + stops at stage 0's 0.12.
    EXPECT_TRUE(SliderAt(out, 0.12f));
    const std::string offset = Pref(out, Customization("RearAxle0_Offset"));
    ASSERT_TRUE(offset.starts_with("float ")) << offset;
    EXPECT_NEAR(std::stof(offset.substr(6)), 0.12f, 1e-5f);
}

// The Hauler's second rear axle: its wheels drive on the rear end as tuned on the page.
TEST_F(AxlesScriptTest, TheHaulersSecondRearAxleDrivesOnTheTunedRearEnd) {
    RunScript(kFirstRun);
    SetBalances(100000, 0);
    RunScript(kLaterRun + Open("Dealership") + Open("\"Semi trucks\"") + "tap \"Buy for money\"\n" +
              kSwitch);
    // Bigger rear tires, as the wheel page stores them.
    const std::string radiusKey = Customization("RearWheelsRadius");
    const std::string stock = Pref(RunScript("prefs\n").out, radiusKey);
    ASSERT_TRUE(stock.starts_with("float ")) << stock;
    {
        auto store = engine::PreferencesStore::OpenFile(Store());
        ASSERT_NE(store, nullptr);
        store->SetFloat(radiusKey, std::stof(stock.substr(6)) + 0.05f);
        store->EndFrame();
    }
    RunScript(kLaterRun + Open("Workshop") + Open("Canvas/Pages/Workshop/AxleTuning") +
              Tap(kTune + "FrontRear/Rear") + Tap(kTune + "Options/Travel") +
              Tap(kTune + "Value/Plus") + Tap(kTune + "Options/SpringForce") +
              Tap(kTune + "Value/Minus") + Tap(kTune + "Options/Damping") +
              Tap(kTune + "Value/Plus"));
    const Outcome drive = RunScript(kLaterRun + Open("Worlds") + kPlay +
                                    "inspect Vehicles/Hauler(Clone)_savedindex-0/WheelColliders\n");
    const std::string wheels = "Vehicles/Hauler(Clone)_savedindex-0/WheelColliders/WheelCollider";
    // The wheel's spring (its force and travel, not its length now), damper and tire.
    const auto tuning = [&](const std::string& wheel) {
        const size_t at = drive.out.find(wheels + wheel + "\n");
        if (at == std::string::npos) return std::string("(no wheel ") + wheel + ")";
        std::string lines;
        for (const char* from : {", maxForce: ", "damper: {", "tire: {"}) {
            const size_t line = drive.out.find(from, at);
            if (line == std::string::npos) return std::string("(no ") + from + ")";
            lines += drive.out.substr(line, drive.out.find('\n', line) - line) + "\n";
        }
        return lines;
    };
    const std::string rear = tuning("RL");
    EXPECT_TRUE(Has(rear, "maxLength: 0.")) << drive.out;
    EXPECT_NE(rear, tuning("FL")) << "the rear is tuned, the front is not";
    for (const char* wheel : {"RR", "RL2", "RR2"}) EXPECT_EQ(tuning(wheel), rear) << wheel;
}

}  // namespace
