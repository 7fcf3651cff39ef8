/*
 * Shows at most one backdrop, chosen by the current page. Update polls the SceneController: a
 * changed activeScene runs SetEnvironment, while a load in progress on an unchanged page switches
 * the backdrops off. lastScene holds the page last handled, and hidden keeps the switching off
 * from repeating each frame until SetEnvironment clears it.
 */
#include "garage/ShowEnvironment.h"

#include "core/SceneController.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(ShowEnvironment, engine::Behaviour) {
    t.Field("SceneController", &ShowEnvironment::SceneController);
    t.Field("environments", &ShowEnvironment::environments);
    t.Field("scenesShow", &ShowEnvironment::scenesShow);
    t.Field("lastScene", &ShowEnvironment::lastScene);
    t.Field("hidden", &ShowEnvironment::hidden);
    t.Method("SetEnvironment", &ShowEnvironment::SetEnvironment);
}

void ShowEnvironment::Start() {
    if (!SceneController) return;
    lastScene = SceneController->startScene;
    SetEnvironment();
}

void ShowEnvironment::Update() {
    if (!SceneController) return;
    if (lastScene != SceneController->activeScene) {
        SetEnvironment();
    } else if (SceneController->loading && !hidden) {
        for (auto& environment : environments)
            if (environment) environment->SetActive(false);
        hidden = true;
    }
}

void ShowEnvironment::SetEnvironment() {
    if (!SceneController) return;
    // With scenesShow {2, 0}, page 1 shows environments[0]; page 5 gives -1, which matches no
    // index, so the loop below turns every backdrop off.
    const int page = SceneController->activeScene;
    lastScene = page;
    // A page without an entry, or an entry outside the list, shows no backdrop.
    const int shown =
        page >= 0 && page < static_cast<int>(scenesShow.size()) ? scenesShow[page] : -1;
    for (int i = 0; i < static_cast<int>(environments.size()); ++i) {
        engine::GameObject* environment = environments[i].Get();
        if (!environment) continue;
        if (i != shown) {
            environment->SetActive(false);
            continue;
        }
        // On the main page the garage row places its backdrop itself.
        if (page != 0) environment->transform()->SetPosition(engine::Vector3(0.0f, 0.0f, 0.0f));
        environment->SetActive(true);
    }
    hidden = false;
}
