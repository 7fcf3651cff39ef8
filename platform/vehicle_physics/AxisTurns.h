#pragma once
// Turns about the unit axes for the per-frame visuals (wheels, cameras, needles), each the same,
// bit for bit, as Quaternion::AngleAxis, Quaternion::Euler or eulerAngles() makes it, without the
// work those spend on what does not change: a unit axis needs no normalizing, a turn by no angle
// is the same every time and needs no sine, and a yaw needs neither the pitch's arc sine nor the
// roll's arc tangent.

#include <cmath>

#include "platform/engine/Math.h"

namespace engine::axis_turns {

// AngleAxis(degrees, unitAxis) for an axis of length exactly 1 (Vector3::up(), right(), ...).
inline Quaternion About(float degrees, Vector3 unitAxis) {
    const float h = degrees * Mathf::Deg2Rad * 0.5f;
    // No turn (a wheel not steered, a needle at rest): the sine of ±0 is ±0 and its cosine 1,
    // exactly, with no call to make them.
    if (h == 0.0f) return {unitAxis.x * h, unitAxis.y * h, unitAxis.z * h, 1.0f};
    const float s = std::sin(h);
    return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, std::cos(h)};
}

// Euler(0, degrees, 0): the turn about up times the pitch and the roll of no turn, products that
// leave its sine and cosine as they are and make its zeros positive. A turn by an angle that is
// no number (NaN in every part) is multiplied out.
inline Quaternion Yaw(float degrees) {
    const Quaternion q = About(degrees, Vector3::up());
    if (!std::isfinite(q.w)) return q * Quaternion::identity() * Quaternion::identity();
    return {0.0f, q.y + 0.0f, 0.0f, q.w};
}

// Euler(0, 0, degrees): no yaw and no pitch times the turn about forward, likewise.
inline Quaternion Roll(float degrees) {
    const Quaternion q = About(degrees, Vector3::forward());
    if (!std::isfinite(q.w)) return Quaternion::identity() * Quaternion::identity() * q;
    return {0.0f, 0.0f, q.z + 0.0f, q.w};
}

// q.eulerAngles().y.
inline float YawOf(Quaternion rotation) {
    const Quaternion q = rotation.normalized();
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float ey;
    if (std::fabs(sx) > 0.99999f) {
        const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        ey = std::atan2(-m20, m00);
    } else {
        const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        ey = std::atan2(m02, m22);
    }
    // An arc tangent's degrees stand within a turn, where the remainder is the angle itself.
    float r = ey * Mathf::Rad2Deg;
    if (!(std::fabs(r) < 360.0f)) r = std::fmod(r, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

}  // namespace engine::axis_turns
