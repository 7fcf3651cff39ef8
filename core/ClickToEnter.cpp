/*
 * Counts taps and asks the scene's Dialogs host for the enter-code dialog when the count reaches
 * clicksToActivate.
 */
#include "core/ClickToEnter.h"

#include "core/Dialogs.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(ClickToEnter, engine::Behaviour) {
    t.Field("counter", &ClickToEnter::counter);
    t.Field("clicksToActivate", &ClickToEnter::clicksToActivate);
    t.Method("Click", &ClickToEnter::Click);
}

void ClickToEnter::Click() {
    ++counter;
    if (counter != clicksToActivate) return;
    // Cleared before the host is looked up, so a new round starts even when there is none.
    counter = 0;
    if (Dialogs* dialogs = Dialogs::instance.Get()) dialogs->ShowCodeDialog();
}
