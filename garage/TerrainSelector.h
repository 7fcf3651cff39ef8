#pragma once
// Writes the day or night choice from its toggles: a change of toggle i of terrain1Toggle sets
// GamePlayData::current.dayNight to i, on or off. The other four lists change nothing.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

class TerrainSelector : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Toggle>> terrain1Toggle;
    std::vector<engine::Ref<engine::Toggle>> terrain2Toggle;
    std::vector<engine::Ref<engine::Toggle>> terrain3Toggle;
    std::vector<engine::Ref<engine::Toggle>> terrain4Toggle;
    std::vector<engine::Ref<engine::Toggle>> terrain5Toggle;

    void Start() override;
};
