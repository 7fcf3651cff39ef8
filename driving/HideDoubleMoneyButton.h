#pragma once
// On a double-reward button: the tap hides the button once it has shown its video, so it pays
// once per showing; when no video was ready the button stays for another try.

#include "platform/engine/GameObject.h"

class HideDoubleMoneyButton : public engine::Behaviour {
public:
    void Hide();
};
