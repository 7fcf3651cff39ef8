/*
 * Opens the shared dialog host with the not-enough content and goldScene as its target page. Both
 * currencies go through ShowNotEnough and get the same dialog; no balance is read or changed here.
 */
#include "garage/ShowGoldScene.h"

#include "core/Dialogs.h"
#include "core/SceneController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(ShowGoldScene, engine::Behaviour) {
    t.Field("SceneController", &ShowGoldScene::SceneController);
    t.Field("goldScene", &ShowGoldScene::goldScene);
    t.Method("NotEnoughMoney", &ShowGoldScene::NotEnoughMoney);
    t.Method("NotEnoughGold", &ShowGoldScene::NotEnoughGold);
}

namespace {

constexpr int kNotEnoughContent = 0;

void ShowNotEnough(int goldScene) {
    // Without a dialog host the call does no more than log a warning.
    if (Dialogs* dialogs = Dialogs::instance.Get())
        dialogs->ShowDialogs(kNotEnoughContent, true, goldScene, false);
    else
        engine::Debug::LogWarning("ShowGoldScene: no dialog host in the scene");
}

}  // namespace

void ShowGoldScene::NotEnoughMoney() {
    ShowNotEnough(goldScene);
}

void ShowGoldScene::NotEnoughGold() {
    ShowNotEnough(goldScene);
}
