/*
 * Holds a handed-over vehicle in place: Setup records its pose, and Update passes that to
 * FreezePosition::Hold.
 */
#include "garage/FreezePositionManual.h"

#include "garage/FreezePosition.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(FreezePositionManual, engine::Behaviour) {
    t.Field("freezePositionX", &FreezePositionManual::freezePositionX);
    t.Field("freezeRotationY", &FreezePositionManual::freezeRotationY);
    t.Field("vehicle", &FreezePositionManual::vehicle).AtRunTime();
    t.Field("startPosition", &FreezePositionManual::startPosition);
    t.Field("startRotation", &FreezePositionManual::startRotation);
}

void FreezePositionManual::Setup(engine::Transform* v, bool freezeAll) {
    vehicle = v;
    // A null v keeps the old start pose but leaves Update nothing to hold.
    if (v) {
        startPosition = v->position();
        startRotation = v->rotation();
    }
    // False does not clear locks that are already on; Hold keeps z either way.
    if (freezeAll) {
        freezePositionX = true;
        freezeRotationY = true;
    }
}

void FreezePositionManual::Update() {
    if (engine::Transform* v = vehicle.Get())
        FreezePosition::Hold(v, startPosition, startRotation, freezePositionX, freezeRotationY);
}
