#pragma once
// Glides the garage camera sideways to the next vehicle of the row. The orbit camera is off while
// the glide runs and listing is released when the camera arrives.

#include "platform/engine/GameObject.h"

class OwnedVehiclesController;

class MoveGarageCamera : public engine::Behaviour {
public:
    // The camera; the same object carries the orbit camera.
    engine::Ref<engine::Transform> mainCamera;
    engine::Ref<::OwnedVehiclesController> OwnedVehiclesController;

    engine::Vector3 targetPosition;
    engine::Quaternion targetRotation;
    bool canLerp = false;
    engine::Vector3 velocity;
    // Smoothing time in seconds, and the share of the rotation blended per frame.
    float speed = 0.25f;
    float distanceTest = 0.0f;
    float distanceMax = 0.015f;

    // Starts a glide to `position`, keeping the camera's rotation.
    void Move(engine::Vector3 position);
    // Ends a running glide where the camera is: the orbit camera and listing are released.
    void Stop();
    void Update() override;

private:
    void SetOrbit(bool enabled);
};
