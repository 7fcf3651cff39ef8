// The drive's views: the dashboard fed from the shown vehicle (or the changer's active one, in
// the same frame), the compass needle toward north as the main camera sees it, and the drag
// area that lets the free camera turn only for a drag that starts on it.

#include <cmath>
#include <string>

#include "driving/CanDragCamera.h"
#include "driving/GUIDashboard.h"
#include "driving/UI_Compass.h"
#include "platform/vehicle_physics/DrivingScene.h"
#include "tests/driving/DriveFixture.h"

namespace drive_testing {
namespace {

using engine::GameObject;
using engine::Vector3;

// Tests three views, each built in code by its own fixture: a dashboard with four gauges, a
// compass with a camera and a north point, and a drag area beside a button on a canvas. The
// dashboard and compass tests change the inputs, run a frame and then read values and needles, so
// a result that lags by one frame fails. The drag test sends its events straight through the event
// system and reads a static flag on the free camera, with no frame in between.
class DashboardTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        dashboard = GameObject::Create("Dashboard")->AddComponent<GUIDashboard>();
        rpm = Analog("Rpm", 8000);
        speed = Analog("Speed", 200);
        dashboard->analogRpmGauge = rpm;
        dashboard->analogSpeedGauge = speed;
        digitalSpeed = Digital("DigitalSpeed", &engine::DigitalGauge::numberText);
        digitalGear = Digital("DigitalGear", &engine::DigitalGauge::textText);
        dashboard->digitalSpeedGauge = digitalSpeed;
        dashboard->digitalGearGauge = digitalGear;
    }
    engine::AnalogGauge* Analog(const std::string& name, float max) {
        GameObject* go = GameObject::Create(name, dashboard->transform());
        auto* gauge = go->AddComponent<engine::AnalogGauge>();
        gauge->maxValue = max;
        gauge->needle = GameObject::Create("Needle", go->transform())->transform();
        return gauge;
    }
    // The member pointer says which of the gauge's two text references gets the new text, so one
    // helper serves both the numeric speed gauge and the textual gear gauge.
    engine::DigitalGauge* Digital(const std::string& name,
                                  engine::Ref<engine::Text> engine::DigitalGauge::*shows) {
        GameObject* go = GameObject::Create(name, dashboard->transform());
        auto* gauge = go->AddComponent<engine::DigitalGauge>();
        gauge->*shows = go->AddComponent<engine::Text>();
        return gauge;
    }
    // A floating vehicle moving at `metresPerSecond`, its engine at `engineRpm` in `gear`.
    static engine::VehicleController* Moving(const std::string& name, float metresPerSecond,
                                             float engineRpm, int gear) {
        engine::VehicleController* vc = Vehicle(name);
        // The vehicle is unrotated, so +z is its forward direction. Vehicle() switches the
        // simulation off, and the tests count on the rpm and gear set below still standing after a
        // frame.
        vc->rigidbody()->SetVelocity({0, 0, metresPerSecond});
        vc->engine.rpm = engineRpm;
        vc->gearbox.currentGear = gear;
        return vc;
    }
    // How far the needle stands from where the gauge's value puts it, in degrees.
    static float NeedleOff(const engine::AnalogGauge* gauge) {
        // The difference is taken around the circle, because the transform may report 350 degrees
        // where the gauge computes -10; that must count as 0, not 360.
        return engine::Mathf::DeltaAngle(gauge->needle->localEulerAngles().z, gauge->needleAngle());
    }

    GUIDashboard* dashboard = nullptr;
    engine::AnalogGauge* rpm = nullptr;
    engine::AnalogGauge* speed = nullptr;
    engine::DigitalGauge* digitalSpeed = nullptr;
    engine::DigitalGauge* digitalGear = nullptr;
};

TEST_F(DashboardTest, TenMetresASecondShowsThirtySixOnBothSpeedGaugesWithTheRpmAndTheGear) {
    dashboard->vehicleController = Moving("Truck", 10.0f, 3200.0f, 3);
    engine::Engine::Step();
    // The gauges show km/h: 10 m/s times 3.6 is 36.
    EXPECT_NEAR(speed->value, 36.0f, 1e-3f);
    EXPECT_NEAR(digitalSpeed->number, 36.0f, 1e-3f);
    EXPECT_EQ(digitalSpeed->numberText->text, "36");
    EXPECT_EQ(rpm->value, 3200.0f);
    EXPECT_EQ(digitalGear->text, "3");
    EXPECT_EQ(digitalGear->textText->text, "3");
    // The needles turn in the frame the values are set.
    EXPECT_NEAR(speed->needleAngle(), 76.8f, 1e-3f);
    // The expected angle comes from the gauge's value, the actual one from the needle's transform,
    // so a value that is set without turning the needle is caught here.
    EXPECT_NEAR(NeedleOff(speed), 0.0f, 1e-3f);
    EXPECT_NEAR(NeedleOff(rpm), 0.0f, 1e-3f);

    // Gauges left unset are skipped; reverse is -1.
    dashboard->analogRpmGauge = nullptr;
    dashboard->analogSpeedGauge = nullptr;
    dashboard->digitalSpeedGauge = nullptr;
    // The gear gauge is the one still wired. Its change to -1 shows that the update got past the
    // three unset gauges.
    dashboard->vehicleController->gearbox.currentGear = -1;
    engine::Engine::Step();
    EXPECT_EQ(digitalGear->text, "-1");
}

