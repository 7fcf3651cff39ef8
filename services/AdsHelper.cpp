/*
 * Returns the interstitial pacing state to its starting values, hooked into engine resets during
 * static initialisation.
 */
#include "services/AdsHelper.h"

#include "platform/engine/Engine.h"

void AdsHelper::Reset() {
    firstTimeShown = false;
    lastTime = 0.0;
}

namespace {
const bool registered = (engine::Engine::AddResetHook(&AdsHelper::Reset), true);
}  // namespace
