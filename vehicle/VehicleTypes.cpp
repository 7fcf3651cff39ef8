/*
 * Registers the marker type with an empty field list, as it holds no data.
 */
#include "vehicle/VehicleTypes.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(VehicleTypes, engine::Behaviour) {}
