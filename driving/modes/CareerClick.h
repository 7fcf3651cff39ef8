#pragma once
// The buttons of the career's failure and level-completed panels: retry the level, go on to the
// next one (past the last level, back to the garage), or back to the garage. Each shows the
// loading overlay and changes scene through LeaveDrive: an interstitial, then 1.5 s of real
// time, so they also work while a time-up has nearly stopped the game. Taps while a change is
// on its way are ignored.

#include "platform/engine/GameObject.h"

class CareerClick : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> loading;  // the loading overlay
    int newLevel = 0;                         // the level the next-level button loads

    void ClickRestart();
    void ClickNextLevel();
    void ClickGoToGarage();
};
