#pragma once
// The splash: keeps the screen awake, counts maxTicks frames, counts the launch and loads the
// garage.

#include "platform/engine/GameObject.h"

class SplashLoad : public engine::Behaviour {
public:
    int counter = 0;
    int maxTicks = 20;

    void Start() override;
    void Update() override;
    void Load();
};
