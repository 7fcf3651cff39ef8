/*
 * Start draws one index m, and both show methods read it, so the picture and text at the same
 * position belong together. The draw must come before either call.
 */
#include "core/LoadingMessages.h"

#include "platform/engine/Random.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(LoadingMessages, engine::Behaviour) {
    t.Field("image", &LoadingMessages::image);
    t.Field("message", &LoadingMessages::message);
    t.Field("images", &LoadingMessages::images);
    t.Field("messages", &LoadingMessages::messages);
    t.Field("m", &LoadingMessages::m);
    t.Method("ShowImage", &LoadingMessages::ShowImage);
    t.Method("ShowMessage", &LoadingMessages::ShowMessage);
}

void LoadingMessages::Start() {
    m = engine::Random::Range(0, static_cast<int>(messages.size()));
    ShowImage();
    ShowMessage();
}

void LoadingMessages::ShowImage() {
    if (!image) return;
    // The index comes from the size of messages, so images may be shorter and needs its own bounds
    // check.
    if (m >= 0 && m < static_cast<int>(images.size()) && images[m])
        image->sprite = images[m];
    else
        image->gameObject()->SetActive(false);
}

void LoadingMessages::ShowMessage() {
    if (message && m >= 0 && m < static_cast<int>(messages.size())) message->text = messages[m];
}
