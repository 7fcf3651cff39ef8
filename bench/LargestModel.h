#pragma once
// The workshop benchmarks' world: the shipped content's catalogue and an empty store in use, the
// largest shipped model (by the objects in it) bought into slot 0 as the dealership buys it;
// and the median of a run's timings.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/Purchases.h"
#include "core/DefaultData.h"
#include "garage/OwnedVehicles.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"

namespace bench_models {

// The engine started again on the shipped content with the catalogue ("Vehicles/VehicleScene")
// in the world, and an empty store in memory in use while the returned one lives.
inline std::unique_ptr<engine::PreferencesStore> CatalogueWorld() {
    engine::Engine::Reset();
    engine::Engine::SetContentRoot(std::string(OFFROAD_SOURCE_DIR) + "/content");
    engine::Resources::UnloadAll();
    auto store = engine::PreferencesStore::OpenInMemory();
    engine::PlayerPrefs::Use(store.get());
    engine::Instantiate(engine::Resources::LoadPrefab("Vehicles/VehicleScene"));
    engine::Engine::Step();
    return store;
}

inline int Objects(const engine::Transform* t) {
    int n = 1;
    for (int i = 0; i < t->childCount(); ++i) n += Objects(t->GetChild(i));
    return n;
}

// The largest model of the catalogue's kinds (the prebuilt templates left out), bought into
// slot 0; its object count, or 0 when the catalogue has none.
inline int BuyTheLargestModel() {
    engine::GameObject* largest = nullptr;
    std::pair<VehicleType, int> which{};
    int most = 0;
    for (const auto& [type, index] : bench_purchases::EveryModel()) {
        if (type == VehicleType::Prebuilt) continue;
        if (engine::GameObject* model = OwnedVehicles::GetPrefabByType(type, index))
            if (const int n = Objects(model->transform()); n > most) {
                most = n;
                largest = model;
                which = {type, index};
            }
    }
    if (!largest) return 0;
    OwnedVehicles::BuyVehicle(which.second, which.first, largest->name,
                              largest->GetComponent<DefaultData>(), largest->transform());
    engine::PlayerPrefs::EndFrame();
    return most;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace bench_models
