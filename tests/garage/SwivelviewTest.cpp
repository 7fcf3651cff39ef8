/*
 * Feeds the orbit camera made-up touches frame by frame and checks its turning, pitch limits,
 * pinch zoom, change of target, log lines and wall collision against worked figures. Touches go
 * into Input, an engine step lets the camera read them, and the outcome is read from its transform
 * or from fields such as distance and targetDistance. Swivelview::canDrag is static and outlives a
 * test, so tests that turn the view set it themselves or let the touch area do so.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "garage/Swivelview.h"
#include "garage/TouchAreaCamera.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "tests/engine/EngineFixture.h"

using engine::Engine;
using engine::GameObject;
using engine::Input;
using engine::Vector2;
using engine::Vector3;

namespace {

class SwivelviewTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        target = GameObject::Create("Target")->transform();
        target->SetPosition(Vector3(1, 0, 2));
        camera = GameObject::Create("Camera");
        orbit = camera->AddComponent<Swivelview>();
        orbit->target = target;
        // Tests take their starting yaw and position from the pose the camera has after this step.
        Engine::Step();
    }
    void TearDown() override {
        // Input is shared by the whole process, so touches left in it would reach the next test.
        Input::Reset();
        EngineTest::TearDown();
    }
    // One frame with these touches down.
    void Frame(std::vector<engine::Touch> touches) {
        Input::SetTouches(std::move(touches));
        Engine::Step();
        // The touches are cleared without another step. A plain Engine::Step afterwards shows the
        // camera lifted fingers, while a second Frame straight after continues the same gesture.
        Input::SetTouches({});
    }
    // The delta is given by hand and not worked out from positions, so a finger can stay at one
    // point and still count as moving.
    static engine::Touch Finger(int id, Vector2 at, Vector2 delta = {}) {
        return {id, at, delta, engine::TouchPhase::Moved};
    }
    float Yaw() const { return camera->transform()->eulerAngles().y; }

    engine::Transform* target = nullptr;
    GameObject* camera = nullptr;
    Swivelview* orbit = nullptr;
};

TEST_F(SwivelviewTest, OneFingerOrbitsOnlyWhileDraggingIsAllowed) {
    const float yaw = Yaw();
    Swivelview::canDrag = false;
    Frame({Finger(0, {100, 100}, {10, 0})});
    EXPECT_FLOAT_EQ(Yaw(), yaw);
    Swivelview::canDrag = true;
    Frame({Finger(0, {100, 100}, {10, 0})});
    // A delta of 10 turns the view by 2.0 in this frame. The velocity then drops to 2.0 * 0.9 =
    // 1.8, and the next frame, with no finger down, adds that: 2.0 + 1.8 = 3.8.
    EXPECT_NEAR(Yaw(), yaw + 2.0f, 1e-3f);
    EXPECT_NEAR(orbit->xVelocity, 1.8f, 1e-5f);  // then it decays by 0.9 a frame
    Engine::Step();
    EXPECT_NEAR(Yaw(), yaw + 3.8f, 1e-3f);
    // The camera keeps its distance and looks at the target.
    const Vector3 toTarget = target->position() - camera->transform()->position();
    EXPECT_NEAR(toTarget.magnitude(), 10.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(toTarget, camera->transform()->forward()), 0.0f, 0.05f);
}

TEST_F(SwivelviewTest, ADragOnTheTouchAreaOrbitsUntilTheFingerLiftsAndOneOnAButtonNever) {
    using engine::EventSystem;
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::RectTransform>();
    GameObject* area = GameObject::Create("TouchArea", canvas->transform());
    auto* rect = area->AddComponent<engine::RectTransform>();
    // Anchors in opposite corners stretch the area over its parent canvas.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    area->AddComponent<engine::Image>();
    area->AddComponent<TouchAreaCamera>();
    GameObject* button = GameObject::Create("Back", canvas->transform());
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>();
    Engine::Step();
    const float yaw = Yaw();

    // The drag events and the touch are separate inputs: the events go to the UI object, and Frame
    // gives the camera the matching finger. The button has no TouchAreaCamera, so nothing allows
    // the drag and the touch must turn nothing.
    EventSystem::BeginDrag(button);
    EventSystem::Drag(button, {10, 0});
    Frame({Finger(0, {100, 100}, {10, 0})});
    EventSystem::EndDrag(button);
    EXPECT_FLOAT_EQ(Yaw(), yaw) << "a drag that starts on a button";

    EventSystem::BeginDrag(area);
    EventSystem::Drag(area, {10, 0});
    Frame({Finger(0, {100, 100}, {10, 0})});
    EXPECT_NEAR(Yaw(), yaw + 2.0f, 1e-3f);
    EventSystem::EndDrag(area);
    EXPECT_FALSE(Swivelview::canDrag);
    // The lifted finger turns nothing more; the view coasts out with its damping.
    Frame({Finger(0, {110, 100}, {10, 0})});
    // The 3.8 is the first 2.0 plus the leftover 1.8. If this finger's delta still counted, the
    // yaw would be a further 2.0 on.
    EXPECT_NEAR(Yaw(), yaw + 3.8f, 1e-3f);
}

TEST_F(SwivelviewTest, ThePitchStaysWithinItsLimits) {
    Swivelview::canDrag = true;
    for (int i = 0; i < 10; ++i) Frame({Finger(0, {100, 100}, {0, -200})});
    // The pitch runs against the finger's vertical delta: -200 drives it to the upper limit, +200
    // to the lower one.
    EXPECT_FLOAT_EQ(orbit->y, 60.0f);
    for (int i = 0; i < 10; ++i) Frame({Finger(0, {100, 100}, {0, 200})});
    EXPECT_FLOAT_EQ(orbit->y, -60.0f);
}

TEST_F(SwivelviewTest, APinchMeasuresFirstThenZoomsWithinTheLimits) {
    // The first frame with two fingers has no earlier gap to compare with, so it records 200 and
    // leaves the zoom alone.
    Frame({Finger(0, {0, 0}), Finger(1, {200, 0})});
    EXPECT_FLOAT_EQ(orbit->targetDistance, 10.0f);
    Frame({Finger(0, {0, 0}), Finger(1, {300, 0})});
    // The gap grows from 200 to 300, which brings the camera nearer, down to the lower limit of 5.
    EXPECT_FLOAT_EQ(orbit->targetDistance, 5.0f);
    // The distance follows its target step by step: 10 - 0.1 * (10 - 5) = 9.5, then 9.5 - 0.1 *
    // (9.5 - 5) = 9.05.
    EXPECT_NEAR(orbit->distance, 9.5f, 1e-4f);  // 10 % of the gap a frame
    Engine::Step();
    EXPECT_NEAR(orbit->distance, 9.05f, 1e-4f);
    // Going back to zero makes the next pinch measure afresh, so the jump to a gap of 2000 below
    // does not zoom by itself.
    EXPECT_EQ(orbit->pinchDist, 0.0f);  // the pinch ended with the fingers
    // Fingers closing push the camera out, and neither way passes the limits.
    Frame({Finger(0, {0, 0}), Finger(1, {2000, 0})});
    Frame({Finger(0, {0, 0}), Finger(1, {10, 0})});
    EXPECT_FLOAT_EQ(orbit->targetDistance, 25.0f);
    // No frame without fingers came in between, so the pinch goes on from the gap of 10 and opens
    // to 5000.
    Frame({Finger(0, {0, 0}), Finger(1, {5000, 0})});
    EXPECT_FLOAT_EQ(orbit->targetDistance, 5.0f);
}

TEST_F(SwivelviewTest, ANewTargetTakesTheCameraToTheSamePoseAroundIt) {
    // The offset from the target is compared, not the position, because the camera has to move by
    // the same (29, 2, -6) as its target.
    const Vector3 relative = camera->transform()->position() - target->position();
    engine::Transform* other = GameObject::Create("Other")->transform();
    other->SetPosition(Vector3(30, 2, -4));
    orbit->target = other;
    Engine::Step();
    EXPECT_NEAR(Vector3::Distance(camera->transform()->position() - other->position(), relative),
                0.0f, 1e-4f);
}

// The warning is said as the target goes and the target's return once, so a garage page
// without a vehicle does not bury the console under one line a frame.
TEST_F(SwivelviewTest, WithoutATargetTheCameraStaysAndSaysSoOnceUntilItComesBack) {
    std::vector<std::string> lines;
    // The sink writes to a local vector through a reference, so the earlier sink must be back
    // before the test returns.
    auto previous = engine::Debug::SetSink([&](engine::LogLevel level, const std::string& m) {
        if (level != engine::LogLevel::Error) lines.push_back(m);
    });
    orbit->target = nullptr;
    const Vector3 at = camera->transform()->position();
    Engine::Steps(3);
    EXPECT_EQ(camera->transform()->position(), at);
    orbit->target = target;
    Engine::Steps(3);
    orbit->target = nullptr;
    Engine::Steps(2);
    engine::Debug::SetSink(previous);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"Orbit Cam - No Target Given", "Orbit Cam - Target Given",
                                        "Orbit Cam - No Target Given"}));
}

// A wall of the camera's layer between the target and the camera pulls the camera in front of
// it; a wall behind the target, or of another layer, does not.
TEST_F(SwivelviewTest, CollisionLooksFromTheTargetOutToTheCamera) {
    orbit->cameraCollision = true;
    const Vector3 out = (camera->transform()->position() - target->position()).normalized();
    const struct {
        float along;  // where the wall stands from the target toward the camera
        int layer;
        float distance;
    } cases[] = {{4.0f, 8, 3.5f}, {-4.0f, 8, 10.0f}, {4.0f, 0, 10.0f}};
    // The wall is 1 thick along the line of sight, so at 4 its near face stands at 4 - 0.5 = 3.5,
    // where the camera ends up. The wall behind the target and the one on layer 0 leave the
    // distance at 10.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.along);
        GameObject* wall = GameObject::Create("Wall");
        wall->layer = c.layer;
        wall->transform()->SetPositionAndRotation(target->position() + out * c.along,
                                                  camera->transform()->rotation());
        wall->AddComponent<engine::BoxCollider>()->size = Vector3(20, 20, 1);
        // The first row pulls the camera in to 3.5, so both distances go back to 10 before each
        // wall is tried.
        orbit->distance = orbit->targetDistance = 10.0f;
        Engine::Step();
        EXPECT_NEAR(Vector3::Distance(orbit->ray.origin, target->position()), 0.0f, 1e-4f);
        EXPECT_NEAR(Vector3::Distance(orbit->ray.direction, out), 0.0f, 1e-4f);
        EXPECT_NEAR(orbit->distance, c.distance, 1e-3f);
        engine::Destroy(wall);
        // The step carries out the destruction, so the next row meets its own wall and no other.
        Engine::Step();
    }
}

}  // namespace
