#pragma once
// Spins objects about their own forward axis by a fixed number of degrees every frame, however
// long the frame.

#include <vector>

#include "platform/engine/GameObject.h"

class RotateObjects : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> objects;
    // How many of `objects` spin: their count when started.
    int length = 0;
    float speed = 20.0f;

    void Start() override;
    void Update() override;
};
