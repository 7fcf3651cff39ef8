/*
 * Registers the marker's position with the engine's reflection under its own name.
 */
#include "driving/Arrow.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(Arrow, engine::Behaviour) {
    t.Field("position", &Arrow::position);
}
