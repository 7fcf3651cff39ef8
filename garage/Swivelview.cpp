/*
 * Moves an orbiting camera in stages each LateUpdate: touch, automatic turning and spin feed
 * xVelocity and yVelocity, these turn the transform, and the position is then computed anew from
 * that rotation, the distance and the target. Velocities are added to the angles once per frame
 * and damped after use, while distance eases towards targetDistance. Start derives the sign values
 * and first angles that the frames rely on. canDrag is shared by all instances and gates
 * single-finger orbiting; pinching ignores it.
 */
#include "garage/Swivelview.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

ENGINE_REFLECT(Swivelview, engine::Behaviour) {
    t.Field("target", &Swivelview::target);
    t.Field("distance", &Swivelview::distance);
    t.Field("minDistance", &Swivelview::minDistance);
    t.Field("maxDistance", &Swivelview::maxDistance);
    t.Field("targetDistance", &Swivelview::targetDistance);
    t.Field("smoothingZoom", &Swivelview::smoothingZoom);
    t.Field("zoomSpeed", &Swivelview::zoomSpeed);
    t.Field("invertAxisZoom", &Swivelview::invertAxisZoom);
    t.Field("zoomVelocity", &Swivelview::zoomVelocity);
    t.Field("pinchDist", &Swivelview::pinchDist);
    t.Field("cameraCollision", &Swivelview::cameraCollision);
    t.Field("initialAngleX", &Swivelview::initialAngleX);
    t.Field("initialAngleY", &Swivelview::initialAngleY);
    t.Field("x", &Swivelview::x);
    t.Field("y", &Swivelview::y);
    t.Field("xVelocity", &Swivelview::xVelocity);
    t.Field("yVelocity", &Swivelview::yVelocity);
    t.Field("xSpeed", &Swivelview::xSpeed);
    t.Field("ySpeed", &Swivelview::ySpeed);
    t.Field("invertAxisX", &Swivelview::invertAxisX);
    t.Field("invertAxisY", &Swivelview::invertAxisY);
    t.Field("dampeningX", &Swivelview::dampeningX);
    t.Field("dampeningY", &Swivelview::dampeningY);
    t.Field("limitX", &Swivelview::limitX);
    t.Field("xMinLimit", &Swivelview::xMinLimit);
    t.Field("xMaxLimit", &Swivelview::xMaxLimit);
    t.Field("xLimitOffset", &Swivelview::xLimitOffset);
    t.Field("limitY", &Swivelview::limitY);
    t.Field("yMinLimit", &Swivelview::yMinLimit);
    t.Field("yMaxLimit", &Swivelview::yMaxLimit);
    t.Field("yLimitOffset", &Swivelview::yLimitOffset);
    t.Field("autoRotateOn", &Swivelview::autoRotateOn);
    t.Field("autoRotateReverse", &Swivelview::autoRotateReverse);
    t.Field("autoRotateSpeed", &Swivelview::autoRotateSpeed);
    t.Field("SpinEnabled", &Swivelview::SpinEnabled);
    t.Field("mouseControl", &Swivelview::mouseControl);
    t.Field("clickToRotate", &Swivelview::clickToRotate);
    t.Field("keyboardControl", &Swivelview::keyboardControl);
    t.Field("spinUseAxis", &Swivelview::spinUseAxis);
    t.Field("spinKey", &Swivelview::spinKey);
    t.Field("spinAxis", &Swivelview::spinAxis);
    t.Field("maxSpinSpeed", &Swivelview::maxSpinSpeed);
    t.Field("spinning", &Swivelview::spinning);
    t.Field("spinSpeed", &Swivelview::spinSpeed);
    t.Field("invertXValue", &Swivelview::invertXValue);
    t.Field("invertYValue", &Swivelview::invertYValue);
    t.Field("invertZoomValue", &Swivelview::invertZoomValue);
    t.Field("autoRotateReverseValue", &Swivelview::autoRotateReverseValue);
    t.Field("position", &Swivelview::position);
}

namespace {

// The only physics layer the camera collides with.
constexpr int kCollisionLayerMask = 1 << 8;

int Sign(bool inverted) {
    return inverted ? -1 : 1;
}

// The comma expression adds the hook during static initialization and then yields true, so no
// camera has to exist for Reset to be registered.
const bool registered = (engine::Engine::AddResetHook(&Swivelview::Reset), true);

}  // namespace

void Swivelview::Reset() {
    canDrag = false;
}

void Swivelview::Start() {
    // Both distances start equal, so the camera does not drift in or out on its first frames.
    targetDistance = distance;
    invertXValue = Sign(invertAxisX);
    invertYValue = Sign(invertAxisY);
    invertZoomValue = Sign(invertAxisZoom);
    autoRotateReverseValue = Sign(autoRotateReverse);
    if (auto* body = GetComponent<engine::Rigidbody>()) body->freezeRotation = true;
    // x and y hold the angles that the limits are checked against, so they must start at the same
    // angles the transform is turned by below.
    x = initialAngleX;
    y = initialAngleY;
    transform()->Rotate(engine::Vector3(0.0f, initialAngleX, 0.0f), true);
    transform()->Rotate(engine::Vector3(initialAngleY, 0.0f, 0.0f), false);
    if (target)
        position =
            transform()->rotation() * engine::Vector3(0.0f, 0.0f, -distance) + target->position();
}

