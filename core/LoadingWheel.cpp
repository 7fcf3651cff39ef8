/*
 * Keeps the object's layout transform from the start and, while that is set, turns the object by a
 * fixed step every frame.
 */
#include "core/LoadingWheel.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(LoadingWheel, engine::Behaviour) {
    t.Field("rectTransform", &LoadingWheel::rectTransform).AtRunTime();  // its own
    t.Field("angleSpeed", &LoadingWheel::angleSpeed);
}

void LoadingWheel::Start() {
    rectTransform = GetComponent<engine::RectTransform>();
}

void LoadingWheel::Update() {
    // No frame time enters, so the speed follows the frame rate: the default 15 makes 900 degrees
    // a second at 60 frames.
    if (rectTransform) transform()->Rotate(engine::Vector3(0.0f, 0.0f, angleSpeed));
}
