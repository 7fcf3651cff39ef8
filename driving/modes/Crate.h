#pragma once
// A reward crate. The player's vehicle collects it once: its contents are paid and shown on the
// result screen's crate panel, and the crate goes.

#include "platform/engine/GameObject.h"
#include "platform/physics.h"

class Crate : public engine::Behaviour {
public:
    int money = 0;
    int gold = 0;
    int xp = 0;

    // Draws the contents: three whole numbers from 0 to 999.
    void Setup();
    // The contents for draws r1 (money), r2 (gold), r3 (XP).
    void SetContents(int r1, int r2, int r3);

    void OnTriggerEnter(engine::Collider* other) override;
};
