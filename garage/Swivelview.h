#pragma once
// The garage camera: it circles `target` at `distance`. One finger orbits while `canDrag` is
// set, two fingers pinch the distance, and the view settles with damping. Every frame it places
// the camera from its own rotation, the distance and the target, so others steer it only through
// the target, the camera's rotation or its enabled switch.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/physics.h"

class Swivelview : public engine::Behaviour {
public:
    // One-finger orbiting is allowed only while this is set; shared by every orbit camera.
    static inline bool canDrag = false;

    engine::Ref<engine::Transform> target;
    float distance = 10.0f;
    float minDistance = 5.0f;
    float maxDistance = 25.0f;
    float targetDistance = 10.0f;
    float smoothingZoom = 0.1f;
    float zoomSpeed = 5.0f;
    bool invertAxisZoom = false;
    float zoomVelocity = 0.0f;
    float pinchDist = 0.0f;
    bool cameraCollision = false;

    float initialAngleX = 0.0f;
    float initialAngleY = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float xVelocity = 0.0f;
    float yVelocity = 0.0f;
    float xSpeed = 1.0f;
    float ySpeed = 1.0f;
    bool invertAxisX = false;
    bool invertAxisY = false;
    float dampeningX = 0.9f;
    float dampeningY = 0.9f;
    bool limitX = false;
    float xMinLimit = -60.0f;
    float xMaxLimit = 60.0f;
    float xLimitOffset = 0.0f;
    bool limitY = true;
    float yMinLimit = -60.0f;
    float yMaxLimit = 60.0f;
    float yLimitOffset = 0.0f;
    bool autoRotateOn = false;
    bool autoRotateReverse = false;
    float autoRotateSpeed = 0.1f;

    bool SpinEnabled = false;
    bool mouseControl = true;
    bool clickToRotate = true;
    bool keyboardControl = false;
    bool spinUseAxis = false;
    engine::KeyCode spinKey = engine::KeyCode::LeftControl;
    // The engine has no named input axes, so an axis always reads 0.
    std::string spinAxis;
    float maxSpinSpeed = 3.0f;
    bool spinning = false;
    float spinSpeed = 0.0f;

    // -1 when the matching flag is set, else 1; derived when started.
    int invertXValue = 1;
    int invertYValue = 1;
    int invertZoomValue = 1;
    int autoRotateReverseValue = 1;

    // The last placement and collision ray, kept for inspection.
    engine::Vector3 position;
    engine::Ray ray;
    engine::RaycastHit hit;

    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;

    // Back to the values at program start.
    static void Reset();

private:
    // The last frame found no target; its warning has been said.
    bool targetMissing_ = false;
    // The change that keeps the accumulated angle within [lo, hi] when limited.
    static float Limited(bool limit, float lo, float hi, float& angle, float velocity);
    void Pinch();
};
