#pragma once
// The career level page: its children are the level buttons of one block of levelsPerPage
// levels of the chosen world, numbered for the player from 1, the locked ones marked by their
// image. A button starts its level when it is open.

#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

class LevelUIController : public engine::Behaviour {
public:
    // Which block of levels the page shows.
    int levelPage = 0;
    std::shared_ptr<engine::Sprite> bgLocked;
    std::shared_ptr<engine::Sprite> bgUnlocked;
    int levelsPerPage = 10;
    int levelStart = 0;
    std::vector<engine::Ref<engine::Transform>> levelButtons;

    void OnEnable() override;
    void ClickLevel(engine::Transform* button);
};
