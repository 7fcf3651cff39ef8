// One drawn frame of the window at 1280 x 720: the Pickup scene, the garage's main menu and a drive
// (the player's Pickup on the first terrain, by day, with the drive's interface), each after its
// scene has loaded and settled. Times Render alone (the engine frame is not part of
// it): milliseconds a frame, the share spent submitting draws (the rest is waiting for the
// renderer, glFinish) and heap allocations a frame. Needs a display (Xvfb with Mesa's software
// renderer in CI).
//
// The drawn drive against the drawn main menu, with its row, of the same run: blocks of garage
// frames and of drive frames (one and five Pickups through the mud, the follow camera) in turns,
// each drawn frame timed alone; the drive's first drawn frame against its steady ones, and the
// process's resident memory in the drive against the garage's.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/BenchWorlds.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "platform/render.h"
#include "platform/render/SceneRenderer.h"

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

// The process's resident memory, in megabytes.
double ResidentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds of one drawn frame.
double TimedRender(render::WindowFrontEnd& window) {
    window.Render();
    return window.submitMs() + window.finishMs();
}

void DrawnDriveAgainstGarage(benchmark::State& state, int count) {
    using namespace engine;
    if (!render::WindowFrontEnd::DisplayAvailable()) {
        state.SkipWithError("no display");
        return;
    }
    constexpr int kGarageFrames = 40, kDriveFrames = 120, kRounds = 2;
    bench_worlds::DriveWorld drive;
    auto sink = Debug::SetSink([](LogLevel, const std::string&) {});
    render::WindowOptions options;
    options.hidden = true;
    options.screenshot = "none.png";
    render::WindowFrontEnd window(options);
    if (std::string error; !window.Open(error)) {
        state.SkipWithError(error.c_str());
        Debug::SetSink(sink);
        return;
    }
    Instantiate(Resources::LoadPrefab("Vehicles/VehicleScene"));
    bench_worlds::DriveWorld::Buy(count);
    std::vector<double> garageMs, driveMs;
    double firstMs = 0, garageMb = 0, driveMb = 0, triangles = 0, calls = 0;
    long allocations = 0;
    bool started = true;
    for (auto _ : state) {
        for (int round = 0; round < kRounds && started; ++round) {
            // The main menu, its row on the newest owned vehicle.
            SceneManager::LoadScene("Splash");
            Engine::Steps(25 + 70);
            for (int i = 0; i < 3; ++i) window.Render();
            for (int f = 0; f < kGarageFrames; ++f) {
                Engine::Step();
                garageMs.push_back(TimedRender(window));
            }
            if (round == 0) garageMb = ResidentMb();

            started = drive.Load(count);
            if (!started) break;
            const double first = TimedRender(window);
            if (round == 0) firstMs = first;
            for (int f = 0; f < kDriveFrames; ++f) {
                drive.Drive(5.0f);
                Engine::Step();
                bench_alloc::Start();
                driveMs.push_back(TimedRender(window));
                const long allocated = bench_alloc::Stop();
                // Past the first frames of the drive, nothing is allocated to draw.
                if (f >= 10) allocations += allocated;
                triangles += static_cast<double>(window.sceneRenderer().triangles());
                calls += window.sceneRenderer().drawCalls();
            }
            if (round == 0) driveMb = ResidentMb();
        }
        double total = 0;
        for (double ms : driveMs) total += ms;
        state.SetIterationTime(total * 1e-3 / std::max<size_t>(driveMs.size(), 1));
    }
    if (!started) state.SkipWithError("the drive did not start");
    const double frames = static_cast<double>(std::max<size_t>(driveMs.size(), 1));
    const double garage = Median(garageMs), steady = Median(driveMs);
    state.counters["garage_ms"] = garage;
    state.counters["drive_ms"] = steady;
    state.counters["ratio_garage"] = garage > 0 ? steady / garage : 0;
    state.counters["first_ms"] = firstMs;
    state.counters["ratio_first"] = steady > 0 ? firstMs / steady : 0;
    state.counters["garage_mb"] = garageMb;
    state.counters["drive_mb"] = driveMb;
    state.counters["ratio_mb"] = garageMb > 0 ? driveMb / garageMb : 0;
    state.counters["triangles"] = triangles / frames;
    state.counters["draw_calls"] = calls / frames;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(kRounds * (kDriveFrames - 10));
    Debug::SetSink(sink);
    Resources::UnloadAll();
}

void BM_DrawDriveOnePickup(benchmark::State& state) {
    DrawnDriveAgainstGarage(state, 1);
}
void BM_DrawDriveFivePickups(benchmark::State& state) {
    DrawnDriveAgainstGarage(state, 5);
}

}  // namespace

BENCHMARK(BM_DrawDriveOnePickup)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawDriveFivePickups)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPickup)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DrawMainMenu)->Unit(benchmark::kMillisecond)->MinTime(1.0);
