/*
 * Translates drag events on this object into the shared FreeCamera::canDrag flag. OnDrag raises it
 * again on each event, so the permission holds throughout the drag.
 */
#include "driving/CanDragCamera.h"

#include "platform/engine/Reflection.h"
#include "platform/vehicle_physics/DrivingScene.h"

ENGINE_REFLECT(CanDragCamera, engine::Behaviour) {}

void CanDragCamera::OnBeginDrag(engine::PointerEventData&) {
    engine::FreeCamera::canDrag = true;
}

void CanDragCamera::OnDrag(engine::PointerEventData&) {
    engine::FreeCamera::canDrag = true;
}

void CanDragCamera::OnEndDrag(engine::PointerEventData&) {
    engine::FreeCamera::canDrag = false;
}
