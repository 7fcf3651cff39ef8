#pragma once
// A position marker in data; nothing in the game reads it. The pointer to the next checkpoint
// is the vehicle's "Arrow" child, not this.

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

class Arrow : public engine::Behaviour {
public:
    engine::Vector3 position;
};
