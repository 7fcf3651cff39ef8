/*
 * Raises the shared flag Swivelview::canDrag at the first drag event, raises it again on later
 * ones and drops it when the drag ends.
 */
#include "garage/TouchAreaCamera.h"

#include "garage/Swivelview.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(TouchAreaCamera, engine::Behaviour) {}

void TouchAreaCamera::OnBeginDrag(engine::PointerEventData&) {
    Swivelview::canDrag = true;
}

void TouchAreaCamera::OnDrag(engine::PointerEventData&) {
    Swivelview::canDrag = true;
}

void TouchAreaCamera::OnEndDrag(engine::PointerEventData&) {
    Swivelview::canDrag = false;
}
