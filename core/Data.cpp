/*
 * Hooks Data::Reset into the engine's resets, so each restores the starting state.
 */
#include "core/Data.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(Data, engine::Behaviour) {}

namespace {
const bool registered = (engine::Engine::AddResetHook(&Data::Reset), true);
}  // namespace
