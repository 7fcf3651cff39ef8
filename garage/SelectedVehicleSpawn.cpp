/*
 * Places one copy of the selected owned vehicle at a fixed pose and points the orbit camera at it.
 * OnEnable loads the list and calls Respawn, which takes the slot from
 * Data::current.selectedVehicle; OnDisable destroys whatever the parent holds.
 */
#include "garage/SelectedVehicleSpawn.h"

#include "core/Data.h"
#include "garage/FreezePosition.h"
#include "garage/OwnedVehicles.h"
#include "garage/Swivelview.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Render.h"

ENGINE_REFLECT(SelectedVehicleSpawn, engine::Behaviour) {
    t.Field("Swivelview", &SelectedVehicleSpawn::Swivelview);
    t.Field("vehiclesParent", &SelectedVehicleSpawn::vehiclesParent);
    t.Field("spawningPosition", &SelectedVehicleSpawn::spawningPosition);
    t.Field("restrictRigidbody", &SelectedVehicleSpawn::restrictRigidbody);
}

void SelectedVehicleSpawn::OnEnable() {
    // SpawnOwned reads the static list, so it is refreshed before the copy is made. Respawn called
    // alone uses the list as last loaded.
    OwnedVehicles::LoadAllVehicles();
    Respawn();
}

void SelectedVehicleSpawn::OnDisable() {
    if (!vehiclesParent) return;
    for (int i = 0; i < vehiclesParent->childCount(); ++i)
        engine::Destroy(vehiclesParent->GetChild(i)->gameObject());
}

engine::GameObject* SelectedVehicleSpawn::Respawn() {
    if (!spawningPosition) return nullptr;
    if (auto* marker = spawningPosition->gameObject()->GetComponent<engine::Renderer>())
        marker->SetEnabled(false);
    // A selection outside the owned slots (none owned included) shows nothing.
    engine::GameObject* copy =
        OwnedVehicles::SpawnOwned(Data::current.selectedVehicle, spawningPosition->position(),
                                  spawningPosition->rotation(), vehiclesParent.Get());
    // Leaves the orbit target as it was when there is no copy to circle.
    if (!copy) return nullptr;
    if (restrictRigidbody) copy->AddComponent<FreezePosition>();
    if (Swivelview) Swivelview->target = copy->transform();
    return copy;
}
