#pragma once
// One world tile of the play page. A locked world opens by itself once the XP reaches
// xpToUnlock, or at once for goldPrice gold; an open tile offers day or night and Play, which
// writes the play choice and loads the drive, or for a career tile opens the level page.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

class SceneController;

class ShowLocked : public engine::Behaviour {
public:
    engine::Ref<::SceneController> SceneController;
    int terrainNumber = 0;
    int xpToUnlock = 0;
    int goldPrice = 0;
    // The lock overlay, with the two prices and the gold button.
    engine::Ref<engine::GameObject> showLocked;
    // The day/night chooser: toggles named for their choice.
    engine::Ref<engine::GameObject> dayNight;
    engine::Ref<engine::Text> xpPrice;
    engine::Ref<engine::Text> goldPriceText;
    bool isMultiplayer = false;
    bool hostMultiplayer = false;
    bool isCareer = false;

    engine::Ref<engine::ToggleGroup> group;
    // The lower-case name of the last active toggle read; empty before the first.
    std::string dayNightValue;

    void Start() override;
    // Opens the world for its gold price.
    void UnlockWorld();
    void ClickPlay();

private:
    // The world's terrain scene is there; a warning when it is not.
    bool HasTerrain() const;
    void ShowOpen(bool open);
};
