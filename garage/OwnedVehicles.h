#pragma once
// The player's owned vehicles: one static list, rebuilt from the store, whose position is the
// owned slot; the model of an owned vehicle; and the complete stored record of a purchase.
// Static, so the list outlives the garage scene and the driving scene reads it.

#include <string>
#include <vector>

#include "core/VehicleType.h"
#include "platform/engine/GameObject.h"
#include "vehicle/VehicleObject.h"

class DefaultData;

class OwnedVehicles : public engine::Behaviour {
public:
    // Entry k is the vehicle of slot k; replaced, never edited, by LoadAllVehicles.
    static inline std::vector<VehicleObject> vehicles;

    void Awake() override;

    // The owned vehicles there are: the stored count, but never past the slots whose records
    // are there, so that a damaged count neither builds millions of entries nor hides the
    // vehicles (a count of 0 or less, or stored as another kind, reads as the records).
    static int Count();
    static void LoadAllVehicles();
    // A stored kind text that names no kind gives a type outside VehicleType, for which
    // GetPrefab finds no model: the entry still holds its slot's place.
    static VehicleObject ConstructVehicle(int ownedVehicle);
    // The model (a loaded resource or a prebuilt template, never a copy); null when the kind or
    // the catalogue index names none.
    static engine::GameObject* GetPrefab(const VehicleObject& vo);
    static engine::GameObject* GetPrefabByType(VehicleType type, int index);
    // A copy of slot `slot`'s model under `parent`, named with the saved index and active; for
    // a slot whose model is missing, an empty object of the same naming, so that child order
    // stays slot order. Null for a slot outside the list.
    static engine::GameObject* SpawnOwned(int slot, engine::Vector3 position,
                                          engine::Quaternion rotation, engine::Transform* parent);
    // Writes the new slot's whole record, then raises the count; the caller has taken the price
    // in the same frame, so the store commits both together. The new slot is the first one from
    // Count() on without a record: a purchase never writes over a vehicle, nor to a slot below 0.
    static void BuyVehicle(int catalogueIndex, VehicleType type, const std::string& name,
                           const ::DefaultData* DefaultData, engine::Transform* vehicle);

    // The list empty again; every engine reset does it.
    static void Reset();
};
