// + held on the wheels page at 60 frames a second for the largest shipped model (by objects in
// it), every stage bought: each repeat stores the value and rebuilds the wheel (the width: the
// suspension set up again and the vehicle dressed from the store; the radius: the vehicle built
// again, then 30 frames of lock). Against the page's frames with nothing held, in alternating
// blocks of the same run. `repeat_ms` and `idle_ms` are medians of a frame, `ratio` their
// quotient, `repeat_allocations` the heap allocations of a repeat's frame and
// `held_allocations` those of the held frames between repeats. A radius repeat's new copy starts
// in the frame after it (the engine runs its Start there, which dresses it from the store, and
// removes the old copy at that frame's end): `copy_first_frame_allocations` counts that frame
// apart, and `held_allocations` the frames after it.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/LargestModel.h"
#include "core/Data.h"
#include "core/SaveSystem.h"
#include "garage/OwnedVehicles.h"
#include "garage/SelectedVehicleSpawn.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "workshop/WheelsAndTires.h"

namespace {

using Clock = std::chrono::steady_clock;
using engine::Engine;
using engine::GameObject;

// The page's frame, timed, with its allocations added to `allocations`.
double Frame(long& allocations) {
    const auto t0 = Clock::now();
    bench_alloc::Start();
    Engine::Step();
    allocations += bench_alloc::Stop();
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// state.range(0): the option held, 0 the width, 1 the radius.
void BM_WheelsHeldPlusOnTheLargestModel(benchmark::State& state) {
    const auto store = bench_models::CatalogueWorld();
    const int objects = bench_models::BuyTheLargestModel();
    if (objects == 0) {
        state.SkipWithError("no model");
        return;
    }
    for (int stage = 0; stage < 4; ++stage)
        SaveSystem::OwnedVehicleCustomStageSet(0, "FrontWheels");
    engine::PlayerPrefs::EndFrame();
    Data::current.selectedVehicle = 0;

    // The page as the garage scene has it: its showroom, its slider with the value label.
    GameObject* stage = GameObject::Create("Stage");
    GameObject* spot = GameObject::Create("Spot");
    GameObject* page = GameObject::Create("Wheels");
    page->SetActive(false);
    auto* spawn = page->AddComponent<SelectedVehicleSpawn>();
    spawn->vehiclesParent = stage->transform();
    spawn->spawningPosition = spot->transform();
    spawn->restrictRigidbody = true;
    auto* wheels = page->AddComponent<WheelsAndTires>();
    wheels->SelectedVehicleSpawn = spawn;
    wheels->vehicleParent = stage->transform();
    GameObject* slider = GameObject::Create("Slider", page->transform());
    wheels->slider = slider->AddComponent<engine::Slider>();
    GameObject::Create("Value", slider->transform())->AddComponent<engine::Text>();
    page->SetActive(true);
    Engine::Step();
    if (state.range(0) == 1) {
        wheels->active = 1;
        wheels->SetActive();
    }

    std::vector<double> repeats, idle;
    long repeatAllocations = 0, heldAllocations = 0, idleAllocations = 0, firstAllocations = 0;
    int heldFrames = 0, firstFrames = 0;
    constexpr int kBlock = 120;  // two seconds held, two released
    for (auto _ : state) {
        // From the bottom again, so that every repeat moves the value.
        wheels->slider->SetValue(wheels->slider->minValue());
        wheels->RefreshVehicle(wheels->slider->value(), wheels->slider->wholeNumbers());
        for (int i = 0; i < 40; ++i) Engine::Step();  // a radius lock runs out
        wheels->ClickPressedPlus();
        bool copysFirstFrame = false;
        for (int i = 0; i < kBlock; ++i) {
            const bool due = wheels->hold.holdCounter + 1 >= wheels->hold.threshold &&
                             (wheels->hold.holdCounter + 1) % 5 == 0 && wheels->canClick;
            long allocations = 0;
            const double t = Frame(allocations);
            if (due) {
                repeats.push_back(t);
                repeatAllocations += allocations;
            } else if (copysFirstFrame) {
                firstAllocations += allocations;
                ++firstFrames;
            } else {
                heldAllocations += allocations;
                ++heldFrames;
            }
            copysFirstFrame = due && state.range(0) == 1;
        }
        wheels->ClickPressedReleased();
        for (int i = 0; i < kBlock; ++i) idle.push_back(Frame(idleAllocations));
    }
    const double repeatMedian = bench_models::Median(repeats);
    const double idleMedian = bench_models::Median(idle);
    const auto per = [](long n, size_t count) {
        return count ? static_cast<double>(n) / static_cast<double>(count) : 0.0;
    };
    state.counters["repeat_ms"] = repeatMedian * 1e3;
    state.counters["idle_ms"] = idleMedian * 1e3;
    state.counters["ratio"] = idleMedian > 0 ? repeatMedian / idleMedian : 0;
    state.counters["repeats"] = static_cast<double>(repeats.size());
    state.counters["repeat_allocations"] = per(repeatAllocations, repeats.size());
    state.counters["held_allocations"] = per(heldAllocations, static_cast<size_t>(heldFrames));
    state.counters["copy_first_frame_allocations"] =
        per(firstAllocations, static_cast<size_t>(firstFrames));
    state.counters["idle_allocations"] = per(idleAllocations, idle.size());
    state.counters["objects"] = objects;
    engine::PlayerPrefs::Use(nullptr);
    Data::current.selectedVehicle = -1;
    Engine::Reset();
}

}  // namespace

BENCHMARK(BM_WheelsHeldPlusOnTheLargestModel)
    ->ArgName("radius")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
