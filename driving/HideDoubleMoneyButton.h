#pragma once
// On a double-reward button: the tap hides the button, so it pays once per showing.

#include "platform/engine/GameObject.h"

class HideDoubleMoneyButton : public engine::Behaviour {
public:
    void Hide();
};
