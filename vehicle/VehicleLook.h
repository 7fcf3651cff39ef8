#pragma once
// One vehicle's look: what the workshop preview holds, what an owned slot stores and what
// another player's record carries. Paint finish, dirt, lights and tracks are not part of it.

#include <string>
#include <vector>

struct VehicleLook {
    // Colour texts are "#RRGGBB"; an empty one means none stored.
    std::string bodyColor;
    // 0 clear to 1 darkest.
    float windowTint = 0.0f;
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
    // Per body-mod category, in the builder's category order: the chosen part (0 the stock
    // one) and its colour text.
    std::vector<int> bodyMods;
    std::vector<std::string> bodyModColors;

    // The look stored for owned slot `index`, with one body-mod entry per name of `categories`.
    static VehicleLook Stored(int index, const std::vector<std::string>& categories);
    // The same, read into `look`, whose texts and lists are reused.
    static void ReadStored(int index, const std::vector<std::string>& categories,
                           VehicleLook& look);
};
