#pragma once
// The garage's page switcher: exactly one page of `scenes` is shown, and a switch runs behind a
// full-screen loading image that fades in over 30 frames, swaps the pages, and fades out over
// 30 more. The fade counts frames (0.01 a frame against fadeDuration), not time.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/UI.h"

class SceneController : public engine::Behaviour {
public:
    // A page number is a position in this list.
    std::vector<engine::Ref<engine::GameObject>> scenes;
    int startScene = 0;
    int activeScene = 0;
    // The page a running switch leads to.
    int nextScene = 0;
    engine::Ref<engine::GameObject> loadingCanvas;
    engine::Ref<engine::Image> loadingImage;
    // Without fades a switch completes at once.
    bool enableFadeEffects = true;
    engine::Color originalColor;
    engine::Color transparentColor;
    bool canFadeIn = false;
    bool canFadeOut = false;
    float fadeDuration = 0.3f;
    float timePassed = 0.0f;
    // A switch is running; further switches are dropped meanwhile.
    bool loading = false;
    // The page the Back button leads to; callers store the page they leave before switching.
    int backButtonScene = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    // A page number outside `scenes` is logged and changes nothing.
    void SwitchScene(int scene);
    void ClickBack();
    void LoadingDone();

private:
    bool IsPage(int scene) const;
    void SetPageActive(int scene, bool active);
    void Swap();
    void SetImageColor(engine::Color color);
};
