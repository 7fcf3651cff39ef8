#pragma once
// One owned vehicle as the garage lists it; its position in the list is its owned slot.

#include <string>

#include "core/VehicleType.h"

struct VehicleObject {
    // Position of the model in its kind's catalogue list.
    int index = 0;
    std::string name;
    VehicleType type = VehicleType::Truck;
};
