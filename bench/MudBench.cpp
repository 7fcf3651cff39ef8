// A content Pickup crawling through the mud of Terrain1 at walking pace: the game frame with its
// TerrainDeformation denting the mud under the four wheels, against the same frame with it
// switched off, in alternating blocks of frames in one process so that the machine's noise falls
// on both; and the heap allocations of a denting frame, ours and Bullet's (its own allocator,
// which would show a collider built again).

#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCount.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "platform/vehicle_physics.h"
#include "vehicle/TerrainDeformation.h"

using namespace engine;

namespace {

constexpr int kMudBlock = 20;
constexpr int kMudBlocks = 100;

std::atomic<bool> gCountBullet{false};
std::atomic<long> gBulletAllocations{0};
void* BulletAllocate(size_t n) {
    if (gCountBullet.load(std::memory_order_relaxed)) gBulletAllocations.fetch_add(1);
    return std::malloc(n);
}
void BulletFree(void* p) {
    std::free(p);
}

struct MudWorld {
    std::unique_ptr<PreferencesStore> store;
    VehicleController* vc = nullptr;
    TerrainDeformation* deformation = nullptr;

    MudWorld() {
        // Blocks Bullet made before stay malloc's, which BulletFree frees the same way.
        btAlignedAllocSetCustom(BulletAllocate, BulletFree);
        Engine::Reset();
        Engine::SetContentRoot(std::string(OFFROAD_SOURCE_DIR) + "/content");
        Engine::SetClock(std::make_unique<VirtualClock>(Time::kFixedDeltaTime));
        store = PreferencesStore::OpenInMemory();
        PlayerPrefs::Use(store.get());
        SceneManager::LoadScene("Terrain1");
        Engine::Step();
        Instantiate(Resources::LoadPrefab("Vehicles/VehicleScene"));
        GameObject* root = Instantiate(Resources::LoadPrefab("MainVehicles/Pickup"),
                                       Vector3{0.0f, 0.6f, 28.0f}, Quaternion::identity());
        vc = root->GetComponent<VehicleController>();
        deformation = root->AddComponent<TerrainDeformation>();
        Engine::Steps(150);
    }
    ~MudWorld() {
        Engine::Reset();
        btAlignedAllocSetCustom(nullptr, nullptr);
        Engine::SetClock(std::make_unique<VirtualClock>());
        PlayerPrefs::Use(nullptr);
    }
    // Walking pace, kept inside the mud: back to its start when it reaches the far end, 2 m to
    // the side each time, so that it keeps meeting mud it has not dented yet.
    void Crawl() {
        vc->input.vertical = vc->speed() < 2.0f ? 0.6f : 0.0f;
        Transform* t = vc->transform();
        if (t->position().z > 46.0f) {
            lap = (lap + 1) % 9;
            t->SetPosition({-8.0f + 2.0f * static_cast<float>(lap), t->position().y, 28.0f});
        }
    }
    int lap = 4;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_MudFrameDenting(benchmark::State& state) {
    MudWorld world;
    using Clock = std::chrono::steady_clock;
    std::vector<double> on, off;
    long allocations = 0;
    bool denting = true;
    for (auto _ : state) {
        double block = 0;
        for (int pass = 0; pass < 2; ++pass, denting = !denting) {
            world.deformation->SetEnabled(denting);
            for (int f = 0; f < kMudBlock; ++f) {
                world.Crawl();
                if (denting) {
                    bench_alloc::Start();
                    gCountBullet.store(true);
                }
                const auto t0 = Clock::now();
                Engine::Step();
                const auto t1 = Clock::now();
                if (denting) {
                    gCountBullet.store(false);
                    allocations += bench_alloc::Stop();
                }
                const double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
                (denting ? on : off).push_back(us);
                if (denting) block += us;
            }
        }
        denting = !denting;  // the other one first in the next block
        state.SetIterationTime(block * 1e-6 / kMudBlock);
    }
    state.counters["denting_med_us"] = Median(on);
    state.counters["plain_med_us"] = Median(off);
    state.counters["ratio_med"] = Median(on) / Median(off);
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(on.size());
    state.counters["bullet_allocs_per_frame"] =
        static_cast<double>(gBulletAllocations.load()) / static_cast<double>(on.size());
    // That the wheels did dent: the lowest point of the mud, in metres below its surface.
    float lowest = 0.0f;
    GameObject* mud = SceneManager::GetSceneByName("Terrain1")->Find("Mud Area");
    for (int i = 0; i < mud->transform()->childCount(); ++i) {
        const auto& data =
            mud->transform()->GetChild(i)->GetComponent<TerrainCollider>()->terrainData;
        for (float h : data->heights)
            lowest = std::min(lowest, (h - data->heights[0]) * data->size.y);
    }
    state.counters["mud_dent_m"] = -lowest;
}
BENCHMARK(BM_MudFrameDenting)
    ->UseManualTime()
    ->Iterations(kMudBlocks)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
