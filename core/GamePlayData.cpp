/*
 * Registers GamePlayData::Reset as an engine reset hook during static initialisation.
 */
#include "core/GamePlayData.h"

#include "platform/engine/Engine.h"

namespace {
const bool registered = (engine::Engine::AddResetHook(&GamePlayData::Reset), true);
}  // namespace
