// One tap on the customisation page for the largest shipped model (by objects in it): a rim
// chosen, which writes the preview, rebuilds the garage vehicle from it and prices the bill,
// against the saved build of the same vehicle (the builder dressing it from the store), in
// alternating blocks of the same run. `tap_ms` and `saved_ms` are medians, `ratio` is their
// quotient and `tap_allocations` the heap allocations of one tap.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/LargestModel.h"
#include "core/Data.h"
#include "core/DefaultData.h"
#include "core/SaveSystem.h"
#include "garage/OwnedVehicles.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "vehicle/TempCustomize.h"
#include "vehicle/VehicleBuilder.h"
#include "workshop/CustomizeController.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Engine;
using engine::GameObject;
using engine::Transform;

void BM_CustomizeTapOnTheLargestModel(benchmark::State& state) {
    const auto store = bench_models::CatalogueWorld();

    // The largest model, bought into slot 0 and shown on the page's stage.
    const int most = bench_models::BuyTheLargestModel();
    if (most == 0) {
        state.SkipWithError("no model");
        return;
    }
    OwnedVehicles::LoadAllVehicles();
    Data::current.selectedVehicle = 0;
    Transform* stage = GameObject::Create("Stage")->transform();
    OwnedVehicles::SpawnOwned(0, {}, engine::Quaternion::identity(), stage);
    GameObject* page = GameObject::Create("Customize");
    page->SetActive(false);
    auto* preview = page->AddComponent<TempCustomize>();
    preview->vehicleParent = stage;
    auto* controller = page->AddComponent<CustomizeController>();
    controller->vehicleParent = stage;
    preview->ResetToSaved();
    page->SetActive(true);
    Engine::Step();
    VehicleBuilder* builder = VehicleBuilder::FirstUnder(stage);
    const int rims = builder ? static_cast<int>(builder->frontRimsL.size()) : 0;
    if (rims == 0) {
        state.SkipWithError("no rims");
        return;
    }
    controller->ClickMenuItem(2);
    Engine::Step();

    std::vector<double> taps, saved;
    long allocations = 0;
    int tap = 0;
    constexpr int kBlock = 20;
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            const auto t0 = Clock::now();
            bench_alloc::Start();
            controller->ClickRim(++tap % rims);
            allocations += bench_alloc::Stop();
            taps.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        }
        for (int i = 0; i < kBlock; ++i) {
            const auto t0 = Clock::now();
            builder->SetSavedModifications();
            saved.push_back(std::chrono::duration<double>(Clock::now() - t0).count());
        }
    }
    const double tapMedian = bench_models::Median(taps), savedMedian = bench_models::Median(saved);
    state.counters["tap_ms"] = tapMedian * 1e3;
    state.counters["saved_ms"] = savedMedian * 1e3;
    state.counters["ratio"] = savedMedian > 0 ? tapMedian / savedMedian : 0;
    state.counters["tap_allocations"] =
        taps.empty() ? 0 : static_cast<double>(allocations) / static_cast<double>(taps.size());
    state.counters["objects"] = most;
    engine::PlayerPrefs::Use(nullptr);
    Engine::Reset();
}

}  // namespace

BENCHMARK(BM_CustomizeTapOnTheLargestModel)->Unit(benchmark::kMillisecond)->Iterations(20);
