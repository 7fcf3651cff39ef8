/*
 * Switches to another garage page through the SceneController, after storing the page being left.
 */
#include "garage/SwitchGarageScene.h"

#include "core/SceneController.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(SwitchGarageScene, engine::Behaviour) {
    t.Field("SceneController", &SwitchGarageScene::SceneController);
    t.Method("SwitchScene", &SwitchGarageScene::SwitchScene);
}

void SwitchGarageScene::SwitchScene(int scene) {
    if (!SceneController) return;
    // Stored before SwitchScene, which may change activeScene.
    SceneController->backButtonScene = SceneController->activeScene;
    SceneController->SwitchScene(scene);
}
