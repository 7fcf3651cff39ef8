#include "core/VehicleType.h"

#include "platform/engine/Reflection.h"

// Scene data names a kind as the store does.
ENGINE_ENUM_NAMES(VehicleType, "Truck", "ATV", "SxS", "Crawler", "Muscle", "SemiTruck", "Prebuilt");
