// The test rig through the console on the shipped content, with a bought Pickup: a platform
// raised with + tapped and held lifts the wheel above it and tilts the body; the track test runs
// its pieces backwards at the set speed and wraps them; + and - change the speed; leaving the
// page lets the vehicle go and puts the rig away.

#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "tests/app/GarageScripts.h"
#include "tests/app/OffroadFixture.h"

namespace {

using engine::Quaternion;
using engine::Vector3;
using offroad_testing::Has;
using offroad_testing::kBuy;
using offroad_testing::OffroadTest;
using offroad_testing::Open;

const std::string kPage = "Canvas/Pages/TestRig/";
const std::string kRig = "WorkshopStage/TestRig";
const std::string kVehicle = "WorkshopStage/Vehicle/Pickup(Clone)_savedindex-0";

std::string Times(const std::string& command, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += command;
    return out;
}
const std::string kPlus = "tap " + kPage + "Value/Plus\n";
const std::string kInspectVehicle = "inspect " + kVehicle + "\n";
const std::string kInspectRig = "inspect " + kRig + "\n";

// The three numbers after `key` in the `inspect` lines that follow `at`.
Vector3 Numbers(const std::string& out, size_t at, const std::string& key) {
    const size_t k = out.find(key + ": [", at);
    Vector3 v;
    char comma = 0;
    if (k == std::string::npos) return Vector3(NAN, NAN, NAN);
    std::istringstream in(out.substr(k + key.size() + 3, 96));
    in >> v.x >> comma >> v.y >> comma >> v.z;
    return v;
}

// Every place in `out` where `path` is inspected, from `from` on.
std::vector<size_t> Entries(const std::string& out, const std::string& path, size_t from = 0) {
    std::vector<size_t> at;
    const std::string head = "\n" + path + "\n";
    for (size_t k = out.find(head, from); k != std::string::npos; k = out.find(head, k + 1))
        at.push_back(k);
    return at;
}

// The world height of wheel `name`'s hub in the `n`th inspection of the vehicle: the vehicle
// stands at the stage's origin, its wheels' holder at its own.
float WheelHeight(const std::string& out, int n, const std::string& name) {
    const size_t root = Entries(out, kVehicle).at(static_cast<size_t>(n));
    const Vector3 body = Numbers(out, root, "localPosition");
    const Quaternion turn = Quaternion::Euler(Numbers(out, root, "localEulerAngles"));
    const size_t wheel = out.find("\n" + kVehicle + "/Wheels/" + name + "\n", root);
    return (body + turn * Numbers(out, wheel, "localPosition")).y;
}

// The z of the two track copies in the `n`th inspection of the rig.
std::vector<float> Copies(const std::string& out, int n) {
    const size_t rig = Entries(out, kRig).at(static_cast<size_t>(n));
    const size_t end = out.find("\n" + kRig + "\n", rig + 1);
    std::vector<float> z;
    for (size_t at : Entries(out, kRig + "/Bumps(Clone)", rig))
        if (at < end) z.push_back(Numbers(out, at, "localPosition").z);
    return z;
}

// The slider's values, in the order `show` listed them.
std::vector<std::string> Sliders(const std::string& out) {
    std::vector<std::string> values;
    const std::string line = "slider  " + kPage + "Value/Slider  ";
    for (size_t k = out.find(line); k != std::string::npos; k = out.find(line, k + 1))
        values.push_back(out.substr(k + line.size(), out.find('\n', k) - k - line.size()));
    return values;
}

using TestRigScriptTest = OffroadTest;

TEST_F(TestRigScriptTest, PlatformsLiftAWheelTheTrackRunsAndLeavingLetsTheVehicleGo) {
    const std::string script =
        kBuy + Open("Workshop") + Open("Canvas/Pages/Workshop/TestRig") + "wait 1\n" +
        // The front left platform: five taps, then held to the top.
        kInspectVehicle + Times(kPlus, 5) + "show\n" + "hold " + kPage + "Value/Plus 2\n" +
        "wait 2\nshow\ninspect " + kRig + "/Platforms/Platform0\n" + kInspectVehicle +
        // The bumps at 6, after 4.2 s, then at 11 for a second.
        "tap " + kPage + "Tests/Bumps\nshow\n" + kInspectRig + "wait 4.2\n" + kInspectRig +
        Times(kPlus, 5) + "show\n" + kInspectRig + "wait 1\n" + kInspectRig +
        // Held - runs down to 3.
        "hold " + kPage + "Value/Minus 3\nshow\n" +
        // Back to the workshop.
        Open(kPage + "Back") + "show\ninspect " + kPage.substr(0, kPage.size() - 1) + "\n" +
        kInspectRig;
    const offroad_testing::Outcome run = RunScript(script);
    const std::string out = "\n" + run.out;

    // The platform: 0.27 after five taps; held, it tops out at 0.82 while the slider shows 0.8.
    EXPECT_EQ(Sliders(out), (std::vector<std::string>{"0.27", "0.8", "6", "11", "3"})) << out;
    const size_t platform = Entries(out, kRig + "/Platforms/Platform0").at(0);
    EXPECT_NEAR(Numbers(out, platform, "localPosition").y, 0.82f, 1e-4f);
    // The wheel above it rose with it; the one beside it did not, so the body leans.
    const float before = WheelHeight(out, 0, "WheelFL");
    const float after = WheelHeight(out, 1, "WheelFL");
    EXPECT_GT(after - before, 0.5f) << before << " " << after;
    EXPECT_GT(after - WheelHeight(out, 1, "WheelFR"), 0.5f);

    // The track: two copies 15 apart, running back at 6, the one that passed -25 ahead again.
    const std::vector<float> start = Copies(out, 0), later = Copies(out, 1);
    ASSERT_EQ(start.size(), 2u) << out;
    ASSERT_EQ(later.size(), 2u);
    EXPECT_NEAR(start[1] - start[0], 15.0f, 1e-3f);
    EXPECT_NEAR(start[1] - later[1], 6 * 4.2f, 0.1f);
    EXPECT_NEAR(later[0] - later[1], 15.0f, 1e-3f);  // copy 0 jumped ahead of copy 1
    // At 11 a second for a second.
    const std::vector<float> fast = Copies(out, 2), second = Copies(out, 3);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NEAR(fast[1] - second[1], 11.0f, 0.1f);

    // Left: the lock holds nothing, the copies are gone and the rig is hidden.
    const size_t left = out.find("\n" + kPage.substr(0, kPage.size() - 1) + "  (inactive)\n");
    ASSERT_NE(left, std::string::npos);
    EXPECT_TRUE(Has(out.substr(left),
                    "  FreezePositionManual\n    enabled: true\n"
                    "    freezePositionX: false\n    freezeRotationY: false\n"
                    "    vehicle: null\n"));
    const size_t rig = Entries(out, kRig).back();
    EXPECT_TRUE(Copies(out, static_cast<int>(Entries(out, kRig).size()) - 1).empty());
    EXPECT_TRUE(Has(out.substr(rig), "\n" + kRig + "/Platforms  (inactive)\n"));
    EXPECT_TRUE(Has(out.substr(rig), "\n" + kRig + "/Bumps  (inactive)\n"));
    EXPECT_TRUE(Has(out, "button  Canvas/Pages/Workshop/TestRig  \"Test rig\""));
}

}  // namespace
