/*
 * Paints the two tabs so that one looks chosen and the other not. Both clicks go through Show,
 * which looks the images and labels up itself if Start has not yet found them.
 */
#include "workshop/FrontRearButtons.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(FrontRearButtons, engine::Behaviour) {
    t.Field("front", &FrontRearButtons::front);
    t.Field("rear", &FrontRearButtons::rear);
    t.Field("activeBg", &FrontRearButtons::activeBg);
    t.Field("inactiveBg", &FrontRearButtons::inactiveBg);
    t.Field("activeTextColor", &FrontRearButtons::activeTextColor);
    t.Field("inactiveTextColor", &FrontRearButtons::inactiveTextColor);
    t.Method("ClickFront", &FrontRearButtons::ClickFront);
    t.Method("ClickRear", &FrontRearButtons::ClickRear);
}

void FrontRearButtons::Start() {
    if (front) {
        frontImage = front->GetComponent<engine::Image>();
        frontText = front->GetComponentInChildren<engine::Text>();
    }
    if (rear) {
        rearImage = rear->GetComponent<engine::Image>();
        rearText = rear->GetComponentInChildren<engine::Text>();
    }
}

void FrontRearButtons::ClickFront() {
    Show(true);
}

void FrontRearButtons::ClickRear() {
    Show(false);
}

void FrontRearButtons::Show(bool frontChosen) {
    // A page may choose a tab from its own OnEnable, as Rims and Tires do, and that can come
    // before Start here. Without this lookup the first paint would find no images or labels and
    // change nothing.
    if (!frontImage && !rearImage) Start();
    const auto paint = [&](engine::Image* image, engine::Text* label, bool chosen) {
        if (image) image->sprite = chosen ? activeBg : inactiveBg;
        if (label) label->color = chosen ? activeTextColor : inactiveTextColor;
    };
    paint(frontImage.Get(), frontText.Get(), frontChosen);
    paint(rearImage.Get(), rearText.Get(), !frontChosen);
}
