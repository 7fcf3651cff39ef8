#pragma once
// The driving scene's toast: one text line that fades in over 30 frames and out over 30 more.
// Reached through `instance`. A message shown while one is fading continues the running fade on
// the shared timePassed rather than starting again.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/UI.h"

class InfoMessage : public engine::SceneSingleton<InfoMessage> {
public:
    // Its object is shown and hidden.
    engine::Ref<engine::Text> message;
    bool enableFadeEffects = true;
    engine::Color originalColor;
    engine::Color transparentColor;
    bool canFadeIn = false;
    bool canFadeOut = false;
    float fadeDuration = 0.3f;
    float timePassed = 0.0f;

    void Start() override;
    void Update() override;

    void ShowMessage(const std::string& msg);
    // The toast for a change to the camera named `cameraName`: its lower-cased name is tested
    // for "follow", "driver" and "drag" in that order; nothing shows when none is in it.
    void ShowCameraMessage(const std::string& cameraName);
    static std::string CameraMessage(const std::string& cameraName);
    void Show();
    void Hide();
};
