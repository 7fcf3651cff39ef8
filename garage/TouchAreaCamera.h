#pragma once
// The garage's invisible touch area: a drag that starts on it lets one finger orbit the garage
// camera until the finger lifts. A drag that starts on a button never reaches it.

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

class TouchAreaCamera : public engine::Behaviour, public engine::PointerHandler {
public:
    void OnBeginDrag(engine::PointerEventData&) override;
    void OnDrag(engine::PointerEventData&) override;
    void OnEndDrag(engine::PointerEventData&) override;
};
