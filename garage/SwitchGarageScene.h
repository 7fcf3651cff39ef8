#pragma once
// A page button that remembers the page it leaves, so Back returns there.

#include "platform/engine/GameObject.h"

class SceneController;

class SwitchGarageScene : public engine::Behaviour {
public:
    engine::Ref<::SceneController> SceneController;

    void SwitchScene(int scene);
};
