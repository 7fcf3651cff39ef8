#pragma once
// The kinds of vehicle; each has its own catalogue of models.

#include <cstdint>
#include <optional>
#include <string>

enum class VehicleType : int32_t {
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

// The kind a stored name stands for (the inverse of VehicleTypeName); none for a name that is
// no kind. Names are case-sensitive, as the store's keys are.
inline std::optional<VehicleType> VehicleTypeFromName(const std::string& name) {
    for (int value = 0; value <= static_cast<int>(VehicleType::Prebuilt); ++value) {
        const auto type = static_cast<VehicleType>(value);
        if (VehicleTypeName(type) == name) return type;
    }
    return std::nullopt;
}
