/*
 * Registers both members of a table entry as a reflected struct.
 */
#include "driving/GroundType.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT_STRUCT(GroundType) {
    t.Field("index", &GroundType::index);
    t.Field("name", &GroundType::name);
}
