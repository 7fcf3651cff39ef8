#pragma once
// The backdrop of each garage page: scenesShow[page] is the index in environments of the page's
// backdrop. Backdrops vanish while a page switch fades and the new page's one appears when the
// switch completes. Reached through `instance`.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Singleton.h"

class SceneController;

class ShowEnvironment : public engine::SceneSingleton<ShowEnvironment> {
public:
    engine::Ref<::SceneController> SceneController;
    std::vector<engine::Ref<engine::GameObject>> environments;
    std::vector<int> scenesShow;
    int lastScene = 0;
    bool hidden = false;

    void Start() override;
    void Update() override;
    // Shows the active page's backdrop and hides the others.
    void SetEnvironment();
};
