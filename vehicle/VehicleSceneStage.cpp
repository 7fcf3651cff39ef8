/*
 * Compares its object's scene with the active one on waking, then either switches its own object
 * off or activates the vehicle.
 */
#include "vehicle/VehicleSceneStage.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"

ENGINE_REFLECT(VehicleSceneStage, engine::Behaviour) {
    t.Field("vehicle", &VehicleSceneStage::vehicle);
}

void VehicleSceneStage::Awake() {
    if (gameObject()->scene() != engine::SceneManager::GetActiveScene()) {
        gameObject()->SetActive(false);
        return;
    }
    if (vehicle) vehicle->SetActive(true);
}
