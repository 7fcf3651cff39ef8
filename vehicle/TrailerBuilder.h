#pragma once
// A trailer of a vehicle model, one entry of the vehicle's "Trailers": takes the vehicle's
// builder, its own type name, the hitch variants that fit the vehicle, its cargo loads with
// their prices, and keeps asking the vehicle to hitch it while it is shown.
//
// Names: the entry is "Trailer1", "Trailer2" or "Trailer3", optionally followed by "_" and a
// suffix; its meshes lie under "Trailer 1" / "Trailer 2" / "Trailer 3", where materials named
// with "trailerbody" take dirt; "Cargo" holds the loads (load 0 is no cargo).

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"
#include "platform/vehicle_physics.h"

class VehicleBuilder;

class TrailerBuilder : public engine::Behaviour {
public:
    engine::Ref<::VehicleBuilder> VehicleBuilder;  // on the vehicle root, the grandparent
    std::vector<engine::Ref<engine::Transform>> cargo;
    std::vector<int> cargoPrice;
    std::vector<std::shared_ptr<engine::Material>> bodyMaterial;  // the last GetBodyMaterial

    void OnEnable() override;
    void Update() override;

    // Shows load `cargoIndex` (load 0 for a number outside the list) and hides the others.
    void RefreshCargo(int cargoIndex);
    // The trailer's name up to its first "_".
    std::string TrailerName() const;
    // Own copies of the materials that take dirt.
    const std::vector<std::shared_ptr<engine::Material>>& GetBodyMaterial();

private:
    engine::Transform* VehicleRoot() const;
    // The vehicle controller that tows this trailer: the one on the vehicle root.
    engine::VehicleController* Tow() const;
};
