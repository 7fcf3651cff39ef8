#pragma once
// On a body-mod part: the yaw, in degrees, the workshop turns the garage camera to when it
// shows the part.

#include "platform/engine/GameObject.h"

class CameraRotation : public engine::Behaviour {
public:
    int angle = 0;
};
