#pragma once
// The kinds of vehicle; each has its own catalogue of models.

#include <string>

enum class VehicleType {
    Truck = 0,
    ATV = 1,
    SxS = 2,
    Crawler = 3,
    Muscle = 4,
    SemiTruck = 5,
    Prebuilt = 6
};

// The enumeration name ("Truck", "ATV", ...), as stored keys spell the kind; a value outside
// the list reads as its number.
inline std::string VehicleTypeName(VehicleType type) {
    switch (type) {
        case VehicleType::Truck:
            return "Truck";
        case VehicleType::ATV:
            return "ATV";
        case VehicleType::SxS:
            return "SxS";
        case VehicleType::Crawler:
            return "Crawler";
        case VehicleType::Muscle:
            return "Muscle";
        case VehicleType::SemiTruck:
            return "SemiTruck";
        case VehicleType::Prebuilt:
            return "Prebuilt";
    }
    return std::to_string(static_cast<int>(type));
}
