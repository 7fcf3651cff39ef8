/*
 * Fills a page of level buttons whenever it is enabled and starts the level clicked. OnEnable
 * writes each number into a label and ClickLevel reads it back, so the label text decides which
 * level loads.
 */
#include "garage/LevelUIController.h"

#include <string>

#include "core/GamePlayData.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "garage/PlayLoad.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(LevelUIController, engine::Behaviour) {
    t.Field("levelPage", &LevelUIController::levelPage);
    t.Field("bgLocked", &LevelUIController::bgLocked);
    t.Field("bgUnlocked", &LevelUIController::bgUnlocked);
    t.Field("levelsPerPage", &LevelUIController::levelsPerPage);
    t.Field("levelStart", &LevelUIController::levelStart);
    t.Field("levelButtons", &LevelUIController::levelButtons);
}

void LevelUIController::OnEnable() {
    // With 10 levels per page, page 2 starts at index 20, and its first button reads 21.
    levelStart = levelsPerPage * levelPage;
    levelButtons.clear();
    for (int k = 0; k < transform()->childCount(); ++k) {
        engine::Transform* child = transform()->GetChild(k);
        levelButtons.emplace_back(child);
        if (auto* button = child->gameObject()->GetComponent<engine::Button>()) {
            // Without this, every visit to the page would add another listener to the same button.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([this, child] { ClickLevel(child); });
        }
        if (auto* label = child->gameObject()->GetComponentInChildren<engine::Text>(true))
            label->text = std::to_string(levelStart + k + 1);
        if (auto* image = child->gameObject()->GetComponent<engine::Image>())
            image->sprite =
                SaveSystem::IsLevelUnlocked(levelStart + k, GamePlayData::current.terrain)
                    ? bgUnlocked
                    : bgLocked;
    }
}

void LevelUIController::ClickLevel(engine::Transform* button) {
    // Once a load is requested, further clicks are ignored.
    if (!button || PlayLoad::Requested()) return;
    const auto* label = button->gameObject()->GetComponentInChildren<engine::Text>(true);
    // Label 21 gives index 20; a missing label gives -1.
    const int level = (label ? Helper::StringToInt(label->text) : 0) - 1;
    if (!SaveSystem::IsLevelUnlocked(level, GamePlayData::current.terrain)) return;
    if (!PlayLoad::HasVehicle()) {
        PlayLoad::RefuseNoVehicle();
        return;
    }
    // Set after the checks, so a refused click leaves the chosen level unchanged.
    GamePlayData::current.level = level;
    PlayLoad::LoadGame();
}
