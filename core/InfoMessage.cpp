/*
 * Toasts are shown by switching the text's object on and off, while Update runs a colour fade on
 * it. ShowMessage sets the text and raises canFadeIn; Update then passes this object to StepFade
 * with callbacks that set the colour and hide the text. ShowCameraMessage first turns a camera
 * name into a caption, and drops names that give none.
 */
#include "core/InfoMessage.h"

#include <utility>

#include "core/FrameFade.h"
#include "core/Helper.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(InfoMessage, engine::Behaviour) {
    t.Field("message", &InfoMessage::message);
    t.Field("enableFadeEffects", &InfoMessage::enableFadeEffects);
    t.Field("originalColor", &InfoMessage::originalColor);
    t.Field("transparentColor", &InfoMessage::transparentColor);
    t.Field("canFadeIn", &InfoMessage::canFadeIn);
    t.Field("canFadeOut", &InfoMessage::canFadeOut);
    t.Field("fadeDuration", &InfoMessage::fadeDuration);
    t.Field("timePassed", &InfoMessage::timePassed);
    t.Method("ShowMessage", &InfoMessage::ShowMessage);
    t.Method("ShowCameraMessage", &InfoMessage::ShowCameraMessage);
    t.Method("Show", &InfoMessage::Show);
    t.Method("Hide", &InfoMessage::Hide);
}

void InfoMessage::Start() {
    if (message) originalColor = message->color;
    // Same colour with alpha 0, so a fade changes only opacity: (1, 1, 1, 1) gives (1, 1, 1, 0).
    transparentColor = originalColor;
    transparentColor.a = 0.0f;
    Hide();
}

void InfoMessage::Update() {
    if (!enableFadeEffects || !message) return;
    // The colour callback uses message unchecked, relying on the test above.
    StepFade(
        *this, [this](const engine::Color& c) { message->color = c; }, [] {}, [this] { Hide(); });
}

void InfoMessage::ShowMessage(const std::string& msg) {
    Hide();
    if (message) message->text = msg;
    Show();
    // With enableFadeEffects off, Update returns early and the text stays up until Hide is called.
    canFadeIn = true;
}

void InfoMessage::Show() {
    if (message) message->gameObject()->SetActive(true);
}

void InfoMessage::Hide() {
    if (message) message->gameObject()->SetActive(false);
}

std::string InfoMessage::CameraMessage(const std::string& cameraName) {
    static const std::pair<const char*, const char*> kinds[] = {
        {"follow", "FOLLOW CAMERA"}, {"driver", "INTERIOR CAMERA"}, {"drag", "FREE CAMERA"}};
    // "DragCamera" becomes "dragcamera", which contains "drag" and gives "FREE CAMERA".
    const std::string name = Helper::ToLower(cameraName);
    for (const auto& [part, message] : kinds)
        if (name.find(part) != std::string::npos) return message;
    return {};
}

void InfoMessage::ShowCameraMessage(const std::string& cameraName) {
    const std::string msg = CameraMessage(cameraName);
    if (!msg.empty()) ShowMessage(msg);
}
