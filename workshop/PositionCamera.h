#pragma once
// Turns the garage orbit camera to a preset yaw, so that the part a body-mod category shows
// faces the player. The turn eases in: each frame closes frame time x rotationSpeed of what is
// left, on the angle values as numbers (not along the shorter way round), and snaps to the
// target once within a degree.

#include "garage/Swivelview.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

class PositionCamera : public engine::Behaviour {
public:
    engine::Ref<Swivelview> orbitCamera;
    // Turn to startAngle when enabled.
    bool setStartPosition = false;
    int startAngle = 0;
    float rotationSpeed = 7.0f;
    // Degrees of yaw, within [0, 360).
    int targetAngle = 270;
    bool canRotate = false;
    // -1, 0 or 1: the way the yaw goes; 0 halts a turn.
    int direction = 0;
    // The rotation aimed at, Euler angles in degrees.
    engine::Vector3 to;

    void OnEnable() override;
    void Update() override;

    // A yaw outside [0, 360) is taken as the same direction within it, which the camera's own
    // yaw can reach.
    void Click(int angle);
};
