#pragma once
// A terrain scene's own ground table, on its root object "GroundTypes": which of its texture
// indices are which ground entity ("Default", "Mud", "Water").

#include <vector>

#include "driving/GroundType.h"
#include "platform/engine/GameObject.h"

class GroundDetectionTerrain : public engine::Behaviour {
public:
    std::vector<GroundType> ground;
};
