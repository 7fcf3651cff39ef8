// The whole game frame: content vehicles built from stored slots as the game builds them, every
// game component on, driven with throttle and steering on the 257 x 257 height field, one engine
// frame with one physics step; against a bare Bullet world of ray-cast vehicles with the same
// masses, wheels and terrain. The two run in the same process, in alternating blocks of frames,
// so that the machine's noise falls on both. Every frame is timed on its own: the counters give
// the median and 99th percentile of each, their ratios, and the heap allocations of a game frame.
// The models carry their mud and water (MudWater), so its per-frame reading of the wheels' ground,
// all dry here, is part of the game frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "bench/BareBulletWorld.h"
#include "bench/BenchTerrain.h"
#include "bench/BenchWorlds.h"
#include "core/DefaultData.h"
#include "core/GamePlayData.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "driving/VehicleSpawner.h"
#include "garage/OwnedVehicles.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"
#include "platform/vehicle_physics/DrivingScene.h"
#include "vehicle/Suspension.h"

using namespace engine;
using namespace bench_terrain;
using namespace bench_worlds;

// ---------------- the allocation hook ----------------

namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

void* Allocate(std::size_t n, std::size_t align = 0) {
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (n == 0) n = 1;
    void* p = nullptr;
    if (align > alignof(std::max_align_t)) {
        if (posix_memalign(&p, align, n) != 0) p = nullptr;
    } else {
        p = std::malloc(n);
    }
    return p;
}
}  // namespace

void bench_alloc::Start() {
    gAllocations.store(0);
    gCounting.store(true);
}
long bench_alloc::Stop() {
    gCounting.store(false);
    return gAllocations.load();
}

// The replacements pair malloc with free themselves; g++ sees only the names.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = Allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = Allocate(n, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = Allocate(n, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr float kSpeed = 10.0f;      // m/s
constexpr float kKindsSpeed = 6.0f;  // m/s that every kind holds on this circle
constexpr float kSteer = 0.3f;       // of full steering
constexpr float kDriveSpeed = 5.0f;  // m/s: through the mud (held to 4.4 there) and on
constexpr int kBlock = 20;           // frames of one world before the other's
constexpr int kBlocks = 200;

// 40 m apart: the circles they drive never meet.
float StartX(int i) {
    return -80.0f + 40.0f * static_cast<float>(i);
}

// What a bought vehicle has stored in its slot: the stock axles and wheel sizes.
void StoreStock(int slot, const Suspension& s) {
    SaveSystem::OwnedVehicleSetCustomization(slot, "FrontAxle", 0);
    SaveSystem::OwnedVehicleSetCustomization(slot, "RearAxle", 0);
    SaveSystem::OwnedVehicleSetCustomization(slot, "FrontWheelsWidth", s.front.wheelWidthDefault);
    SaveSystem::OwnedVehicleSetCustomization(slot, "RearWheelsWidth", s.rear.wheelWidthDefault);
    SaveSystem::OwnedVehicleSetCustomization(slot, "FrontWheelsRadius", s.front.wheelRadiusDefault);
    SaveSystem::OwnedVehicleSetCustomization(slot, "RearWheelsRadius", s.rear.wheelRadiusDefault);
    SaveSystem::OwnedVehicleSetCustomization(slot, "FrontRimsSize", s.front.rimSizeDefault);
    SaveSystem::OwnedVehicleSetCustomization(slot, "RearRimsSize", s.rear.rimSizeDefault);
}

struct GameWorld : BenchWorld {
    explicit GameWorld(const std::vector<std::string>& models) {
        const std::shared_ptr<TerrainData> data = CreateTerrain();
        Instantiate(Resources::LoadPrefab("Vehicles/VehicleScene"));

        for (size_t i = 0; i < models.size(); ++i) {
            const int slot = static_cast<int>(i);
            GameObject* model = Resources::LoadPrefab("MainVehicles/" + models[i]);
            StoreStock(slot, *model->GetComponent<Suspension>());
            GameObject* root = Instantiate(model);
            root->name = Helper::SavedIndexName(root->name, slot);
            const float x = StartX(slot);
            root->transform()->SetPosition({x, GroundAt(data->heights, x, 0) + 1.0f, 0});
            vehicles.push_back(root->GetComponent<VehicleController>());
        }
        Engine::Steps(150);  // set up and settled
    }

    void Drive(float speed) {
        for (VehicleController* vc : vehicles) {
            vc->input.vertical = vc->forwardSpeed() < speed ? 1.0f : 0.0f;
            vc->input.steering = kSteer;
        }
    }

    BareVehicle Bare(size_t i) const {
        const float x = StartX(static_cast<int>(i));
        return BareOf(*vehicles[i], btVector3(x, GroundAt(Heights(), x, 0) + 1.0f, 0));
    }
};

double Percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1))];
}

