// Frame dispatch, scene loading and instancing against their plain baselines.

#include <benchmark/benchmark.h>

#include <fstream>
#include <stdexcept>

#include "bench/BenchDir.h"
#include "platform/engine.h"
#include "platform/engine/Reflection.h"

using namespace engine;

namespace {
class Spinner : public Behaviour {
public:
    float angle = 0;
    float speed = 1;
    Ref<GameObject> target;
    void Update() override { angle += speed; }
};

// The baseline: the same work through a plain vector of virtual calls.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainSpinner : PlainBase {
    float angle = 0;
    float speed = 1;
    void Update() override { angle += speed; }
};
}  // namespace

ENGINE_REFLECT(Spinner, engine::Behaviour) {
    t.Field("angle", &Spinner::angle);
    t.Field("speed", &Spinner::speed);
    t.Field("target", &Spinner::target);
}

// 10,000 behaviours with an Update, 100 under each of 100 parents.
static std::vector<Behaviour*> MakeSpinners() {
    Engine::Reset();
    std::vector<Behaviour*> all;
    for (int i = 0; i < 100; ++i) {
        GameObject* parent = GameObject::Create("P" + std::to_string(i));
        for (int j = 0; j < 100; ++j)
            all.push_back(GameObject::Create("C", parent->transform())->AddComponent<Spinner>());
    }
    Engine::Step();  // starts them
    return all;
}

// One whole frame of the engine: every phase, with Update dispatched in tree order.
static void BM_UpdateDispatch10k(benchmark::State& state) {
    MakeSpinners();
    for (auto _ : state) Engine::Step();
    state.SetItemsProcessed(state.iterations() * 10000);
    Engine::Reset();
}
BENCHMARK(BM_UpdateDispatch10k)->Unit(benchmark::kMicrosecond);

// The baseline: the same behaviours, where they lie in memory, called through a plain vector.
static void BM_PlainVirtualLoop10k(benchmark::State& state) {
    std::vector<Behaviour*> list = MakeSpinners();
    for (auto _ : state) {
        for (Behaviour* b : list) b->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    Engine::Reset();
}
BENCHMARK(BM_PlainVirtualLoop10k)->Unit(benchmark::kMicrosecond);

// For reference: small objects packed by the allocator, as a best case for the hardware.
static void BM_PackedVirtualLoop10k(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> owned;
    std::vector<PlainBase*> list;
    for (int i = 0; i < 10000; ++i) {
        owned.push_back(std::make_unique<PlainSpinner>());
        list.push_back(owned.back().get());
    }
    for (auto _ : state) {
        for (PlainBase* p : list) p->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PackedVirtualLoop10k)->Unit(benchmark::kMicrosecond);

namespace {
// Written afresh into a folder of this run's own.
std::string BigSceneFile(const BenchDir& dir) {
    const std::string path = dir.File("scene-10k.json");
    json objects = json::array();
    for (int i = 0; i < 100; ++i) {
        json children = json::array();
        for (int j = 0; j < 99; ++j)
            children.push_back(
                {{"name", "C" + std::to_string(j)},
                 {"position", {j, 0, i}},
                 {"components",
                  {{{"type", "Spinner"}, {"speed", 2.5}, {"target", "R" + std::to_string(i)}}}}});
        objects.push_back({{"name", "R" + std::to_string(i)}, {"children", children}});
    }
    std::ofstream out(path);
    out << json{{"objects", objects}}.dump();
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}
}  // namespace

static void BM_LoadScene10kObjects(benchmark::State& state) {
    BenchDir dir;
    const std::string file = BigSceneFile(dir);
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Reset();
        state.ResumeTiming();
        SceneManager::LoadSceneFile(file);
        Engine::Step();  // completes the load: parse, build, wake
        benchmark::DoNotOptimize(SceneManager::GetActiveScene());
    }
    Engine::Reset();
}
BENCHMARK(BM_LoadScene10kObjects)->Unit(benchmark::kMillisecond);

static void BM_Instantiate500(benchmark::State& state) {
    Engine::Reset();
    GameObject* root = GameObject::Create("Template");
    for (int i = 0; i < 20; ++i) {
        GameObject* arm = GameObject::Create("Arm", root->transform());
        for (int j = 0; j < 24; ++j) {
            auto* s = GameObject::Create("Leaf", arm->transform())->AddComponent<Spinner>();
            s->target = root;
        }
    }
    // 1 + 20 + 480 = 501 objects.
    for (auto _ : state) {
        GameObject* copy = Instantiate(root);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        Destroy(copy);
        Engine::Step();
        state.ResumeTiming();
    }
    Engine::Reset();
}
BENCHMARK(BM_Instantiate500)->Unit(benchmark::kMicrosecond);

static void BM_EmptyFrame(benchmark::State& state) {
    Engine::Reset();
    for (auto _ : state) Engine::Step();
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);
