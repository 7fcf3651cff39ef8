/*
 * Answers name lookups from the shared kind lists and registers those lists and the prebuilt
 * templates as fields.
 */
#include "vehicle/VehicleObjects.h"

#include "platform/engine/Reflection.h"

const std::vector<std::string>* VehicleObjects::Names(VehicleType type) const {
    return KindList(type);
}

ENGINE_REFLECT(VehicleObjects, engine::Behaviour) {
    VehicleKindLists::Reflect(t);
    t.Field("prebuilt", &VehicleObjects::prebuilt);
}
