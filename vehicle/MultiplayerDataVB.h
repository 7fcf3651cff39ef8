#pragma once
// The look of one vehicle as published to and received from the other players of a room, with
// what a copy of it needs besides. Paint finish, dirt and lights are not part of it.

#include "vehicle/VehicleLook.h"

struct MultiplayerDataVB : VehicleLook {
    bool tracksEnabled = false;
    int trailer = 0;
    int cargo = 0;
};
