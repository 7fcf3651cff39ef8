/*
 * Registers the wrap list and the dirt texture as fields of the component.
 */
#include "vehicle/WrapHolder.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(WrapHolder, engine::Behaviour) {
    t.Field("wraps", &WrapHolder::wraps);
    t.Field("dirtTexture", &WrapHolder::dirtTexture);
}
