/*
 * Returns the static play choices to the values of their initialisers on every engine reset,
 * through a hook registered at static initialisation.
 */
#include "core/GamePlayData.h"

#include "platform/engine/Engine.h"

void GamePlayData::Reset() {
    mode = 0;
    terrain = 0;
    dayNight = 0;
    vehicle = 0;
    privateRoomName.clear();
    level = 0;
    maxLevels = 9;
}

namespace {
const bool registered = (engine::Engine::AddResetHook(&GamePlayData::Reset), true);
}  // namespace
