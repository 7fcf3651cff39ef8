#include "vehicle/VehicleObjectsScenes.h"

#include "platform/engine/Reflection.h"

const std::vector<std::string>* VehicleObjectsScenes::Names(VehicleType type) const {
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
            return &prebuilt;
    }
    return nullptr;
}

ENGINE_REFLECT(VehicleObjectsScenes, engine::Behaviour) {
    t.Field("trucks", &VehicleObjectsScenes::trucks);
    t.Field("atvs", &VehicleObjectsScenes::atvs);
    t.Field("sxs", &VehicleObjectsScenes::sxs);
    t.Field("crawlers", &VehicleObjectsScenes::crawlers);
    t.Field("muscle", &VehicleObjectsScenes::muscle);
    t.Field("semitruck", &VehicleObjectsScenes::semitruck);
    t.Field("prebuilt", &VehicleObjectsScenes::prebuilt);
}
