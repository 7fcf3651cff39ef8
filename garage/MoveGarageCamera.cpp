/*
 * Eases the camera towards a target point over several frames, with Swivelview on the same object
 * switched off meanwhile. Move arms the glide, Update advances it, and Stop ends it, either on
 * arrival or when called from outside.
 */
#include "garage/MoveGarageCamera.h"

#include "garage/OwnedVehiclesController.h"
#include "garage/Swivelview.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

ENGINE_REFLECT(MoveGarageCamera, engine::Behaviour) {
    t.Field("mainCamera", &MoveGarageCamera::mainCamera);
    t.Field("OwnedVehiclesController", &MoveGarageCamera::OwnedVehiclesController);
    t.Field("targetPosition", &MoveGarageCamera::targetPosition);
    t.Field("targetRotation", &MoveGarageCamera::targetRotation);
    t.Field("canLerp", &MoveGarageCamera::canLerp);
    t.Field("velocity", &MoveGarageCamera::velocity);
    t.Field("speed", &MoveGarageCamera::speed);
    t.Field("distanceTest", &MoveGarageCamera::distanceTest);
    t.Field("distanceMax", &MoveGarageCamera::distanceMax);
}

void MoveGarageCamera::Move(engine::Vector3 position) {
    targetPosition = position;
    if (mainCamera) targetRotation = mainCamera->rotation();
    SetOrbit(false);
    canLerp = true;
}

void MoveGarageCamera::Stop() {
    // Makes Stop harmless when no glide runs, so callers need not check first.
    if (!canLerp) return;
    canLerp = false;
    SetOrbit(true);
    if (OwnedVehiclesController) OwnedVehiclesController->canListVehicles = true;
}

void MoveGarageCamera::Update() {
    if (!canLerp || !mainCamera) return;
    // SmoothDamp carries its speed from one frame to the next in velocity, which therefore has to
    // be a member.
    const engine::Vector3 next = engine::Vector3::SmoothDamp(
        mainCamera->position(), targetPosition, velocity, speed, engine::Time::deltaTime());
    mainCamera->SetPosition(next);
    mainCamera->SetRotation(
        engine::Quaternion::Lerp(mainCamera->rotation(), targetRotation, speed));
    distanceTest = engine::Vector3::Distance(next, targetPosition);
    // Easing slows down near the target, so a small distance counts as arrival: at the default
    // 0.015, 0.01 ends the glide and 0.02 continues it.
    if (distanceTest <= distanceMax) Stop();
}

void MoveGarageCamera::SetOrbit(bool enabled) {
    if (!mainCamera) return;
    if (auto* orbit = mainCamera->gameObject()->GetComponent<Swivelview>())
        orbit->SetEnabled(enabled);
}
