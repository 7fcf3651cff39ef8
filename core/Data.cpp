/*
 * Returns the static choice and language to their starting values through a hook on the engine's
 * reset.
 */
#include "core/Data.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(Data, engine::Behaviour) {}

void Data::Reset() {
    selectedVehicle = -1;
    gameLanguage = Language::English;
}

namespace {
// The comma expression lets a static initialiser make the call, so no other code has to register
// the hook.
const bool registered = (engine::Engine::AddResetHook(&Data::Reset), true);
}  // namespace
