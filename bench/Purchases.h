#pragma once
// Purchases made as the dealership makes them, of every model the catalogue lists: each kind's
// models by catalogue index, then the prebuilt ones, over and over. Needs the catalogue
// ("Vehicles/VehicleScene") in the world and a store in use.

#include <utility>
#include <vector>

#include "core/DefaultData.h"
#include "core/VehicleType.h"
#include "garage/OwnedVehicles.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "vehicle/VehicleObjects.h"

namespace bench_purchases {

// Every model of the catalogue, as a kind and a catalogue index.
inline std::vector<std::pair<VehicleType, int>> EveryModel() {
    std::vector<std::pair<VehicleType, int>> models;
    const VehicleObjects* catalogue = VehicleObjects::instance.Get();
    if (!catalogue) return models;
    for (VehicleType type : {VehicleType::Truck, VehicleType::ATV, VehicleType::SxS,
                             VehicleType::Crawler, VehicleType::Muscle, VehicleType::SemiTruck})
        if (const std::vector<std::string>* names = catalogue->Names(type))
            for (size_t i = 0; i < names->size(); ++i)
                models.emplace_back(type, static_cast<int>(i));
    for (size_t i = 0; i < catalogue->prebuilt.size(); ++i)
        models.emplace_back(VehicleType::Prebuilt, static_cast<int>(i));
    return models;
}

// `count` purchases, going round every model; the number of models bought from.
inline int BuyEveryModel(int count) {
    const auto models = EveryModel();
    int bought = 0;
    for (int slot = 0; slot < count && !models.empty(); ++slot) {
        const auto [type, index] = models[static_cast<size_t>(slot) % models.size()];
        engine::GameObject* model = OwnedVehicles::GetPrefabByType(type, index);
        if (!model) continue;
        engine::GameObject* shown = engine::Instantiate(model);
        OwnedVehicles::BuyVehicle(index, type, shown->name, shown->GetComponent<DefaultData>(),
                                  shown->transform());
        engine::Destroy(shown);
        ++bought;
    }
    engine::PlayerPrefs::EndFrame();
    return static_cast<int>(models.size());
}

}  // namespace bench_purchases
