// The drive's views end to end through the console on the shipped content: the dashboard's
// engine speed, road speed and gear as the Pickup pulls away, the compass needle as it turns,
// the camera button's round of follow, interior and free cameras with their toasts and the
// window shader, a drag on the drag area that turns the free camera (and one that starts on a
// button that does not), the on-screen wheel that takes the arrows' place with wheel steering and
// steers when dragged, and in the garage a drag on the touch area that orbits the view.

#include <sstream>
#include <string>
#include <vector>

#include "core/SaveSystem.h"
#include "platform/engine/Prefs.h"
#include "tests/app/DriveScripts.h"
#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::Has;
using offroad_testing::kBuy;
using offroad_testing::kLaterRun;
using offroad_testing::kToDrive;
using offroad_testing::OffroadTest;
using offroad_testing::Open;
using offroad_testing::Outcome;

constexpr const char* kVehicle = "Vehicles/Pickup(Clone)_savedindex-0";

// Every value of `field` that `inspect` printed for `component` on the object `path`, in order.
std::vector<std::string> Inspected(const std::string& out, const std::string& path,
                                   const std::string& component, const std::string& field) {
    std::vector<std::string> values;
    std::istringstream lines(out);
    std::string object, current;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(" ")) {
            object = line;
            current.clear();
        } else if (!line.starts_with("    ")) {
            current = line.substr(2);
        } else if (object == path && current == component &&
                   line.starts_with("    " + field + ": ")) {
            values.push_back(line.substr(field.size() + 6));
        }
    }
    return values;
}

std::vector<float> Numbers(const std::vector<std::string>& values) {
    std::vector<float> out;
    for (const std::string& v : values) out.push_back(std::stof(v));
    return out;
}

// The texts the toast showed, one per `show`.
std::vector<std::string> Toasts(const std::string& out) {
    std::vector<std::string> texts;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("text  Canvas/Toast  ")) texts.push_back(line.substr(20));
    return texts;
}

// The shader of the window material in each printed material list.
std::vector<std::string> WindowShaders(const std::vector<std::string>& materials) {
    const std::string key = "windows (Instance)\", shader: \"";
    std::vector<std::string> out;
    for (const std::string& m : materials) {
        const size_t at = m.find(key);
        out.push_back(
            at == std::string::npos
                ? ""
                : m.substr(at + key.size(), m.find('"', at + key.size()) - at - key.size()));
    }
    return out;
}

class DriveViewsTest : public OffroadTest {
protected:
    // What the settings page would have set, in the store between runs.
    void Prepare(void (*set)()) {
        auto store = engine::PreferencesStore::OpenFile(Store());
        engine::PlayerPrefs::Use(store.get());
        set();
        engine::PlayerPrefs::EndFrame();
        engine::PlayerPrefs::Use(nullptr);
    }
};

TEST_F(DriveViewsTest, TheDashboardRisesAsThePickupPullsAwayAndTheCompassTurnsWithIt) {
    RunScript(kBuy);
    Prepare([] { SaveSystem::SetGas(1); });  // the throttle slider, so the arrows steer meanwhile
    const Outcome run = RunScript(std::string(kToDrive) +
                                  "inspect Canvas/Game/Dashboard\ninspect Canvas/Game/Compass\n"
                                  // Full throttle, turning left off the pad, away from the mud.
                                  "slide Canvas/Game/SliderGas 1\nhold Canvas/Game/Left 2\n"
                                  "inspect Canvas/Game/Dashboard\ninspect Canvas/Game/Compass\n"
                                  // Straight on over the open ground until the gearbox shifts.
                                  "hold Canvas/Game/Right 1\nwait 4.5\n"
                                  "inspect Canvas/Game/Dashboard\nshow\n");
    const std::string dash = "Canvas/Game/Dashboard/";
    const std::vector<float> rpm =
        Numbers(Inspected(run.out, dash + "RpmGauge", "AnalogGauge", "value"));
    const std::vector<float> speed =
        Numbers(Inspected(run.out, dash + "SpeedGauge", "AnalogGauge", "value"));
    const std::vector<float> digital =
        Numbers(Inspected(run.out, dash + "DigitalSpeed", "DigitalGauge", "number"));
    const std::vector<std::string> gear =
        Inspected(run.out, dash + "DigitalGear", "DigitalGauge", "text");
    ASSERT_EQ(rpm.size(), 3u) << run.out;
    ASSERT_EQ(speed.size(), 3u);
    EXPECT_LT(speed[0], 2.0f) << "standing on the pad";
    EXPECT_GT(speed[1], speed[0] + 5.0f);
    EXPECT_GT(speed[2], speed[1] + 20.0f);
    EXPECT_EQ(digital, speed) << "both speed gauges show km/h";
    EXPECT_GT(rpm[1], rpm[0] + 1000.0f);
    EXPECT_GT(rpm[2], rpm[0] + 1000.0f);
    EXPECT_EQ(gear, (std::vector<std::string>{"\"1\"", "\"1\"", "\"2\""}));
    EXPECT_TRUE(Has(run.out, "text  Canvas/Game/Dashboard/DigitalGear  \"2\"\n"));

    // Turning left puts north to the right of the camera that follows.
    const std::vector<float> compass =
        Numbers(Inspected(run.out, "Canvas/Game/Compass", "UI_Compass", "targetAngle"));
    ASSERT_EQ(compass.size(), 2u);
    EXPECT_NEAR(compass[0], 0.0f, 1.0f) << "facing north on the pad";
    EXPECT_GT(compass[1], 15.0f);
}

