#pragma once
// The map button of a drive: shows and hides the terrain's root object "Map" (inactive in its
// data), the first press showing it. A terrain without one shows nothing.

#include <vector>

#include "platform/engine/GameObject.h"

class MapDisplay : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> mapObject;
    bool mapSet = false;  // the terrain's roots were read
    bool showing = false;
    std::vector<engine::Ref<engine::GameObject>> otherSceneObjects;

    void ClickMap();

    void Update() override;
};
