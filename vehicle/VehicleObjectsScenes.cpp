/*
 * Answers name lookups from the shared kind lists, but gives Prebuilt a list of its own where
 * VehicleObjects returns null.
 */
#include "vehicle/VehicleObjectsScenes.h"

#include "platform/engine/Reflection.h"

const std::vector<std::string>* VehicleObjectsScenes::Names(VehicleType type) const {
    return type == VehicleType::Prebuilt ? &prebuilt : KindList(type);
}

ENGINE_REFLECT(VehicleObjectsScenes, engine::Behaviour) {
    VehicleKindLists::Reflect(t);
    t.Field("prebuilt", &VehicleObjectsScenes::prebuilt);
}
