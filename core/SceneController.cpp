/*
 * Shows one page and moves to another either at once or behind a fade. SwitchScene records the
 * target in nextScene and raises `loading`; Swap then exchanges the pages and LoadingDone ends the
 * switch, within the same call without fades, otherwise from the callbacks Update hands to
 * StepFade. While `loading` is set, new requests are dropped. Swap has to come before LoadingDone,
 * which overwrites activeScene, the number of the page to hide.
 */
#include "core/SceneController.h"

#include <string>

#include "core/FrameFade.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(SceneController, engine::Behaviour) {
    t.Field("scenes", &SceneController::scenes);
    t.Field("startScene", &SceneController::startScene);
    t.Field("activeScene", &SceneController::activeScene);
    t.Field("nextScene", &SceneController::nextScene);
    t.Field("loadingCanvas", &SceneController::loadingCanvas);
    t.Field("loadingImage", &SceneController::loadingImage);
    t.Field("enableFadeEffects", &SceneController::enableFadeEffects);
    t.Field("originalColor", &SceneController::originalColor);
    t.Field("transparentColor", &SceneController::transparentColor);
    t.Field("canFadeIn", &SceneController::canFadeIn);
    t.Field("canFadeOut", &SceneController::canFadeOut);
    t.Field("fadeDuration", &SceneController::fadeDuration);
    t.Field("timePassed", &SceneController::timePassed);
    t.Field("loading", &SceneController::loading);
    t.Field("backButtonScene", &SceneController::backButtonScene);
    t.Method("SwitchScene", &SceneController::SwitchScene);
    t.Method("ClickBack", &SceneController::ClickBack);
    t.Method("LoadingDone", &SceneController::LoadingDone);
}

void SceneController::Awake() {
    if (loadingCanvas) loadingCanvas->SetActive(false);
    // With a bad start page the loop below hides every page and activeScene keeps its earlier
    // value.
    if (!IsPage(startScene))
        engine::Debug::LogError("SceneController: the start page " + std::to_string(startScene) +
                                " is not one of its " + std::to_string(scenes.size()) + " pages");
    for (int i = 0; i < static_cast<int>(scenes.size()); ++i) {
        SetPageActive(i, i == startScene);
        if (i == startScene) activeScene = i;
    }
}

void SceneController::Start() {
    if (loadingImage) originalColor = loadingImage->color;
    // Both colours share red, green and blue, so a fade between them changes opacity alone.
    transparentColor = originalColor;
    transparentColor.a = 0.0f;
}

void SceneController::Update() {
    if (!enableFadeEffects) {
        // Fades switched off in the middle of a switch: finish it now.
        if (loading) {
            // canFadeIn still set is read as the pages not being exchanged yet, so that is done
            // before the switch is closed.
            if (canFadeIn) Swap();
            canFadeIn = canFadeOut = false;
            timePassed = 0.0f;
            LoadingDone();
        }
        return;
    }
    StepFade(
        *this, [this](const engine::Color& c) { SetImageColor(c); }, [this] { Swap(); },
        [this] { LoadingDone(); });
}

void SceneController::SwitchScene(int scene) {
    if (loading) return;
    if (!IsPage(scene)) {
        engine::Debug::LogError("SceneController: no page " + std::to_string(scene) + " among " +
                                std::to_string(scenes.size()) + "; the switch is ignored");
        return;
    }
    loading = true;
    nextScene = scene;
    if (!enableFadeEffects) {
        Swap();
        LoadingDone();
        return;
    }
    if (loadingCanvas) loadingCanvas->SetActive(true);
    SetImageColor(transparentColor);
    canFadeIn = true;
}

void SceneController::ClickBack() {
    // SwitchScene would refuse as well, but without this test the reset to 0 below would still
    // happen and the target would be lost. Once a click has led to page 2, the next one leads to
    // page 0 unless a new target was stored.
    if (loading) return;
    SwitchScene(backButtonScene);
    backButtonScene = 0;
}

void SceneController::LoadingDone() {
    if (loadingCanvas) loadingCanvas->SetActive(false);
    loading = false;
    activeScene = nextScene;
}

bool SceneController::IsPage(int scene) const {
    return scene >= 0 && scene < static_cast<int>(scenes.size());
}

void SceneController::SetPageActive(int scene, bool active) {
    if (IsPage(scene) && scenes[scene]) scenes[scene]->SetActive(active);
}

void SceneController::Swap() {
    // Hiding comes first so that a switch to the page already shown leaves it visible; the reverse
    // order would end with it hidden.
    SetPageActive(activeScene, false);
    SetPageActive(nextScene, true);
}

void SceneController::SetImageColor(engine::Color color) {
    if (loadingImage) loadingImage->color = color;
}
