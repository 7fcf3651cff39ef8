#include "vehicle/VehicleObjects.h"

#include "platform/engine/Reflection.h"

const std::vector<std::string>* VehicleObjects::Names(VehicleType type) const {
    switch (type) {
        case VehicleType::Truck:
            return &trucks;
        case VehicleType::ATV:
            return &atvs;
        case VehicleType::SxS:
            return &sxs;
        case VehicleType::Crawler:
            return &crawlers;
        case VehicleType::Muscle:
            return &muscle;
        case VehicleType::SemiTruck:
            return &semitruck;
        case VehicleType::Prebuilt:
            return nullptr;
    }
    return nullptr;
}

ENGINE_REFLECT(VehicleObjects, engine::Behaviour) {
    t.Field("trucks", &VehicleObjects::trucks);
    t.Field("atvs", &VehicleObjects::atvs);
    t.Field("sxs", &VehicleObjects::sxs);
    t.Field("crawlers", &VehicleObjects::crawlers);
    t.Field("muscle", &VehicleObjects::muscle);
    t.Field("semitruck", &VehicleObjects::semitruck);
    t.Field("prebuilt", &VehicleObjects::prebuilt);
}
