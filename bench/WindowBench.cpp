// One drawn frame of the window at 1280 x 720: the Pickup scene, the garage's main menu and a drive
// (the player's Pickup on the first terrain, by day, with the drive's interface), each after its
// scene has loaded and settled. Times Render alone (the engine frame is not part of
// it): milliseconds a frame, the share spent submitting draws (the rest is waiting for the
// renderer, glFinish) and heap allocations a frame. Needs a display (Xvfb with Mesa's software
// renderer in CI).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/AllocationCount.h"
#include "bench/DriveSetup.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "platform/render.h"

namespace {

// Before the scene loads: what it needs in the store and the game's state.
using Prepare = void (*)();

void DrawnFrame(benchmark::State& state, const char* scene, int settleFrames,
                Prepare prepare = nullptr) {
    using namespace engine;
    if (!render::WindowFrontEnd::DisplayAvailable()) {
        state.SkipWithError("no display");
        return;
    }
    Engine::Reset();
    Engine::SetContentRoot(std::string(OFFROAD_SOURCE_DIR) + "/content");
    auto store = PreferencesStore::OpenInMemory();
    PlayerPrefs::Use(store.get());
    Engine::SetClock(std::make_unique<VirtualClock>(1.0 / 60.0));
    render::WindowOptions options;
    options.hidden = true;
    options.screenshot = "none.png";  // no audio, no waiting for the display's rate
    render::WindowFrontEnd window(options);
    if (std::string error; !window.Open(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (prepare) prepare();
    SceneManager::LoadScene(scene);
    Engine::Steps(settleFrames);
    // The first frames upload meshes and texts; later ones reuse them.
    for (int i = 0; i < 3; ++i) window.Render();
    double submit = 0, total = 0;
    long allocations = 0;
    for (auto _ : state) {
        bench_alloc::Start();
        window.Render();
        allocations += bench_alloc::Stop();
        submit += window.submitMs();
        total += window.submitMs() + window.finishMs();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["ms_per_frame"] = total / frames;
    state.counters["submit_share"] = total > 0 ? submit / total : 0;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    Engine::Reset();
    Resources::UnloadAll();
    PlayerPrefs::Use(nullptr);
}

void BM_DrawPickup(benchmark::State& state) {
    DrawnFrame(state, "Pickup", 5);
}
void BM_DrawMainMenu(benchmark::State& state) {
    // The splash hands over to the garage after 20 frames; the welcome dialog is not up yet.
    DrawnFrame(state, "Splash", 25);
}

void BM_DrawDrive(benchmark::State& state) {
    // A Pickup bought as the dealership buys it, driven on the first world by day; the spawner
    // has placed it and the loading screen has gone after the settling frames.
    DrawnFrame(state, "Game", 150, [] { bench_drive::BuyPickupsAndChooseTheFirstWorld(1); });
}

}  // namespace

BENCHMARK(BM_DrawDrive)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DrawPickup)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DrawMainMenu)->Unit(benchmark::kMillisecond)->MinTime(1.0);
