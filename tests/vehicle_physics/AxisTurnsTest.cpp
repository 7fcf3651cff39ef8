// The visuals' turns about the unit axes are the engine's own, bit for bit: a wheel, a camera or a
// needle turned through them stands exactly where AngleAxis, Euler and eulerAngles() put it.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "platform/vehicle_physics/AxisTurns.h"

using namespace engine;

namespace {

std::vector<std::uint32_t> Bits(Quaternion q) {
    return {std::bit_cast<std::uint32_t>(q.x), std::bit_cast<std::uint32_t>(q.y),
            std::bit_cast<std::uint32_t>(q.z), std::bit_cast<std::uint32_t>(q.w)};
}

// Whole and half turns, both signs, the smallest angles (down to those whose half turn in radians
// is zero), the largest, angles that are no number, and a sweep in odd steps.
std::vector<float> Angles() {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    std::vector<float> angles = {
        0.0f,    -0.0f,    1e-30f, -1e-30f,  1e-45f,
        -1e-45f, 90.0f,    -90.0f, 180.0f,   -180.0f,
        270.0f,  360.0f,   720.5f, -1234.5f, 3.0e4f,
        3.0e38f, -3.0e38f, kInf,   -kInf,    std::numeric_limits<float>::quiet_NaN()};
    for (float a = -400.0f; a < 400.0f; a += 0.37f) angles.push_back(a);
    return angles;
}

TEST(AxisTurnsTest, TurnsAboutTheUnitAxesAreAngleAxisAndEulerBitForBit) {
    const Vector3 axes[] = {Vector3::up(),   Vector3::right(), Vector3::forward(),
                            Vector3::down(), Vector3::left(),  Vector3::back()};
    for (float a : Angles()) {
        for (Vector3 axis : axes)
            ASSERT_EQ(Bits(axis_turns::About(a, axis)), Bits(Quaternion::AngleAxis(a, axis)))
                << a << " about " << axis.x << " " << axis.y << " " << axis.z;
        ASSERT_EQ(Bits(axis_turns::Yaw(a)), Bits(Quaternion::Euler(0.0f, a, 0.0f))) << a;
        ASSERT_EQ(Bits(axis_turns::Roll(a)), Bits(Quaternion::Euler(0.0f, 0.0f, a))) << a;
    }
}

TEST(AxisTurnsTest, TheYawOfARotationIsItsEulerAnglesYBitForBit) {
    std::vector<Quaternion> rotations = {
        Quaternion::identity(),
        {0.0f, 0.0f, 0.0f, -1.0f},
        {0.0f, 1.0f, 0.0f, 0.0f},
        {2.0f, 0.0f, 0.0f, 0.0f},               // not of unit length
        Quaternion::Euler(90.0f, 30.0f, 0.0f),  // looking straight down: the other branch
        Quaternion::Euler(-90.0f, 200.0f, 10.0f),
        Quaternion::Euler(89.999f, 45.0f, 5.0f),
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> part(-1.0f, 1.0f);
    for (int i = 0; i < 20000; ++i)
        rotations.push_back({part(random), part(random), part(random), part(random)});
    for (float a : Angles()) rotations.push_back(Quaternion::Euler(a * 0.25f, a, a * 0.5f));
    for (const Quaternion& q : rotations)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(axis_turns::YawOf(q)),
                  std::bit_cast<std::uint32_t>(q.eulerAngles().y))
            << q.x << " " << q.y << " " << q.z << " " << q.w;
}

}  // namespace
