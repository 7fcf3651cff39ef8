/*
 * Switches off the game object it sits on when Hide, registered by name, is called.
 */
#include "driving/HideDoubleMoneyButton.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(HideDoubleMoneyButton, engine::Behaviour) {
    t.Method("Hide", &HideDoubleMoneyButton::Hide);
}

void HideDoubleMoneyButton::Hide() {
    gameObject()->SetActive(false);
}
