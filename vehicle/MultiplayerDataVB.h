#pragma once
// The look of one vehicle as published to and received from the other players of a room.
// Paint finish, dirt and lights are not part of it.

#include <string>
#include <vector>

struct MultiplayerDataVB {
    bool tracksEnabled = false;
    std::string bodyColor;
    float windowsTint = 0.0f;
    int frontRims = 0;
    int rearRims = 0;
    std::string frontRimsColor;
    std::string rearRimsColor;
    int frontTires = 0;
    int rearTires = 0;
    int wrap = 0;
    std::string wrapColor;
    float wrapTileX = 0.0f;
    float wrapTileY = 0.0f;
    float wrapOffsetX = 0.0f;
    float wrapOffsetY = 0.0f;
    // One entry per body-mod category, in category order, and its colour at the same position.
    std::vector<int> bodyMods;
    std::vector<std::string> bodyModsColors;
    int trailer = 0;
    int cargo = 0;
};