TEST_F(DashboardTest, SwitchingTheChangersActiveVehicleMovesTheGaugesInTheSameFrame) {
    engine::VehicleController* slow = Moving("Slow", 5.0f, 1500.0f, 1);
    engine::VehicleController* fast = Moving("Fast", 20.0f, 4500.0f, 4);
    auto* changer = GameObject::Create("Changer")->AddComponent<engine::VehicleChanger>();
    changer->vehicles = {slow, fast};
    // No vehicle is given to the dashboard directly; it has to come from the changer, whose first
    // vehicle is active at the start: 5 m/s gives 18.
    dashboard->vehicleChanger = changer;
    engine::Engine::Step();
    EXPECT_NEAR(speed->value, 18.0f, 1e-3f);
    EXPECT_EQ(digitalGear->text, "1");
    changer->ChangeVehicle(1);
    engine::Engine::Step();
    // The dashboard's own vehicle reference is overwritten with the changer's active one, so with
    // a changer set, that reference follows the changer.
    EXPECT_EQ(dashboard->vehicleController.Get(), fast);
    EXPECT_NEAR(speed->value, 72.0f, 1e-3f);
    EXPECT_NEAR(digitalSpeed->number, 72.0f, 1e-3f);
    EXPECT_EQ(rpm->value, 4500.0f);
    EXPECT_EQ(digitalGear->text, "4");
    EXPECT_NEAR(NeedleOff(rpm), 0.0f, 1e-3f);
    EXPECT_EQ(digitalGear->textText->text, "4");
}

class CompassTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        camera = GameObject::Create("Camera");
        // The compass is never handed this camera; it has to find it through the tag, which is why
        // the tests switch cameras by tag and active state.
        camera->tag = "MainCamera";
        camera->AddComponent<engine::Camera>();
        compass = GameObject::Create("Compass")->AddComponent<UI_Compass>();
        north = GameObject::Create("North")->transform();
        compass->north = north;
        compass->arrow = GameObject::Create("Needle", compass->transform())->transform();
    }
    // The needle's world z angle, in (-180, 180].
    float NeedleAngle() const {
        // Euler angles are read as 0 to 360, so 270 becomes -90, while 180 stays 180.
        float z = compass->arrow->eulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
    GameObject* camera = nullptr;
    UI_Compass* compass = nullptr;
    engine::Transform* north = nullptr;
};

