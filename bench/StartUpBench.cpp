// Start-up: from process start to the garage main menu shown, headless, on a fresh store and on
// the store of an old player, against the bare process (the splash only) as the baseline. The
// in-process runs split the same start into the frames that load a scene (reading, building and
// waking its objects, and the frame's store commit) and the rest; `load_share` is the loading
// frames' share of the start's wall time, `load_share_cpu` of its CPU time (the store's waits for
// the disk left out).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchDir.h"
#include "bench/Purchases.h"
#include "core/SaveSystem.h"
#include "core/VehicleType.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// This process's CPU time in seconds: the store's waits for the disk do not count.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

namespace {

const std::string kContent = std::string(OFFROAD_SOURCE_DIR) + "/content";
// The splash loads the garage on its 21st frame; the garage shows its main menu in the next.
// The game runs one frame before the script starts.
constexpr int kFramesToMainMenu = 21;

// The store of a player who has played for long: 60 vehicles bought of every model, with their
// looks, upgrades and owned markers, every world and level open.
void WriteOldPlayerStore(const fs::path& file) {
    auto store = engine::PreferencesStore::OpenFile(file.string());
    engine::PlayerPrefs::Use(store.get());
    auto sink = engine::Debug::SetSink([](engine::LogLevel, const std::string&) {});
    SaveSystem::SetFirstRun();
    for (int run = 0; run < 40; ++run) SaveSystem::SetNumberOfRuns();
    SaveSystem::SetFirstStartDialogShown();
    SaveSystem::AddMoney(2500000, true);
    SaveSystem::AddGold(4000, true);
    SaveSystem::AddXP(90000, true);
    SaveSystem::SetUsername("user4711");
    for (int world = 0; world < 5; ++world) {
        SaveSystem::UnlockWorld(world);
        for (int level = 0; level < 50; ++level) SaveSystem::SetLevelUnlocked(level, world);
    }
    // 60 real purchases, going round every model.
    engine::Engine::Reset();
    engine::Engine::SetContentRoot(kContent);
    engine::Instantiate(engine::Resources::LoadPrefab("Vehicles/VehicleScene"));
    engine::Engine::Step();
    bench_purchases::BuyEveryModel(60);
    engine::Engine::Reset();
    engine::Resources::UnloadAll();
    for (int slot = 0; slot < 60; ++slot) {
        SaveSystem::OwnedVehicleSetBodyColor(slot, "#A03020");
        SaveSystem::OwnedVehicleSetWindowsTint(slot, 0.4f);
        SaveSystem::OwnedVehicleSetWrapColor(slot, "#FFFFFF");
        for (const char* s : {"TileX", "TileY", "OffsetX", "OffsetY"})
            SaveSystem::OwnedVehicleSetWrapSettings(slot, s, 0.5f);
        SaveSystem::OwnedVehicleCustomLightsColorSet(slot, "#FFF6E0");
        SaveSystem::OwnedVehicleMetallicSet(slot);
        for (int mod = 0; mod < 12; ++mod) {
            const std::string category = "Mod" + std::to_string(mod);
            SaveSystem::OwnedVehicleSetCustomization(slot, category, mod % 3);
            SaveSystem::OwnedVehicleSetModPartColor(slot, category, mod % 3, "#202020");
        }
        for (int option = 0; option < 6; ++option)
            for (int stage = 0; stage < 4; ++stage)
                SaveSystem::OwnedVehiclePowerStageSet(slot, option);
        SaveSystem::OwnedVehicleDieselSet(slot);
        SaveSystem::SetTrailer(slot, slot % 3);
        SaveSystem::SetVehicleDirty(slot, slot % 2);
    }
    engine::PlayerPrefs::EndFrame();
    engine::PlayerPrefs::Use(nullptr);
    engine::Debug::SetSink(sink);
}

// Runs the game to the end of `script` against `prefs`; the wall time in seconds, or a negative
// number when it did not exit with 0. `out` receives its standard output.
double RunOffroad(const fs::path& script, const fs::path& prefs, const fs::path& out,
                  const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {OFFROAD_BINARY,  "--content", kContent,      "--script",
                                     script.string(), "--prefs",   prefs.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = Clock::now();
    const int rc = posix_spawn(&pid, OFFROAD_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// state.range(0): 0 a fresh store, 1 an old player's. Each run starts from a copy of it.
void BM_ProcessStartToMainMenu(benchmark::State& state) {
    BenchDir dir;
    const bool old = state.range(0) == 1;
    const fs::path original = dir / "original.sqlite", prefs = dir / "prefs.sqlite";
    const fs::path script = dir / "start.txt", check = dir / "check.txt", out = dir / "out";
    if (old) WriteOldPlayerStore(original);
    std::ofstream(script) << "frames " << kFramesToMainMenu << "\n";
    std::ofstream(check) << "frames " << kFramesToMainMenu << "\nshow\n";
    auto fresh = [&] {
        fs::remove(prefs);
        if (old) fs::copy_file(original, prefs);
    };
    fresh();
    if (RunOffroad(check, prefs, out) < 0 ||
        ReadAll(out).find("Canvas/Pages/MainMenu/Settings") == std::string::npos) {
        state.SkipWithError("the script does not reach the garage main menu");
        return;
    }
    for (auto _ : state) {
        fresh();
        const double seconds = RunOffroad(script, prefs, out);
        if (seconds < 0) {
            state.SkipWithError("offroad failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.SetLabel(old ? "old player" : "fresh store");
}
BENCHMARK(BM_ProcessStartToMainMenu)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The baseline: the same process showing the splash for one frame and leaving.
void BM_ProcessStartBaseline(benchmark::State& state) {
    BenchDir dir;
    const fs::path script = dir / "empty.txt", prefs = dir / "prefs.sqlite", out = dir / "out";
    std::ofstream(script) << "\n";
    for (auto _ : state) {
        fs::remove(prefs);
        const double seconds = RunOffroad(script, prefs, out, {"--scene", "Splash"});
        if (seconds < 0) {
            state.SkipWithError("offroad failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ProcessStartBaseline)->UseManualTime()->Unit(benchmark::kMillisecond);

// In one process: a reset engine, the store opened, the splash loaded and frames run until the
// garage's main menu is shown; frames in which a scene finished loading count as loading.
void BM_StartInProcess(benchmark::State& state) {
    BenchDir dir;
    const bool old = state.range(0) == 1;
    const fs::path original = dir / "original.sqlite", prefs = dir / "prefs.sqlite";
    if (old) WriteOldPlayerStore(original);
    engine::Engine::SetContentRoot(kContent);
    double loading = 0, total = 0, loadingCpu = 0, totalCpu = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Engine::Reset();
        fs::remove(prefs);
        if (old) fs::copy_file(original, prefs);
        state.ResumeTiming();
        const auto start = Clock::now();
        const double startCpu = CpuSeconds();
        auto store = engine::PreferencesStore::OpenFile(prefs.string());
        engine::PlayerPrefs::Use(store.get());
        engine::SceneManager::LoadScene("Splash");
        engine::GameObject* menu = nullptr;
        for (int frame = 0; frame < 100 && !menu; ++frame) {
            const int scenesBefore = engine::SceneManager::sceneCount();
            const engine::Scene* before = engine::SceneManager::GetActiveScene();
            const auto stepStart = Clock::now();
            const double stepStartCpu = CpuSeconds();
            engine::Engine::Step();
            if (engine::SceneManager::GetActiveScene() != before ||
                engine::SceneManager::sceneCount() != scenesBefore) {
                loading += std::chrono::duration<double>(Clock::now() - stepStart).count();
                loadingCpu += CpuSeconds() - stepStartCpu;
            }
            if (engine::Scene* garage = engine::SceneManager::GetSceneByName("Garage"))
                if (engine::GameObject* m = garage->Find("Canvas/Pages/MainMenu");
                    m && m->activeInHierarchy())
                    menu = m;
        }
        total += std::chrono::duration<double>(Clock::now() - start).count();
        totalCpu += CpuSeconds() - startCpu;
        state.PauseTiming();
        if (!menu) {
            state.SkipWithError("the garage main menu was not shown");
            break;
        }
        engine::Engine::Reset();
        engine::PlayerPrefs::Use(nullptr);
        store.reset();
        state.ResumeTiming();
    }
    state.counters["load_share"] = total > 0 ? loading / total : 0;
    state.counters["load_share_cpu"] = totalCpu > 0 ? loadingCpu / totalCpu : 0;
    state.SetLabel(old ? "old player" : "fresh store");
}
BENCHMARK(BM_StartInProcess)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
