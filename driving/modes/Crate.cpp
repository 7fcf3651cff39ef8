/*
 * Holds a reward drawn by Setup and hands it to the result screen when the player's vehicle
 * touches the crate. Without a result screen the crate stays where it is.
 */
#include "driving/modes/Crate.h"

#include "driving/LevelInterface.h"
#include "platform/engine/Random.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(Crate, engine::Behaviour) {
    t.Field("money", &Crate::money);
    t.Field("gold", &Crate::gold);
    t.Field("xp", &Crate::xp);
}

namespace {
constexpr int kDraws = 1000;  // each draw is 0 to 999
}  // namespace

void Crate::Setup() {
    const int r1 = engine::Random::Range(0, kDraws);
    const int r2 = engine::Random::Range(0, kDraws);
    const int r3 = engine::Random::Range(0, kDraws);
    SetContents(r1, r2, r3);
}

// Draws of 0 to 500 give the smaller money and XP, 501 chances in 1000; gold needs 901 or more, 99
// in 1000. Draws 500, 901 and 501 give 900 money, 2 gold and 3 XP.
void Crate::SetContents(int r1, int r2, int r3) {
    money = r1 <= 500 ? 900 : 1250;
    gold = r2 <= 900 ? 0 : 2;
    xp = r3 <= 500 ? 2 : 3;
}

void Crate::OnTriggerEnter(engine::Collider* other) {
    LevelInterface* screen = LevelInterface::instance.Get();
    if (!screen || !screen->IsPlayersVehicle(other)) return;
    screen->crateMoney = money;
    screen->crateGold = gold;
    screen->crateXP = xp;
    screen->ShowCrate();
    // Once: a second collider of the vehicle in the same step finds the crate gone.
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    gameObject()->SetActive(false);
}