TEST_F(DriveViewsTest, TheCameraButtonGoesRoundTheCamerasAndADragOnTheDragAreaTurnsTheFreeOne) {
    RunScript(kBuy);
    const std::string vehicle = std::string("inspect ") + kVehicle + "\n";
    const Outcome run =
        RunScript(std::string(kToDrive) + vehicle + "tap Canvas/Game/CameraButton\nshow\n" +
                  vehicle + "tap Canvas/Game/CameraButton\nshow\n" + vehicle +
                  "inspect Cameras/Drag\n"
                  "drag Canvas/Game/Lights 200 0\ninspect Cameras/Drag\n"  // starts on a button
                  "drag Canvas/Game/DragArea 200 0\ninspect Cameras/Drag\n"
                  "tap Canvas/Game/CameraButton\nshow\n");
    EXPECT_EQ(Toasts(run.out), (std::vector<std::string>{"\"INTERIOR CAMERA\"", "\"FREE CAMERA\"",
                                                         "\"FOLLOW CAMERA\""}));
    const std::string body = std::string(kVehicle) + "/body";
    EXPECT_EQ(WindowShaders(Inspected(run.out, body, "MeshRenderer", "sharedMaterials")),
              (std::vector<std::string>{"Custom/Glass", "Custom/GlassInside", "Custom/Glass"}));
    // 0.2 degrees a pixel, only for the drag that starts on the drag area.
    EXPECT_EQ(Numbers(Inspected(run.out, "Cameras/Drag", "FreeCamera", "x")),
              (std::vector<float>{0.0f, 0.0f, 40.0f}));
}

TEST_F(DriveViewsTest, WithWheelSteeringTheWheelShowsInsteadOfTheArrowsAndADragOnItSteers) {
    RunScript(kBuy);
    Prepare([] {
        SaveSystem::SetGas(1);       // the throttle slider, so the wheel can be turned meanwhile
        SaveSystem::SetSteering(2);  // the on-screen wheel
    });
    const Outcome run = RunScript(std::string(kToDrive) +
                                  "show\ninspect Canvas/Game/SteeringWheel\n"
                                  "slide Canvas/Game/SliderGas 1\nwait 1\nstatus\n"
                                  // Half a turn to the left, held for a second.
                                  "drag Canvas/Game/SteeringWheel -360 0 60\nwait 0.5\nstatus\n");
    EXPECT_FALSE(Has(run.out, "Canvas/Game/Left/")) << run.out;
    EXPECT_FALSE(Has(run.out, "Canvas/Game/Right/"));
    EXPECT_TRUE(Has(run.out, "\nCanvas/Game/SteeringWheel\n")) << "shown, not inactive";
    const std::vector<offroad_testing::Status> s = offroad_testing::Statuses(run.out);
    ASSERT_EQ(s.size(), 2u) << run.out;
    EXPECT_NEAR(s[0].x, 0.0f, 0.3f) << "straight ahead before the wheel turns";
    EXPECT_LT(s[1].x, s[0].x - 1.0f) << "turned left, off the pad's line";
}

TEST_F(DriveViewsTest, InTheGarageADragOnTheTouchAreaOrbitsTheViewAndOneOnAButtonDoesNot) {
    RunScript(kBuy);
    const Outcome run = RunScript(kLaterRun +
                                  "frames 60\ninspect MainCamera\n"
                                  "drag Canvas/Pages/MainMenu/Settings 100 0\ninspect MainCamera\n"
                                  "drag Canvas/TouchArea 100 0\ninspect MainCamera\n");
    const std::vector<float> velocity =
        Numbers(Inspected(run.out, "MainCamera", "Swivelview", "xVelocity"));
    const std::vector<std::string> angles =
        Inspected(run.out, "MainCamera", "Transform", "localEulerAngles");
    ASSERT_EQ(velocity.size(), 3u) << run.out;
    EXPECT_EQ(velocity[0], 0.0f);
    EXPECT_EQ(velocity[1], 0.0f) << "a drag that starts on a button";
    EXPECT_EQ(angles[1], angles[0]);
    EXPECT_GT(velocity[2], 0.0f);
    EXPECT_NE(angles[2], angles[1]);
}

}  // namespace