void Swivelview::OnEnable() {
    // Turning left over from before the camera was disabled would otherwise carry on when it
    // returns.
    xVelocity = 0.0f;
    yVelocity = 0.0f;
}

// Cuts the velocity so that the angle lands on the limit and never passes it, then adds it to the
// angle. With limits -60 and 60, an angle of 58 and a velocity of 5 give 2 and an angle of 60.
// Without a limit the velocity passes through and the angle is not tracked.
float Swivelview::Limited(bool limit, float lo, float hi, float& angle, float velocity) {
    if (!limit) return velocity;
    if (angle + velocity < lo)
        velocity = lo - angle;
    else if (angle + velocity > hi)
        velocity = hi - angle;
    angle += velocity;
    return velocity;
}

void Swivelview::LateUpdate() {
    // Said once as the target goes and once as it comes back, not every frame in between.
    if (!target) {
        if (!targetMissing_) engine::Debug::LogWarning("Orbit Cam - No Target Given");
        targetMissing_ = true;
        return;
    }
    if (targetMissing_) engine::Debug::Log("Orbit Cam - Target Given");
    targetMissing_ = false;
    // This adds up against the damping at the end of the frame: with dampeningX 0.9 and an even
    // frame time, the turn settles at ten times one frame's addition.
    if (autoRotateOn)
        xVelocity += engine::Time::deltaTime() * autoRotateSpeed *
                     static_cast<float>(autoRotateReverseValue);
    if (engine::Input::touchCount() == 1 && canDrag) {
        const engine::Vector2 delta = engine::Input::GetTouch(0).deltaPosition;
        // At xSpeed 1 a finger moving 10 to the right adds 2 to the velocity, or takes 2 away when
        // the axis is inverted.
        xVelocity += delta.x * xSpeed * static_cast<float>(invertXValue) * 0.2f;
        yVelocity -= delta.y * ySpeed * static_cast<float>(invertYValue) * 0.2f;
    }
    if (SpinEnabled && ((mouseControl && clickToRotate) || keyboardControl)) {
        // The engine has no named axes: an axis never starts a spin.
        if (!spinUseAxis && engine::Input::GetKey(spinKey)) {
            spinning = true;
            spinSpeed = std::min(xVelocity, maxSpinSpeed);
        }
        // The captured speed replaces all that was added above, and the damping below is skipped
        // while spinning, so the turn keeps an even pace.
        if (spinning) xVelocity = spinSpeed;
    }

    // The cut velocity is stored back, so a camera resting against a limit does not build up speed
    // that it cannot use.
    xVelocity = Limited(limitX, xMinLimit + xLimitOffset, xMaxLimit + xLimitOffset, x, xVelocity);
    transform()->Rotate(engine::Vector3(0.0f, xVelocity, 0.0f), true);
    yVelocity = Limited(limitY, yMinLimit + yLimitOffset, yMaxLimit + yLimitOffset, y, yVelocity);
    transform()->Rotate(engine::Vector3(yVelocity, 0.0f, 0.0f), false);

    Pinch();
    // Brings targetDistance back into range on frames without a pinch too: at 30 with a maximum of
    // 25, zoomVelocity becomes -5.
    if (targetDistance + zoomVelocity < minDistance)
        zoomVelocity = minDistance - targetDistance;
    else if (targetDistance + zoomVelocity > maxDistance)
        zoomVelocity = maxDistance - targetDistance;
    targetDistance += zoomVelocity;
    // Covers a fixed share of the gap each frame: from 10 towards 20 at 0.1, distance goes to 11
    // and then 11.9.
    distance = engine::Mathf::Lerp(distance, targetDistance, smoothingZoom);

    const engine::Vector3 targetPosition = target->position();
    if (cameraCollision) {
        // From the target out to the camera, so the camera comes in front of what is between.
        ray = engine::Ray(targetPosition, transform()->position() - targetPosition);
        // The shortened distance is kept, so once the view is clear the camera eases back out from
        // there instead of jumping.
        if (engine::Physics::Raycast(ray, hit, distance, kCollisionLayerMask))
            distance = hit.distance;
    }

    position = transform()->rotation() * engine::Vector3(0.0f, 0.0f, -distance) + targetPosition;
    transform()->SetPosition(position);

    if (!(SpinEnabled && spinning)) xVelocity *= dampeningX;
    yVelocity *= dampeningY;
    zoomVelocity = 0.0f;
}

// Here pinchDist is the finger spacing of the last frame, and 0 means no pinch is under way. The
// first frame with two fingers only records the spacing, or the zoom would jump by the whole of
// it.
void Swivelview::Pinch() {
    if (engine::Input::touchCount() != 2) {
        pinchDist = 0.0f;
        return;
    }
    const float spacing = engine::Vector2::Distance(engine::Input::GetTouch(0).position,
                                                    engine::Input::GetTouch(1).position);
    if (pinchDist == 0.0f) {
        pinchDist = spacing;
    } else {
        // Spreading the fingers brings the camera closer: from 200 to 300 apart at zoomSpeed 5,
        // the change is 5 * (-100 * 0.01) = -5.
        targetDistance +=
            zoomSpeed * ((pinchDist - spacing) * 0.01f) * static_cast<float>(invertZoomValue);
        pinchDist = spacing;
    }
    targetDistance = engine::Mathf::Clamp(targetDistance, minDistance, maxDistance);
}
