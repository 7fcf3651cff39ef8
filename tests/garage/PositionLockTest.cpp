/*
 * Checks the two components that hold a vehicle in place on show. Each keeps a start pose and, on
 * every step, puts back the parts it is told to hold: z, and on request x and the heading, while
 * height and tilt stay with the suspension. FreezePosition takes its start pose by itself, so the
 * tests step once before they push the vehicle; FreezePositionManual waits for Setup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "garage/FreezePosition.h"
#include "garage/FreezePositionManual.h"
#include "platform/engine.h"
#include "tests/garage/GarageFixture.h"

using engine::Engine;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

// Angle about world up, measured from z towards x: a forward of (1, 0, 0) gives 90. A nose-down
// tilt shrinks x and z alike, so it does not change the result.
float HeadingDegrees(const Transform* t) {
    const Vector3 f = t->forward();
    return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
}
float TiltDegrees(const Transform* t) {
    // Rounding can push the dot product just past 1, where acos gives NaN, hence the clamp.
    return std::acos(std::clamp(Vector3::Dot(t->up(), Vector3::up()), -1.0f, 1.0f)) *
           engine::Mathf::Rad2Deg;
}
float AngleBetween(float a, float b) {
    // Takes the short way round: 179 and -179 differ by 358, whose remainder is -2, so the result
    // is 2. A start of 180 needs this, as it may read as -180.
    return std::fabs(std::remainder(a - b, 360.0f));
}

using LockTest = garage_testing::GarageTest;

TEST_F(LockTest, ZIsAlwaysPinnedXOnlyWhenAskedAndHeightNever) {
    const struct {
        bool holdX;
        Vector3 push;
        Vector3 expected;
    } cases[] = {
        {false, {0, 0, 0.5f}, {1, 2.3f, 3}},     // z back; the pushed height stays
        {false, {0.5f, 0, 0}, {1.5f, 2.3f, 3}},  // x stays
        {true, {0.5f, 0, 0.5f}, {1, 2.3f, 3}},   // both back
    };
    for (const auto& c : cases) {
        GameObject* v = GameObject::Create("Vehicle");
        v->transform()->SetPosition({1, 2, 3});
        auto* lock = v->AddComponent<FreezePosition>();
        // Lets the lock record (1, 2, 3) as its start before the vehicle is pushed.
        Engine::Step();
        lock->freezePositionX = c.holdX;
        // The height rises by 0.3 in every case, on top of the push, and must stay at 2.3.
        v->transform()->SetPosition(Vector3(1, 2.3f, 3) + c.push);
        Engine::Step();
        const Vector3 p = v->transform()->position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f) << c.holdX;
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f) << c.holdX;
        EXPECT_NEAR(p.z, c.expected.z, 1e-5f) << c.holdX;
        engine::Destroy(v);
    }
}

// The heading comes back to the start heading whatever it is; the tilt the suspension gave
// the body stays.
TEST_F(LockTest, TheHeadingHoldKeepsAnyStartHeadingAndTheTilt) {
    // Wide and negative headings catch a hold that works only near zero. From 180 the turn leads
    // to 205, which reads as -155.
    for (float start : {0.0f, 40.0f, 90.0f, 180.0f, -135.0f}) {
        GameObject* v = GameObject::Create("Vehicle");
        v->transform()->SetRotation(Quaternion::Euler(0, start, 0));
        v->AddComponent<FreezePosition>();
        Engine::Step();
        // Turned 25 degrees about world up and tilted 4 degrees nose-down.
        v->transform()->SetRotation(Quaternion::Euler(0, start + 25.0f, 0) *
                                    Quaternion::Euler(4, 0, 0));
        Engine::Step();
        EXPECT_LT(AngleBetween(HeadingDegrees(v->transform()), start), 0.01f) << start;
        EXPECT_NEAR(TiltDegrees(v->transform()), 4.0f, 0.01f) << start;
        Engine::Step();  // and it stays there
        EXPECT_LT(AngleBetween(HeadingDegrees(v->transform()), start), 0.01f) << start;
        engine::Destroy(v);
    }
}

TEST_F(LockTest, ACopysWheelsStandStill) {
    suspension_testing::Model m = Place("Builder", -1);
    ASSERT_NE(m.vc, nullptr);
    m.root->AddComponent<FreezePosition>();
    Engine::Step();
    // Without wheels the loop below would pass and prove nothing.
    ASSERT_FALSE(m.vc->wheels.empty());
    for (const auto& wheel : m.vc->wheels) EXPECT_FALSE(wheel->canRotate);
}

TEST_F(LockTest, AManualLockIsIdleUntilSetupAndSetupWithoutFreezeAllPinsOnlyZ) {
    GameObject* host = GameObject::Create("Rig");
    auto* lock = host->AddComponent<FreezePositionManual>();
    GameObject* v = GameObject::Create("Vehicle");
    v->transform()->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 60, 0));
    Engine::Step();  // idle: nothing to hold
    // The pose at this call becomes the start. With false only z returns to 3; the move to x = 2
    // and the turn to 80 degrees remain.
    lock->Setup(v->transform(), false);
    v->transform()->SetPositionAndRotation({2, 2.5f, 4}, Quaternion::Euler(0, 80, 0));
    Engine::Step();
    EXPECT_NEAR(v->transform()->position().z, 3.0f, 1e-5f);
    EXPECT_NEAR(v->transform()->position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(HeadingDegrees(v->transform()), 80.0f, 0.01f);

    // A second Setup replaces the first start, so x returns from 5 to 2 and the heading from 10 to
    // 80, not to the original 1 and 60.
    lock->Setup(v->transform(), true);  // the pose now is the start
    EXPECT_TRUE(lock->freezePositionX && lock->freezeRotationY);
    v->transform()->SetPositionAndRotation({5, 2.5f, 4}, Quaternion::Euler(0, 10, 0));
    Engine::Step();
    EXPECT_NEAR(v->transform()->position().x, 2.0f, 1e-5f);
    EXPECT_NEAR(HeadingDegrees(v->transform()), 80.0f, 0.01f);
}

}  // namespace
