/*
 * Registers both smoke templates for reflection under their own field names.
 */
#include "vehicle/ExhaustParticles.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(ExhaustParticles, engine::Component) {
    t.Field("exhaustDefault", &ExhaustParticles::exhaustDefault);
    t.Field("exhaustDiesel", &ExhaustParticles::exhaustDiesel);
}
