#pragma once
// Hides the garage object on the pages listed in hiddenScenes and shows it on the others.

#include <vector>

#include "platform/engine/GameObject.h"

class SceneController;

class ShowGarage : public engine::Behaviour {
public:
    engine::Ref<::SceneController> SceneController;
    engine::Ref<engine::GameObject> garage;
    std::vector<int> hiddenScenes;
    bool lastActive = true;
    bool currentActive = true;

    void Update() override;
};
