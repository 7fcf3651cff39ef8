#pragma once
// Shows the first-start dialog once per installation, on the 16th frame after the main menu is
// first shown. The counter is never reset, so a later enable checks on its first frame.

#include "platform/engine/GameObject.h"

class MainMenuFirstDialog : public engine::Behaviour {
public:
    bool canCheck = false;
    bool isChecked = false;
    int counter = 0;
    int ticks = 15;

    void OnEnable() override;
    void Update() override;
};
