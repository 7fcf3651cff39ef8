// The driving scene's helpers: touch input, the vehicle changer, cameras and gauges.

#include <cmath>
#include <sstream>

#include "platform/engine/Console.h"
#include "platform/vehicle_physics/DrivingScene.h"
#include "tests/vehicle_physics/VehicleFixture.h"

using namespace engine;
using vehicle_testing::TestVehicle;
using vehicle_testing::VehicleSetup;
using vehicle_testing::VehicleTest;
using Strings = std::vector<std::string>;

namespace {

// Checks the parts of a driving scene around the vehicle: what turns touches, tilt and keys into
// its input, what picks the active vehicle and camera, and what shows its values. Vehicles here
// are parked with their simulation off, so a position or an input changes only when a test or a
// helper writes it. A test builds the helpers by hand, sets their fields or sends them events,
// runs a step so that they update, and reads the result from the vehicle, the camera or the label.
// Ramps and easing need several steps, at 50 to the second.
class SceneHelpersTest : public VehicleTest {
protected:
    // With simulation off the vehicle hangs at the given point instead of falling, so camera tests
    // can expect exact positions and nothing but the input helpers reacts to the controls.
    static TestVehicle Parked(const std::string& name, Vector3 at) {
        VehicleSetup setup;
        setup.withBody = false;
        setup.name = name;
        TestVehicle v = Vehicle(at, setup);
        v.vc->simulate = false;
        return v;
    }
    static TouchButton* Button(const std::string& name) {
        return GameObject::Create(name)->AddComponent<TouchButton>();
    }
    // The touch input of the vehicle, with its pedals.
    static MobileInputManager* PedalInput(const TestVehicle& v) {
        auto* input = GameObject::Create("Input")->AddComponent<MobileInputManager>();
        input->vehicleController = v.vc;
        input->gasPedal = Button("Gas");
        input->brakePedal = Button("Brake");
        return input;
    }
};

TEST_F(SceneHelpersTest, ArrowsRampTheSteeringAtTheKindsRateAndPedalsDriveOnlyWhileTouched) {
    TestVehicle v = Parked("Truck", {0, 2, 0});
    auto* input = PedalInput(v);
    input->leftButton = Button("Left");
    input->rightButton = Button("Right");

    struct Case {
        const char* kind;
        bool atv, sxs, crawler;
        float perSecond;
    };
    const Case cases[] = {{"truck", false, false, false, 3},
                          {"ATV", true, false, false, 6},
                          {"SxS", false, true, false, 4},
                          {"crawler", false, false, true, 2}};
    for (const Case& c : cases) {
        input->isATV = c.atv;
        input->isSxS = c.sxs;
        input->isCrawler = c.crawler;
        // Two seconds without the button bring the steering back to 0, so that each kind starts
        // its ramp from the centre and not from where the last one ended.
        input->rightButton->pressed = false;
        Engine::Steps(100);  // back to the centre
        input->rightButton->pressed = true;
        // Steering after 0.1 s is a tenth of the rate: 0.3 for the truck, 0.6 for the ATV, 0.4 for
        // the SxS and 0.2 for the crawler.
        Engine::Steps(5);  // 0.1 s
        EXPECT_NEAR(v.vc->input.steering, std::min(1.0f, c.perSecond * 0.1f), 1e-4f) << c.kind;
    }

    // The manager shares the throttle with other writers, so with no pedal touched it must leave
    // the value as it finds it.
    v.vc->input.vertical = 0.4f;  // a throttle slider's value
    Engine::Step();
    EXPECT_EQ(v.vc->input.vertical, 0.4f) << "untouched pedals leave the throttle alone";
    EventSystem::PointerDown(input->gasPedal->gameObject());
    Engine::Step();
    EXPECT_EQ(v.vc->input.vertical, 1.0f);
    EventSystem::PointerDown(input->brakePedal->gameObject());
    Engine::Step();
    EXPECT_EQ(v.vc->input.vertical, 0.0f) << "both pedals";
    EventSystem::PointerUp(input->gasPedal->gameObject());
    Engine::Step();
    EXPECT_EQ(v.vc->input.vertical, -1.0f);
    // Leaving the throttle alone, as before the first touch, would keep -1 standing here. The
    // release has to write a 0 of its own.
    EventSystem::PointerUp(input->brakePedal->gameObject());
    Engine::Step();
    EXPECT_EQ(v.vc->input.vertical, 0.0f) << "released, the throttle goes back to 0";
}

// The keyboard (and a controller, whose stick and triggers arrive as the arrows) drives through
// the touch input's own path, in every steering setting.
TEST_F(SceneHelpersTest, DrivingKeysGiveThrottleSteeringAndHandbrakeInEverySteeringSetting) {
    TestVehicle v = Parked("Truck", {0, 2, 0});
    auto* input = PedalInput(v);
    // One of the steering settings reads an on-screen wheel, so there has to be one; it is never
    // dragged here and adds no steering.
    input->steeringWheel = GameObject::Create("Wheel")->AddComponent<SteeringWheel>();
    // Keys that are held together and what they should give. Opposite keys cancel, so Up with S
    // leaves the throttle at 0.
    struct Case {
        std::vector<KeyCode> keys;
        float vertical, steering;  // steering after 0.1 s at the truck's 3 a second
        bool handbrake;
    };
    const Case cases[] = {
        {{KeyCode::UpArrow}, 1, 0, false},
        {{KeyCode::W}, 1, 0, false},
        {{KeyCode::DownArrow}, -1, 0, false},
        {{KeyCode::S}, -1, 0, false},
        {{KeyCode::UpArrow, KeyCode::S}, 0, 0, false},
        {{KeyCode::RightArrow}, 0, 0.3f, false},
        {{KeyCode::D}, 0, 0.3f, false},
        {{KeyCode::LeftArrow}, 0, -0.3f, false},
        {{KeyCode::A}, 0, -0.3f, false},
        {{KeyCode::Space}, 0, 0, true},
        {{KeyCode::W, KeyCode::D, KeyCode::Space}, 1, 0.3f, true},
    };
    // Runs the eleven key sets in the three settings. The steering expected is the same in all of
    // them: keys ramp at the vehicle's rate even where touch steering would come from tilt or the
    // wheel.
    for (MobileInputType type : {MobileInputType::Arrows, MobileInputType::Accelerometer,
                                 MobileInputType::SteeringWheel}) {
        input->inputType = type;
        for (const Case& c : cases) {
            std::string name = std::to_string(static_cast<int>(type)) + " keys";
            for (KeyCode k : c.keys) name += " " + std::to_string(static_cast<int>(k));
            // Clears the keys of the previous case first; the level tilt is set afterwards so that
            // the accelerometer setting starts with no steering of its own.
            Input::Reset();
            Input::SetAcceleration({0, -1, 0});  // held level
            Engine::Steps(100);                  // settled, nothing held
            for (KeyCode k : c.keys) Input::PressKey(k);
            Engine::Steps(5);
            EXPECT_EQ(v.vc->input.vertical, c.vertical) << name;
            EXPECT_NEAR(v.vc->input.steering, c.steering, 1e-4f) << name;
            // The key's handbrake arrives as an ask and not in the driver's input. An ask is taken
            // a frame after it is made, and the five steps cover that.
            EXPECT_EQ(v.vc->handbrakeAsk(), c.handbrake ? 1.0f : 0.0f) << name;
            for (KeyCode k : c.keys) Input::ReleaseKey(k);
            // Two steps, because the ask made in the last frame with the key down still counts for
            // the first of them.
            Engine::Steps(2);
            EXPECT_EQ(v.vc->input.vertical, 0.0f) << name << ": released";
            EXPECT_EQ(v.vc->handbrakeAsk(), 0.0f) << name << ": released";
        }
    }
}

TEST_F(SceneHelpersTest, TiltAndTheOnScreenWheelSteerInTheirModes) {
    TestVehicle v = Parked("Truck", {0, 2, 0});
    auto* input = GameObject::Create("Input")->AddComponent<MobileInputManager>();
    input->vehicleController = v.vc;
    input->inputType = MobileInputType::Accelerometer;
    Input::SetAcceleration({0.25f, -1, 0});
    Engine::Step();
    // Tilt counts double and is not ramped: 0.25 gives 0.5 after a single step, and -0.9 would
    // give -1.8 but stops at -1.
    EXPECT_NEAR(v.vc->input.steering, 0.5f, 1e-5f);
    Input::SetAcceleration({-0.9f, -1, 0});
    Engine::Step();
    EXPECT_NEAR(v.vc->input.steering, -1.0f, 1e-5f);

    auto* wheel = GameObject::Create("SteeringWheel")->AddComponent<SteeringWheel>();
    input->steeringWheel = wheel;
    input->inputType = MobileInputType::SteeringWheel;
    EventSystem::BeginDrag(wheel->gameObject());
    // A drag of 180 units turns the wheel by 90 degrees, half of its 180, hence a steering of 0.5.
    EventSystem::Drag(wheel->gameObject(), {180, 0});  // 90 degrees of 180
    Engine::Step();
    EXPECT_NEAR(v.vc->input.steering, 0.5f, 1e-4f);
    EventSystem::EndDrag(wheel->gameObject());
    // The wheel has 0.6 s to come back and must end at exactly 0, since any remainder would keep
    // the vehicle pulling to one side.
    Engine::Steps(30);
    EXPECT_EQ(v.vc->input.steering, 0.0f) << "let go, the wheel springs back";
}

// The manager sits on an object of its own, so hiding the controls does not stop it, and it can
// bring them back when the type changes again.
TEST_F(SceneHelpersTest, OnlyTheSteeringControlsOfTheInputTypeShow) {
    auto* input = GameObject::Create("Input")->AddComponent<MobileInputManager>();
    input->leftButton = Button("Left");
    input->rightButton = Button("Right");
    input->steeringWheel = GameObject::Create("SteeringWheel")->AddComponent<SteeringWheel>();
    struct Case {
        MobileInputType type;
        bool arrows, wheel;
    };
    // Back to the arrows last: a change of type shows the new type's controls again.
    for (const Case c : {Case{MobileInputType::Arrows, true, false},
                         Case{MobileInputType::SteeringWheel, false, true},
                         Case{MobileInputType::Accelerometer, false, false},
                         Case{MobileInputType::Arrows, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        input->inputType = c.type;
        Engine::Step();
        EXPECT_EQ(input->leftButton->gameObject()->activeSelf(), c.arrows);
        EXPECT_EQ(input->rightButton->gameObject()->activeSelf(), c.arrows);
        EXPECT_EQ(input->steeringWheel->gameObject()->activeSelf(), c.wheel);
    }
}

TEST_F(SceneHelpersTest, TheChangerGivesControlToTheActiveVehicleAndAimsTheCameras) {
    TestVehicle a = Parked("A", {0, 2, 0});
    TestVehicle b = Parked("B", {10, 2, 0});
    GameObject* followObject = GameObject::Create("FollowCamera");
    auto* follow = followObject->AddComponent<FollowCamera>();
    auto* cameras = GameObject::Create("Cameras")->AddComponent<CameraChanger>();
    // Pairs a camera's object with whether it stands inside the vehicle; this one is an outside
    // camera.
    cameras->cameras = {{followObject, false}};
    auto* changer = GameObject::Create("Changer")->AddComponent<VehicleChanger>();
    changer->cameraChanger = cameras;
    changer->vehicles = {a.vc, b.vc};
    // Starting at the second vehicle shows that Setup follows the index and does not simply take
    // the first.
    changer->activeVehicleIndex = 1;
    changer->Setup();
    EXPECT_EQ(changer->activeVehicle(), b.vc);
    EXPECT_FALSE(a.vc->canControl);
    EXPECT_TRUE(b.vc->canControl);
    // The changer was given the camera changer and not this camera, so the target must have been
    // passed on through it.
    EXPECT_EQ(follow->target.Get(), b.vc);
    changer->ChangeVehicle(0);
    EXPECT_TRUE(a.vc->canControl);
    EXPECT_FALSE(b.vc->canControl);
    EXPECT_EQ(cameras->target.Get(), a.vc);
    // With two vehicles the valid slots are 0 and 1. A slot out of range must leave control where
    // it is, not take it from the present vehicle first.
    changer->ChangeVehicle(5);
    EXPECT_EQ(changer->activeVehicle(), a.vc) << "no such slot: nothing changes";
}

// The console's `status` reports the active vehicle of the first enabled changer.
TEST_F(SceneHelpersTest, StatusReportsTheChangersActiveVehicleAndItsWheelsGround) {
    std::ostringstream out;
    ConsoleFrontEnd console(out);
    // Empties the stream before each command, so the text returned belongs to that command alone.
    // The command must succeed even when it has nothing to say.
    auto status = [&] {
        out.str("");
        EXPECT_TRUE(console.Execute("status").ok);
        return out.str();
    };
    EXPECT_EQ(status(), "") << "no drive, nothing to report";
    TestVehicle a = Parked("A", {1, 2, 3});
    auto* changer = GameObject::Create("Changer")->AddComponent<VehicleChanger>();
    // A changer without vehicles differs from no changer at all: the first reports none, the
    // second prints nothing.
    EXPECT_EQ(status(), "vehicle  none\n");
    // Neither Setup nor a step runs after this, so the report has to read the changer's list at
    // the time of the command.
    changer->vehicles = {a.vc};
    EXPECT_EQ(status(),
              "vehicle  A  speed 0.00  forward 0.00  gear 1  position 1.00 2.00 3.00\n"
              "wheel  0  air\nwheel  1  air\nwheel  2  air\nwheel  3  air\n");
    // A disabled changer counts as absent, even though it still holds its vehicle.
    changer->SetEnabled(false);
    EXPECT_EQ(status(), "");
}

// Stands in for whatever reacts to the camera going in or out, such as windows, and keeps the
// calls in order so that repeated ones show.
class CameraLog : public Behaviour {
public:
    Strings log;
    void InsideVehicle() { log.push_back("inside"); }
    void OutsideVehicle() { log.push_back("outside"); }
};

TEST_F(SceneHelpersTest, ChangingCamerasKeepsOneActiveCallsInsideOrOutsideAndNamesTheNewCamera) {
    GameObject* follow = GameObject::Create("FollowCamera");
    GameObject* driver = GameObject::Create("DriverCamera");
    GameObject* free = GameObject::Create("DragCamera");
    auto* log = GameObject::Create("Windows")->AddComponent<CameraLog>();
    auto* changer = GameObject::Create("Cameras")->AddComponent<CameraChanger>();
    changer->cameras = {{follow, false}, {driver, true}, {free, false}};
    changer->onInsideVehicle.AddListener([&] { log->InsideVehicle(); });
    changer->onOutsideVehicle.AddListener([&] { log->OutsideVehicle(); });
    Strings names;
    changer->onCameraChanged.AddListener([&](std::string name) { names.push_back(name); });
    // This already calls outside once but names no camera, as nothing was changed yet.
    Engine::Step();  // starts on the first camera
    EXPECT_TRUE(follow->activeSelf());
    EXPECT_FALSE(driver->activeSelf());
    changer->ChangeCamera();
    EXPECT_TRUE(driver->activeSelf());
    EXPECT_FALSE(follow->activeSelf());
    changer->ChangeCamera();
    // Applies the present camera again: the inside or outside call is repeated, the name is not.
    // The change after it steps past the last camera and so returns to the first.
    changer->Apply();
    changer->ChangeCamera();
    EXPECT_TRUE(follow->activeSelf());
    // In order: the start, the driver's camera, the free one, that one applied again, and the
    // follow camera.
    EXPECT_EQ(log->log, (Strings{"outside", "inside", "outside", "outside", "outside"}));
    EXPECT_EQ(names, (Strings{"DriverCamera", "DragCamera", "FollowCamera"}))
        << "re-applying names nothing";
}

TEST_F(SceneHelpersTest, TheFollowCameraStandsFurtherBackWhileATrailerIsAttached) {
    TestVehicle v = Parked("Truck", {0, 2, 0});
    auto* camera = GameObject::Create("FollowCamera")->AddComponent<FollowCamera>();
    camera->target = v.vc;
    camera->distance = 6;
    camera->trailerDistance = 4;
    // Four seconds for the camera to ease into place, 6 m behind the vehicle and 2.5 m above its
    // position.
    Engine::Steps(200);
    EXPECT_NEAR(Vector3::Distance(camera->transform()->position(), {0, 4.5f, -6}), 0.0f, 0.01f);
    v.vc->trailerHandler.attached = true;  // as when a trailer hitches
    // The wanted distance jumps to 6 + 4 at once, while the camera's actual distance eases towards
    // it over the steps that follow.
    EXPECT_EQ(camera->targetDistance(), 10.0f);
    Engine::Steps(300);
    EXPECT_NEAR(camera->currentDistance(), 10.0f, 0.01f);
    EXPECT_NEAR(camera->transform()->position().z, -10.0f, 0.01f);
    // The camera looks at a point 1 m above the vehicle's position. The dot product of two unit
    // vectors is 1 only when they point the same way.
    Vector3 toTarget = (Vector3(0, 3, 0) - camera->transform()->position()).normalized();
    EXPECT_NEAR(Vector3::Dot(camera->transform()->forward(), toTarget), 1.0f, 1e-4f);
}

TEST_F(SceneHelpersTest, TheFreeCameraTurnsWithOneFingerOnlyWhileDraggingIsAllowed) {
    TestVehicle v = Parked("Truck", {0, 2, 0});
    auto* camera = GameObject::Create("DragCamera")->AddComponent<FreeCamera>();
    camera->target = v.vc;
    camera->x = 0;
    Touch drag;
    drag.phase = TouchPhase::Moved;
    drag.deltaPosition = {50, 0};
    // The drag is handed in again before every step, so each step sees a finger that has just
    // moved by 50 units.
    Input::SetTouches({drag});
    Engine::Step();
    EXPECT_EQ(camera->x, 0.0f) << "switch off";
    // The switch is static, shared by every FreeCamera, and not a setting of this one.
    FreeCamera::canDrag = true;
    Input::SetTouches({drag});
    Engine::Step();
    // Fifty units turn the camera by 10 degrees, 0.2 for each unit.
    EXPECT_NEAR(camera->x, 10.0f, 1e-4f);
    Touch second = drag;
    second.fingerId = 1;
    Input::SetTouches({drag, second});
    Engine::Step();
    EXPECT_NEAR(camera->x, 10.0f, 1e-4f) << "two fingers do not turn it";
    // Turning moves the camera round the vehicle, so its distance has to stay the same whatever
    // the angle.
    EXPECT_NEAR(Vector3::Distance(camera->transform()->position(), v.root->transform()->position()),
                camera->distance, 1e-3f);
}

TEST_F(SceneHelpersTest, GaugesShowTheirValues) {
    auto* needle = GameObject::Create("Needle");
    auto* analog = GameObject::Create("Rpm")->AddComponent<AnalogGauge>();
    analog->needle = needle->transform();
    analog->minValue = 0;
    analog->maxValue = 8000;
    // The angles may run downwards: 0 maps to 120 and 8000 to -120, so 4000 stands at 0. Values
    // beyond the range stop at its end, as 12000 does.
    analog->minAngle = 120;
    analog->maxAngle = -120;
    const float values[] = {0, 4000, 8000, 12000};
    const float angles[] = {120, 0, -120, -120};
    for (int i = 0; i < 4; ++i) {
        analog->value = values[i];
        EXPECT_NEAR(analog->needleAngle(), angles[i], 1e-4f) << values[i];
    }
    analog->value = 2000;
    Engine::Step();
    // A quarter of the range is a quarter of the 240 degrees, 120 - 60 = 60. DeltaAngle makes the
    // comparison hold however the angle was wrapped.
    EXPECT_NEAR(Mathf::DeltaAngle(0, needle->transform()->localEulerAngles().z), 60.0f, 1e-3f);

    auto* numberLabel = GameObject::Create("Speed")->AddComponent<Text>();
    auto* gearLabel = GameObject::Create("Gear")->AddComponent<Text>();
    auto* digital = GameObject::Create("Digital")->AddComponent<DigitalGauge>();
    digital->numberText = numberLabel;
    digital->textText = gearLabel;
    digital->number = 36.4f;
    digital->text = "3";
    Engine::Step();
    EXPECT_EQ(numberLabel->text, "36");
    EXPECT_EQ(gearLabel->text, "3");
    // Written again only on a change, of the number, its decimals, the label or its text.
    struct Change {
        float number;
        int decimals;
        const char* overwrite;  // what someone else wrote into the label first, if anything
        const char* shown;
    } changes[] = {{36.4f, 0, nullptr, "36"},
                   // Without decimals, as printed: to the nearest, halves to even, the sign kept.
                   {36.45f, 0, nullptr, "36"},
                   {36.6f, 0, nullptr, "37"},
                   {-0.3f, 0, nullptr, "-0"},
                   {0.3f, 0, nullptr, "0"},
                   {2.5f, 0, nullptr, "2"},
                   {3.5f, 0, nullptr, "4"},
                   {41.0f, 0, nullptr, "41"},
                   {41.0f, 1, nullptr, "41.0"},
                   {41.0f, 1, "x", "41.0"},
                   {41.25f, 1, nullptr, "41.2"}};
    for (const Change& c : changes) {
        digital->number = c.number;
        digital->decimals = c.decimals;
        if (c.overwrite) numberLabel->text = c.overwrite;
        Engine::Step();
        EXPECT_EQ(numberLabel->text, c.shown) << c.number << " " << c.decimals;
    }
    auto* other = GameObject::Create("Other")->AddComponent<Text>();
    // The number and decimals stay as they were, so a gauge that watched only those would leave
    // the new label empty.
    digital->numberText = other;
    Engine::Step();
    EXPECT_EQ(other->text, "41.2");
}

}  // namespace
