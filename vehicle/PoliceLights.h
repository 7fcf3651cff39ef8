#pragma once
// The flashing bar of a police-light body part: its first two lens flares take turns, each lit
// for `duration` frames; any further flares stay off.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"

class PoliceLights : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::LensFlare>> lights;  // found at start
    int counter = 0;                                     // frames since the last switch
    int duration = 15;
    bool active = false;
    int currentActive = 0;  // 1 while the first flare is the lit one

    void Start() override;
    void Update() override;
    // A flare lights at the next switch; neither call resets the count or the turn.
    void TurnOn();
    void TurnOff();

private:
    void Switch();
    void SetLit(size_t i, bool lit);
};
