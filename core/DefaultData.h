#pragma once
// A vehicle model's stock configuration and the ranges of its tunable stats, set in the
// model's data; what the model leaves out keeps the defaults below. Read-only at run time.

#include <string>

#include "platform/engine/GameObject.h"

class DefaultData : public engine::Component {
public:
    // Colour texts; an empty body colour keeps the model's own paint.
    std::string defaultBodyColor;
    std::string defaultLightsColor = "#FFFFFF";
    int frontRims = 0;
    int rearRims = 0;
    std::string frontRimsColor = "#FFFFFF";
    std::string rearRimsColor = "#FFFFFF";
    int frontTires = 0;
    int rearTires = 0;
    int wrap = 0;
    std::string defaultWrapColor = "#FFFFFF";
    float defaultRearSteering = 0.0f;

    // Each stat from its value with no upgrade to its value with every stage bought; weight
    // upgrades make the vehicle lighter, so maxWeight is the lower end.
    int defaultPower = 100;
    int maxPower = 200;
    float defaultGrip = 0.8f;
    float maxGrip = 1.3f;
    int defaultWeight = 1400;
    int maxWeight = 1200;
    int defaultDurability = 50;
    int maxDurability = 100;
};
