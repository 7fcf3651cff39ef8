/*
 * Registers the ground table with reflection under the name "ground".
 */
#include "driving/GroundDetectionTerrain.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(GroundDetectionTerrain, engine::Behaviour) {
    t.Field("ground", &GroundDetectionTerrain::ground);
}
