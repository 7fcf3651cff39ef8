/*
 * Checks the conventions the engine's math follows: axis directions, Euler order and angle ranges,
 * how rotations combine, damping and interpolation, and colours as text. The tests share no state,
 * and vector results go through one helper that compares within a tolerance, since rotations round
 * in float.
 */
#include <gtest/gtest.h>

#include "platform/engine/Math.h"

using namespace engine;

namespace {
// Compares component by component. A failure is reported at these lines rather than at the
// caller's, so loops over cases add a trace naming the case.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(MathTest, LeftHandedYUpZForward) {
    ExpectNear(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), Vector3::up());
    ExpectNear(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
}

TEST(MathTest, EulerAppliesZThenXThenY) {
    // Z first turns up into -X; Y then turns -X into forward. Any other order lands elsewhere.
    ExpectNear(Quaternion::Euler(0, 90, 90) * Vector3::up(), Vector3::forward());
    // X first turns forward into down; Y leaves down alone.
    ExpectNear(Quaternion::Euler(90, 90, 0) * Vector3::forward(), Vector3::down());
}

TEST(MathTest, EulerReadsBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},     {{10, 20, 30}, {10, 20, 30}}, {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}}, {{0, 450, 0}, {0, 90, 0}},    {{30, 200, 350}, {30, 200, 350}},
        {{0, 0, -45}, {0, 0, 315}},
    };
    // Angles wrap into one turn: -10 reads back as 350 and 450 as 90. The X inputs stay well
    // inside a quarter turn either way, because beyond that a different triple can describe the
    // same rotation.
    for (const auto& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        ExpectNear(e, c.out, 1e-2f);
        EXPECT_GE(e.x, 0);
        EXPECT_LT(e.y, 360);
    }
}

TEST(MathTest, RotationsComposeAndInvert) {
    Quaternion a = Quaternion::Euler(10, 70, -30), b = Quaternion::Euler(-50, 5, 15);
    Vector3 v{1, 2, 3};
    // In a product the right-hand rotation acts first, so a * b turns by b and then by a.
    ExpectNear((a * b) * v, a * (b * v));
    ExpectNear(Quaternion::Inverse(a) * (a * v), v);
    ExpectNear(Quaternion::LookRotation({1, 0, 1}) * Vector3::forward(),
               Vector3(1, 0, 1).normalized());
    ExpectNear(Quaternion::LookRotation({0, 0, 1}, {0, 1, 0}) * Vector3::up(), Vector3::up());
    ExpectNear(Quaternion::FromToRotation(Vector3::up(), Vector3::right()) * Vector3::up(),
               Vector3::right());
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90, 1e-3);
    ExpectNear(Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f) *
                   Vector3::forward(),
               Quaternion::Euler(0, 45, 0) * Vector3::forward());
}

TEST(MathTest, DampingAndInterpolation) {
    float velocity = 0, x = 0;
    // The velocity is carried from call to call through the reference. 300 steps of 1/60 s make 5
    // s, many times the 0.3 s smoothing time, so x has settled.
    for (int i = 0; i < 300; ++i) x = Mathf::SmoothDamp(x, 10, velocity, 0.3f, 1.0f / 60);
    EXPECT_NEAR(x, 10, 1e-3);
    float peak = 0;
    x = 0;
    // Has to go back to zero along with x, or the second run would start with the speed left over
    // from the first.
    velocity = 0;
    for (int i = 0; i < 300; ++i)
        peak = std::max(peak, x = Mathf::SmoothDamp(x, 10, velocity, 0.3f, 1.0f / 60));
    EXPECT_LE(peak, 10.0f) << "never overshoots";
    Vector3 vv;
    Vector3 p;
    for (int i = 0; i < 300; ++i) p = Vector3::SmoothDamp(p, {3, 0, 4}, vv, 0.2f, 1.0f / 60);
    ExpectNear(p, {3, 0, 4}, 1e-3f);
    // The factor 1.5 is clamped to 1, giving 10 rather than 15. DeltaAngle below takes the short
    // way round, so 350 to 10 is +20, not -340.
    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
}

TEST(MathTest, ColourText) {
    struct Case {
        const char* text;
        bool ok;
        Color32 c;
    };
    // Three or four digits are doubled: #FF80 becomes FF FF 88 00, hence 136 for blue and 0 for
    // alpha. Without alpha digits the colour is opaque. A missing #, a non-hex digit or seven
    // digits are refused.
    const Case cases[] = {
        {"#FF8000", true, {255, 128, 0, 255}},
        {"#ff800040", true, {255, 128, 0, 64}},
        {"#FFF", true, {255, 255, 255, 255}},
        {"FF8000", false, {}},
        {"#FF80", true, {255, 255, 136, 0}},
        {"#GG0000", false, {}},
        {"", false, {}},
        {"#FF80001", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Color out = Color::clear();
        EXPECT_EQ(ColorUtility::TryParseHtmlString(c.text, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(Color32(out), c.c);
        }
    }
    // The text comes out in capitals without a leading #, so it needs one added before
    // TryParseHtmlString will accept it. The RGB form drops the alpha of 64, which the RGBA form
    // writes as 40.
    EXPECT_EQ(ColorUtility::ToHtmlStringRGB(Color32(255, 128, 0, 64)), "FF8000");
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color32(255, 128, 0, 64)), "FF800040");
}
