#pragma once
// The drive's invisible drag area, beneath the buttons: a drag that starts on it lets one finger
// turn the free camera until the finger lifts. A drag that starts on a button never reaches it.

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

class CanDragCamera : public engine::Behaviour, public engine::PointerHandler {
public:
    void OnBeginDrag(engine::PointerEventData&) override;
    void OnDrag(engine::PointerEventData&) override;
    void OnEndDrag(engine::PointerEventData&) override;
};
