/*
 * Click turns a requested angle into a target yaw and a direction, and Update then moves the orbit
 * camera there frame by frame until it snaps and clears canRotate. OnEnable can start such a turn
 * by itself.
 */
#include "workshop/PositionCamera.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

ENGINE_REFLECT(PositionCamera, engine::Behaviour) {
    t.Field("orbitCamera", &PositionCamera::orbitCamera);
    t.Field("setStartPosition", &PositionCamera::setStartPosition);
    t.Field("startAngle", &PositionCamera::startAngle);
    t.Field("rotationSpeed", &PositionCamera::rotationSpeed);
    t.Field("targetAngle", &PositionCamera::targetAngle);
    t.Field("canRotate", &PositionCamera::canRotate);
    t.Field("direction", &PositionCamera::direction);
    t.Field("to", &PositionCamera::to);
    t.Method("Click", &PositionCamera::Click);
}

void PositionCamera::OnEnable() {
    if (setStartPosition) Click(startAngle);
}

void PositionCamera::Click(int angle) {
    // The remainder of a negative angle is negative in C++, hence the added 360: -90 gives -90,
    // then 270, while 450 gives 90.
    targetAngle = ((angle % 360) + 360) % 360;
    if (!orbitCamera) return;
    const float yaw = orbitCamera->transform()->eulerAngles().y;
    const auto target = static_cast<float>(targetAngle);
    // A yaw read back from the camera's rotation carries rounding: within a thousandth of a
    // degree counts as the same.
    constexpr float kSame = 1e-3f;
    if (target < yaw - kSame) {
        direction = -1;
        canRotate = true;
    } else if (target > yaw + kSame) {
        direction = 1;
        canRotate = true;
    } else {
        direction = 0;
    }
}

void PositionCamera::Update() {
    if (!canRotate || direction == 0 || !orbitCamera) return;
    engine::Transform* camera = orbitCamera->transform();
    const engine::Vector3 now = camera->eulerAngles();
    to = engine::Vector3(now.x, static_cast<float>(targetAngle), now.z);
    // Only yaw differs between the two vectors, so the distance is the yaw left in degrees. From
    // 350 to 10 that is 340, covered downwards through 180.
    if (engine::Vector3::Distance(now, to) > 1.0f) {
        camera->SetEulerAngles(engine::Vector3::Lerp(
            now, to, static_cast<float>(engine::Time::deltaTime()) * rotationSpeed));
    } else {
        camera->SetEulerAngles(to);
        canRotate = false;
    }
}