TEST_F(CompassTest, TheNeedlePointsWhereNorthLiesAsTheMainCameraSeesIt) {
    // Angles are positive to the camera's right and measured from its position. In the last case
    // north lies 10 m right and 10 m ahead of the camera, hence 45; for the camera turned right by
    // 90, world +z is on its left, hence -90.
    const struct {
        const char* where;
        Vector3 camera, cameraAngles, north;
        float angle;
    } cases[] = {
        {"ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 100}, 0.0f},
        {"right", {0, 0, 0}, {0, 0, 0}, {100, 0, 0}, 90.0f},
        {"left", {0, 0, 0}, {0, 0, 0}, {-100, 0, 0}, -90.0f},
        {"behind", {0, 0, 0}, {0, 0, 0}, {0, 0, -100}, 180.0f},
        {"ahead of a camera turned right", {0, 0, 0}, {0, 90, 0}, {0, 0, 100}, -90.0f},
        {"half right of a camera away from the origin", {10, 5, 10}, {0, 0, 0}, {20, 5, 20}, 45.0f},
    };
    // The cases share one fixture, so each sets all of the camera's pose and north's position and
    // depends on nothing from the case before.
    for (const auto& c : cases) {
        camera->transform()->SetPosition(c.camera);
        camera->transform()->SetEulerAngles(c.cameraAngles);
        north->SetPosition(c.north);
        engine::Engine::Step();
        // Straight behind, 180 and -180 are the same direction and rounding may give either, so
        // the sizes are compared.
        if (c.angle == 180.0f) {
            EXPECT_NEAR(std::fabs(compass->targetAngle), 180.0f, 1e-3f) << c.where;
            EXPECT_NEAR(std::fabs(NeedleAngle()), 180.0f, 1e-2f) << c.where;
        } else {
            EXPECT_NEAR(compass->targetAngle, c.angle, 1e-3f) << c.where;
            EXPECT_NEAR(NeedleAngle(), c.angle, 1e-2f) << c.where;
        }
    }
}

TEST_F(CompassTest, TheNeedleFollowsWhicheverCameraIsTheMainOneNow) {
    north->SetPosition({0, 0, 100});
    engine::Engine::Step();
    ASSERT_NEAR(NeedleAngle(), 0.0f, 1e-2f);
    GameObject* driver = GameObject::Create("Driver");
    driver->tag = "MainCamera";
    driver->AddComponent<engine::Camera>();
    driver->transform()->SetEulerAngles({0, 90, 0});
    // For a moment both cameras carry the tag; switching this one off leaves the driver's as the
    // one active main camera.
    camera->SetActive(false);  // as the camera changer switches
    engine::Engine::Step();
    EXPECT_NEAR(NeedleAngle(), -90.0f, 1e-2f);
    // The driver's camera loses the tag before the first is switched back on, otherwise two active
    // cameras would carry it and the main one would be ambiguous.
    driver->tag = "Untagged";
    camera->SetActive(true);
    engine::Engine::Step();
    EXPECT_NEAR(NeedleAngle(), 0.0f, 1e-2f);
}

TEST_F(CompassTest, WithoutAMainCameraOrWithoutNorthOrNeedleTheNeedleStaysAndNothingFails) {
    north->SetPosition({100, 0, 0});
    engine::Engine::Step();
    ASSERT_NEAR(NeedleAngle(), 90.0f, 1e-2f);
    // North moves to the other side while the camera is off. A compass that still updated would
    // turn to -90, so staying at 90 proves that it held still.
    north->SetPosition({-100, 0, 0});
    camera->SetActive(false);
    engine::Engine::Step();
    EXPECT_NEAR(NeedleAngle(), 90.0f, 1e-2f) << "no main camera";
    camera->SetActive(true);
    engine::Transform* needle = compass->arrow.Get();
    // North is taken away before the next frame, so no frame runs with camera, north and needle
    // all present until the end of the test.
    compass->north = nullptr;
    engine::Engine::Step();
    EXPECT_NEAR(NeedleAngle(), 90.0f, 1e-2f) << "no north";
    EXPECT_NEAR(compass->targetAngle, 90.0f, 1e-3f);
    compass->north = north;
    compass->arrow = nullptr;
    engine::Engine::Step();
    // Without a needle even the target angle keeps its old value, although camera and north are
    // both back and would give -90.
    EXPECT_NEAR(compass->targetAngle, 90.0f, 1e-3f) << "no needle: no compass";
    compass->arrow = needle;
    // With everything wired again a single frame brings the needle to -90, so the earlier gaps
    // left nothing stuck.
    engine::Engine::Step();
    EXPECT_NEAR(NeedleAngle(), -90.0f, 1e-2f);
}

class DragAreaTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>();
        area = GameObject::Create("DragArea", canvas->transform());
        auto* rect = area->AddComponent<engine::RectTransform>();
        // The anchors stretch the area over the whole canvas, and its image has alpha 0, so it
        // covers the screen without being seen.
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        area->AddComponent<engine::Image>()->color = {1, 1, 1, 0};
        area->AddComponent<CanDragCamera>();
        // The button is a later sibling of the area and so lies above it in the canvas order.
        button = GameObject::Create("Camera", canvas->transform());
        button->AddComponent<engine::RectTransform>();
        button->AddComponent<engine::Image>();
        button->AddComponent<engine::Button>();
        engine::Engine::Step();
    }
    GameObject* area = nullptr;
    GameObject* button = nullptr;
};

TEST_F(DragAreaTest, ADragOnTheAreaAllowsTurningUntilItEndsAndOneOnAButtonNever) {
    using engine::EventSystem;
    using engine::FreeCamera;
    // The button goes first because the flag is static: after a drag on the area, a false here
    // could merely be what that drag's end left behind.
    EXPECT_EQ(EventSystem::BeginDrag(button), button);
    EventSystem::Drag(button, {40, 0});
    EXPECT_FALSE(FreeCamera::canDrag) << "a drag that starts on a button";
    EventSystem::EndDrag(button);

    EXPECT_EQ(EventSystem::BeginDrag(area), area);
    EXPECT_TRUE(FreeCamera::canDrag);
    // Cleared by hand so that the true expected below must come from the drag event and cannot be
    // left over from the beginning of the drag.
    FreeCamera::canDrag = false;
    EventSystem::Drag(area, {40, 0});
    EXPECT_TRUE(FreeCamera::canDrag) << "each drag event allows it again";
    EventSystem::EndDrag(area);
    EXPECT_FALSE(FreeCamera::canDrag);
}

}  // namespace
}  // namespace drive_testing
