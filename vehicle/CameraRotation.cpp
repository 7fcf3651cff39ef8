/*
 * Registers the camera yaw for reflection under the name "angle".
 */
#include "vehicle/CameraRotation.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(CameraRotation, engine::Behaviour) {
    t.Field("angle", &CameraRotation::angle);
}
