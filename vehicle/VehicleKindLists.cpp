/*
 * Picks the name list of a vehicle kind and returns a pointer into the catalogue object itself,
 * valid only while that object lives.
 */
#include "vehicle/VehicleKindLists.h"

const std::vector<std::string>* VehicleKindLists::KindList(VehicleType type) const {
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
    // Reached by a value that matches no case.
    return nullptr;
}
