#pragma once
// Every shop's answer to a balance that is too low: the not-enough dialog, whose OK opens the
// page `goldScene`. Shops compare the price with the balance themselves and call the operation
// of their currency through `instance` before changing anything.

#include "platform/engine/GameObject.h"
#include "platform/engine/Singleton.h"

class SceneController;

class ShowGoldScene : public engine::SceneSingleton<ShowGoldScene> {
public:
    engine::Ref<::SceneController> SceneController;
    int goldScene = 0;

    void NotEnoughMoney();
    void NotEnoughGold();
};
