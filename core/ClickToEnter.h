#pragma once
// A control that opens the enter-code dialog on its seventh tap; the count starts again at every
// enable.

#include "platform/engine/GameObject.h"

class ClickToEnter : public engine::Behaviour {
public:
    int counter = 0;
    int clicksToActivate = 7;

    void OnEnable() override { counter = 0; }
    void Click();
};
