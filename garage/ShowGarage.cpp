/*
 * Polls the active page each frame and switches the garage object when the answer changes. An
 * empty hiddenScenes keeps it shown.
 */
#include "garage/ShowGarage.h"

#include <algorithm>

#include "core/SceneController.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(ShowGarage, engine::Behaviour) {
    t.Field("SceneController", &ShowGarage::SceneController);
    t.Field("garage", &ShowGarage::garage);
    t.Field("hiddenScenes", &ShowGarage::hiddenScenes);
    t.Field("lastActive", &ShowGarage::lastActive);
    t.Field("currentActive", &ShowGarage::currentActive);
}

void ShowGarage::Update() {
    if (!SceneController) return;
    currentActive = std::find(hiddenScenes.begin(), hiddenScenes.end(),
                              SceneController->activeScene) == hiddenScenes.end();
    // lastActive starts true by default, so on a visible first page the garage gets no SetActive
    // call and keeps the state it has.
    if (currentActive == lastActive) return;
    lastActive = currentActive;
    if (garage) garage->SetActive(currentActive);
}
