/*
 * Registers the two references with reflection and adds no behaviour.
 */
#include "driving/HandleSteer.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(HandleSteer, engine::Behaviour) {
    t.Field("vc", &HandleSteer::vc);
    t.Field("steeringHandle", &HandleSteer::steeringHandle);
}
