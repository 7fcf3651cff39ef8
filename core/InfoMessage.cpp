#include "core/InfoMessage.h"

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
    t.Method("Show", &InfoMessage::Show);
    t.Method("Hide", &InfoMessage::Hide);
}

namespace {
constexpr float kFadeStep = 0.01f;
}  // namespace

void InfoMessage::Start() {
    if (message) originalColor = message->color;
    transparentColor = originalColor;
    transparentColor.a = 0.0f;
    Hide();
}

void InfoMessage::Update() {
    if (!enableFadeEffects || !message) return;
    if (canFadeIn) {
        timePassed += kFadeStep;
        if (timePassed <= fadeDuration) {
            message->color =
                engine::Color::Lerp(transparentColor, originalColor, timePassed / fadeDuration);
        } else {
            canFadeIn = false;
            canFadeOut = true;
            timePassed = 0.0f;
        }
    }
    if (canFadeOut) {
        timePassed += kFadeStep;
        if (timePassed <= fadeDuration) {
            message->color =
                engine::Color::Lerp(originalColor, transparentColor, timePassed / fadeDuration);
        } else {
            Hide();
            canFadeOut = false;
            timePassed = 0.0f;
        }
    }
}

void InfoMessage::ShowMessage(const std::string& msg) {
    Hide();
    if (message) message->text = msg;
    Show();
    canFadeIn = true;
}

void InfoMessage::Show() {
    if (message) message->gameObject()->SetActive(true);
}

void InfoMessage::Hide() {
    if (message) message->gameObject()->SetActive(false);
}
