// The garage row of 10 owned vehicles, from the store to the first frame shown (the owned list
// read back, the shown models loaded and copied and built by their builder and suspension in
// that frame), against loading the same 10 models without building anything. Each iteration runs
// both on a fresh world with nothing loaded, in turns; `ratio` is the row's time over the loads'.
//
// The row opened on 60 purchases of every model against the row opened on one purchase, each on a
// fresh world, in turns: the opening frame of each (`ratio`), and the frames after it that build
// the rest out of sight (`later_max_ms`, the longest of them).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/Purchases.h"
#include "core/Data.h"
#include "core/DefaultData.h"
#include "core/SaveSystem.h"
#include "garage/MoveGarageCamera.h"
#include "garage/OwnedVehicles.h"
#include "garage/OwnedVehiclesController.h"
#include "garage/Swivelview.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "vehicle/VehicleObjects.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Engine;
using engine::GameObject;

const std::string kContent = std::string(OFFROAD_SOURCE_DIR) + "/content";
constexpr int kRowSize = 10;
// Every kind with its models loaded from "MainVehicles/", by catalogue index.
const std::vector<std::pair<VehicleType, int>> kCatalogue = {
    {VehicleType::Truck, 0},    {VehicleType::Truck, 1},   {VehicleType::ATV, 0},
    {VehicleType::SxS, 0},      {VehicleType::Crawler, 0}, {VehicleType::Muscle, 0},
    {VehicleType::SemiTruck, 0}};

// A world with nothing loaded but the catalogue.
void FreshWorld() {
    Engine::Reset();
    engine::Resources::UnloadAll();
    engine::Instantiate(engine::Resources::LoadPrefab("Vehicles/VehicleScene"));
    Engine::Step();
}

// Ten purchases made the way the dealership makes them.
void Buy() {
    FreshWorld();
    for (int slot = 0; slot < kRowSize; ++slot) {
        const auto [type, index] = kCatalogue[slot % kCatalogue.size()];
        GameObject* shown = engine::Instantiate(OwnedVehicles::GetPrefabByType(type, index));
        OwnedVehicles::BuyVehicle(index, type, shown->name, shown->GetComponent<DefaultData>(),
                                  shown->transform());
        engine::Destroy(shown);
    }
    engine::PlayerPrefs::EndFrame();
}

// The row's page, closed.
GameObject* RowPage() {
    GameObject* camera = GameObject::Create("Camera");
    auto* orbit = camera->AddComponent<Swivelview>();
    auto* glide = camera->AddComponent<MoveGarageCamera>();
    glide->mainCamera = camera->transform();
    GameObject* page = GameObject::Create("Row");
    page->SetActive(false);
    auto* row = page->AddComponent<OwnedVehiclesController>();
    row->Swivelview = orbit;
    row->MoveGarageCamera = glide;
    row->vehiclesParent = GameObject::Create("Vehicles")->transform();
    row->spawningPosition = GameObject::Create("Spawn")->transform();
    glide->OwnedVehiclesController = row;
    return page;
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void BM_GarageRowAgainstLoadingTheModels(benchmark::State& state) {
    auto store = engine::PreferencesStore::OpenInMemory();
    engine::PlayerPrefs::Use(store.get());
    auto sink = engine::Debug::SetSink([](engine::LogLevel, const std::string&) {});
    Engine::SetContentRoot(kContent);
    Buy();
    double rowTime = 0.0, loadTime = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshWorld();
        GameObject* page = RowPage();
        Data::current.selectedVehicle = -1;
        state.ResumeTiming();
        auto start = Clock::now();
        page->SetActive(true);
        Engine::Step();
        rowTime += Seconds(start);
        state.PauseTiming();
        if (page->GetComponent<OwnedVehiclesController>()->vehiclesParent->childCount() != kRowSize)
            state.SkipWithError("the row is not whole");

        FreshWorld();
        state.ResumeTiming();
        start = Clock::now();
        for (int slot = 0; slot < kRowSize; ++slot) {
            const auto [type, index] = kCatalogue[slot % kCatalogue.size()];
            benchmark::DoNotOptimize(OwnedVehicles::GetPrefabByType(type, index));
        }
        loadTime += Seconds(start);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["row_ms"] = rowTime / n * 1e3;
    state.counters["load_ms"] = loadTime / n * 1e3;
    state.counters["ratio"] = loadTime > 0 ? rowTime / loadTime : 0;
    Engine::Reset();
    engine::Resources::UnloadAll();
    engine::Debug::SetSink(sink);
    engine::PlayerPrefs::Use(nullptr);
}

void BM_GarageRowOfSixtyAgainstOne(benchmark::State& state) {
    auto sink = engine::Debug::SetSink([](engine::LogLevel, const std::string&) {});
    Engine::SetContentRoot(kContent);
    auto one = engine::PreferencesStore::OpenInMemory();
    auto sixty = engine::PreferencesStore::OpenInMemory();
    int models = 0;
    for (auto* store : {one.get(), sixty.get()}) {
        engine::PlayerPrefs::Use(store);
        FreshWorld();
        models = bench_purchases::BuyEveryModel(store == one.get() ? 1 : 60);
    }
    double oneTime = 0.0, sixtyTime = 0.0, laterMax = 0.0;
    // The opening frame of the row on `store`; with `rest`, the frames that build the rest.
    auto open = [&](engine::PreferencesStore* store, bool rest) {
        engine::PlayerPrefs::Use(store);
        FreshWorld();
        GameObject* page = RowPage();
        Data::current.selectedVehicle = -1;
        auto start = Clock::now();
        page->SetActive(true);
        Engine::Step();
        const double first = Seconds(start);
        for (int frame = 0; rest && frame < 70; ++frame) {
            start = Clock::now();
            Engine::Step();
            laterMax = std::max(laterMax, Seconds(start));
        }
        return first;
    };
    for (auto _ : state) {
        oneTime += open(one.get(), false);
        sixtyTime += open(sixty.get(), true);
        if (OwnedVehiclesController::instance->vehiclesParent->childCount() != 60)
            state.SkipWithError("the row is not whole");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["one_ms"] = oneTime / n * 1e3;
    state.counters["sixty_ms"] = sixtyTime / n * 1e3;
    state.counters["ratio"] = oneTime > 0 ? sixtyTime / oneTime : 0;
    state.counters["later_max_ms"] = laterMax * 1e3;
    state.counters["models"] = models;
    Engine::Reset();
    engine::Resources::UnloadAll();
    engine::Debug::SetSink(sink);
    engine::PlayerPrefs::Use(nullptr);
}

}  // namespace

BENCHMARK(BM_GarageRowOfSixtyAgainstOne)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_GarageRowAgainstLoadingTheModels)->Unit(benchmark::kMillisecond)->Iterations(20);
