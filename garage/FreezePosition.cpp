#include "garage/FreezePosition.h"

#include <cmath>

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(FreezePosition, engine::Behaviour) {
    t.Field("freezePositionX", &FreezePosition::freezePositionX);
    t.Field("freezeRotationY", &FreezePosition::freezeRotationY);
    t.Field("startPosition", &FreezePosition::startPosition);
    t.Field("startRotation", &FreezePosition::startRotation);
    t.Field("VehicleController", &FreezePosition::VehicleController);
}

using engine::Quaternion;

namespace {

// The turn about world up of a rotation split as twist * tilt: the tilt (pitch and roll in the
// body's own frame) first, then the turn.
Quaternion Twist(Quaternion q) {
    const float length = std::sqrt(q.y * q.y + q.w * q.w);
    // Turned upside down about a level axis: no heading to speak of.
    if (length < 1e-6f) return Quaternion::identity();
    return {0.0f, q.y / length, 0.0f, q.w / length};
}

// The heading of a twist in radians.
float HeadingOf(Quaternion twist) {
    return 2.0f * std::atan2(twist.y, twist.w);
}

bool SameHeading(Quaternion a, Quaternion b) {
    constexpr float kTolerance = 1e-4f;  // radians; below it a write would only add rounding
    float d = std::remainder(HeadingOf(a) - HeadingOf(b), 2.0f * engine::Mathf::PI);
    return std::fabs(d) <= kTolerance;
}

}  // namespace

Quaternion FreezePosition::WithHeadingOf(Quaternion rotation, Quaternion heading) {
    const Quaternion tilt = Quaternion::Inverse(Twist(rotation)) * rotation;
    return (Twist(heading) * tilt).normalized();
}

void FreezePosition::Hold(engine::Transform* vehicle, engine::Vector3 startPosition,
                          Quaternion startRotation, bool holdX, bool holdHeading) {
    engine::Vector3 p = vehicle->position();
    if (p.z != startPosition.z) {
        p.z = startPosition.z;
        vehicle->SetPosition(p);
    }
    if (holdX && p.x != startPosition.x) {
        p.x = startPosition.x;
        vehicle->SetPosition(p);
    }
    if (!holdHeading) return;
    const Quaternion r = vehicle->rotation();
    if (!SameHeading(Twist(r), Twist(startRotation)))
        vehicle->SetRotation(WithHeadingOf(r, startRotation));
}

void FreezePosition::Start() {
    startPosition = transform()->position();
    startRotation = transform()->rotation();
    freezePositionX = true;
    freezeRotationY = true;
    VehicleController = GetComponent<engine::VehicleController>();
    if (!VehicleController) return;
    for (const auto& wheel : VehicleController->wheels)
        if (wheel) wheel->canRotate = false;
}

void FreezePosition::Update() {
    Hold(transform(), startPosition, startRotation, freezePositionX, freezeRotationY);
}