// Frames of `game` (Drive(speed) before each) against frames of `bare`, in alternating blocks,
// with the counters of both.
template <class World>
void FrameAgainstBullet(benchmark::State& state, World& game, BareBulletWorld& bare, float speed,
                        float steer) {
    for (int i = 0; i < 100; ++i) {  // both under way
        game.Drive(speed);
        Engine::Step();
        bare.Step(speed, steer);
    }

    using Clock = std::chrono::steady_clock;
    std::vector<double> gameUs, bareUs;
    gameUs.reserve(static_cast<size_t>(kBlock) * kBlocks);
    bareUs.reserve(static_cast<size_t>(kBlock) * kBlocks);
    long allocations = 0, allocatingFrames = 0;
    bool gameFirst = true;
    const auto runGame = [&] {
        for (int f = 0; f < kBlock; ++f) {
            game.Drive(speed);
            gAllocations.store(0);
            gCounting.store(true);
            const auto t0 = Clock::now();
            Engine::Step();
            const auto t1 = Clock::now();
            gCounting.store(false);
            allocations += gAllocations.load();
            allocatingFrames += gAllocations.load() > 0;
            gameUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
    };
    const auto runBare = [&] {
        for (int f = 0; f < kBlock; ++f) {
            const auto t0 = Clock::now();
            bare.Step(speed, steer);
            const auto t1 = Clock::now();
            bareUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        }
    };
    for (auto _ : state) {
        const size_t before = gameUs.size();
        if (gameFirst) {
            runGame();
            runBare();
        } else {
            runBare();
            runGame();
        }
        gameFirst = !gameFirst;
        double block = 0;
        for (size_t i = before; i < gameUs.size(); ++i) block += gameUs[i];
        state.SetIterationTime(block * 1e-6 / kBlock);
    }
    const double gameMedian = Percentile(gameUs, 0.5), bareMedian = Percentile(bareUs, 0.5);
    const double gameP99 = Percentile(gameUs, 0.99), bareP99 = Percentile(bareUs, 0.99);
    state.counters["game_med_us"] = gameMedian;
    state.counters["game_p99_us"] = gameP99;
    state.counters["bullet_med_us"] = bareMedian;
    state.counters["bullet_p99_us"] = bareP99;
    state.counters["ratio_med"] = gameMedian / bareMedian;
    // What the game adds to what bare Bullet costs for the same vehicles.
    state.counters["beyond_bullet"] = 1.0 - bareMedian / gameMedian;
    state.counters["ratio_p99"] = gameP99 / bareP99;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(gameUs.size());
    // In a drive, the frames where a vehicle turns dirty or clean (copies of its materials the
    // first time, the event's log line, the store's write); every other frame allocates nothing.
    state.counters["allocating_frames"] = static_cast<double>(allocatingFrames);
    // Like for like: every vehicle of both worlds at the speed, on its wheels.
    float sum = 0, slowest = INFINITY;
    int wheels = 0, grounded = 0;
    for (VehicleController* vc : game.vehicles) {
        sum += vc->forwardSpeed();
        slowest = std::min(slowest, vc->forwardSpeed());
        for (const auto& w : vc->wheels) {
            ++wheels;
            grounded += w && w->isGrounded();
        }
    }
    state.counters["game_speed"] = sum / static_cast<float>(game.vehicles.size());
    state.counters["game_speed_min"] = slowest;
    state.counters["game_grounded"] = static_cast<double>(grounded) / wheels;
    state.counters["bullet_speed"] = bare.meanSpeed();
    state.counters["bullet_speed_min"] = bare.minSpeed();
    state.counters["bullet_grounded"] = bare.groundedShare();
}

void GameFrameAgainstBullet(benchmark::State& state, const std::vector<std::string>& models,
                            float speed) {
    GameWorld game(models);
    BareBulletWorld bare;
    for (size_t i = 0; i < models.size(); ++i) bare.Add(game.Bare(i));
    FrameAgainstBullet(state, game, bare, speed, kSteer);
}

void DriveFrameAgainstBullet(benchmark::State& state, int count) {
    DriveWorld drive(count);
    if (drive.vehicles.size() != static_cast<size_t>(count) || !drive.terrain) {
        state.SkipWithError("the drive did not start");
        return;
    }
    auto bare = drive.Bare();
    FrameAgainstBullet(state, drive, *bare, kDriveSpeed, 0.0f);
    float nearest = INFINITY;  // how far the slowest got along the drive
    for (const VehicleController* vc : drive.vehicles)
        nearest = std::min(nearest, vc->transform()->position().z);
    state.counters["game_z_min"] = nearest;
}

void BM_GameFrameOnePickup(benchmark::State& state) {
    GameFrameAgainstBullet(state, {"Pickup"}, kSpeed);
}
void BM_GameFrameFivePickups(benchmark::State& state) {
    GameFrameAgainstBullet(state, {"Pickup", "Pickup", "Pickup", "Pickup", "Pickup"}, kSpeed);
}
// At 10 m/s on this circle the side-by-side and the crawler roll over and the quad spins out.
void BM_GameFrameFiveKinds(benchmark::State& state) {
    GameFrameAgainstBullet(state, {"Pickup", "Quad", "SideBySide", "RockCrawler", "MuscleCar"},
                           kKindsSpeed);
}

void BM_DriveFrameOnePickup(benchmark::State& state) {
    DriveFrameAgainstBullet(state, 1);
}
void BM_DriveFrameFivePickups(benchmark::State& state) {
    DriveFrameAgainstBullet(state, 5);
}
// The cost of a vehicle at 40 against its cost at 5 shows whether the frame grows linearly.
void BM_DriveFrameFortyPickups(benchmark::State& state) {
    DriveFrameAgainstBullet(state, 40);
}

}  // namespace

BENCHMARK(BM_DriveFrameOnePickup)
    ->Iterations(kBlocks)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DriveFrameFivePickups)
    ->Iterations(kBlocks)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DriveFrameFortyPickups)
    ->Iterations(kBlocks)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameOnePickup)
    ->Iterations(kBlocks)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameFivePickups)
    ->Iterations(kBlocks)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameFiveKinds)
    ->Iterations(kBlocks)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
