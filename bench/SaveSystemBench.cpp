// Setting and getting a stored whole number through SaveSystem (PlayerPrefs, the store) against
// bare prepared SQLite statements on a connection set up the same way (WAL, synchronous FULL,
// one transaction per frame): an upsert and a select, and the update (insert when new) and
// select that the store runs. The argument is the number of set-and-get pairs per frame: 1
// commits every pair, 100 commits every hundredth. The last one alternates the store with its
// baseline and gives the ratios of wall and processor time.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <time.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "bench/BenchDir.h"
#include "core/SaveSystem.h"
#include "platform/engine/Prefs.h"

namespace {

void BM_SaveSystemSetGet(benchmark::State& state) {
    const int pairsPerFrame = static_cast<int>(state.range(0));
    BenchDir dir;
    auto store = engine::PreferencesStore::OpenFile(dir.File("prefs.sqlite"));
    engine::PlayerPrefs::Use(store.get());
    int i = 0;
    for (auto _ : state) {
        SaveSystem::SetSelectedVehicle(i);
        benchmark::DoNotOptimize(SaveSystem::GetSelectedVehicle());
        if (++i % pairsPerFrame == 0) engine::PlayerPrefs::EndFrame();
    }
    engine::PlayerPrefs::EndFrame();
    engine::PlayerPrefs::Use(nullptr);
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return s;
}

void Step(sqlite3_stmt* s) {
    sqlite3_step(s);
    sqlite3_reset(s);
}

// A connection set up as the store's: `write` (and, when it changed nothing, `insertIfNew`),
// then a read back, one transaction per `pairsPerFrame` pairs.
class BareSqlite {
public:
    BareSqlite(const std::string& file, const char* write, const char* insertIfNew,
               int pairsPerFrame)
        : pairsPerFrame_(pairsPerFrame) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                                "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT CHECK(kind IN "
                                "('int','float','text')), value)"}) {
            sqlite3_stmt* st = Prepare(db_, sql);
            while (sqlite3_step(st) == SQLITE_ROW) {
            }
            sqlite3_finalize(st);
        }
        writes_[0] = Prepare(db_, write);
        writes_[1] = insertIfNew ? Prepare(db_, insertIfNew) : nullptr;
        select_ = Prepare(db_, "SELECT value FROM prefs WHERE key = ?1");
        begin_ = Prepare(db_, "BEGIN IMMEDIATE");
        commit_ = Prepare(db_, "COMMIT");
    }
    ~BareSqlite() {
        if (!sqlite3_get_autocommit(db_)) Step(commit_);
        for (sqlite3_stmt* st : {writes_[0], writes_[1], select_, begin_, commit_})
            sqlite3_finalize(st);
        sqlite3_close(db_);
    }
    BareSqlite(const BareSqlite&) = delete;
    BareSqlite& operator=(const BareSqlite&) = delete;

    void Pair() {
        if (sqlite3_get_autocommit(db_)) Step(begin_);
        for (sqlite3_stmt* w : writes_) {
            if (!w) break;
            sqlite3_bind_text(w, 1, key_.data(), static_cast<int>(key_.size()), SQLITE_STATIC);
            sqlite3_bind_text(w, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int(w, 3, i_);
            Step(w);
            if (sqlite3_changes(db_) > 0) break;
        }
        sqlite3_bind_text(select_, 1, key_.data(), static_cast<int>(key_.size()), SQLITE_STATIC);
        if (sqlite3_step(select_) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int(select_, 0));
        sqlite3_reset(select_);
        if (++i_ % pairsPerFrame_ == 0) Step(commit_);
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* writes_[2] = {nullptr, nullptr};
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    const std::string key_ = "selected_vehicle";
    const int pairsPerFrame_;
    int i_ = 0;
};

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kUpdate = "UPDATE prefs SET kind = ?2, value = ?3 WHERE key = ?1";
constexpr const char* kInsert = "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)";

void RunBare(benchmark::State& state, const char* write, const char* insertIfNew) {
    BenchDir dir;
    BareSqlite bare(dir.File("prefs.sqlite"), write, insertIfNew, static_cast<int>(state.range(0)));
    for (auto _ : state) bare.Pair();
}

void BM_BareSqliteUpsertSelect(benchmark::State& state) {
    RunBare(state, kUpsert, nullptr);
}

void BM_BareSqliteUpdateSelect(benchmark::State& state) {
    RunBare(state, kUpdate, kInsert);
}

// The store against the bare update-and-select in alternating blocks, each timed on the wall
// clock and on the thread's processor clock: the disk's flushes swing the wall times between
// runs, so the ratios count, the processor one most.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_SaveSystemAgainstBareSqlite(benchmark::State& state) {
    constexpr int kBlock = 100;  // pairs of one side before the other's
    const int pairsPerFrame = static_cast<int>(state.range(0));
    BenchDir dir;
    auto store = engine::PreferencesStore::OpenFile(dir.File("prefs.sqlite"));
    engine::PlayerPrefs::Use(store.get());
    BareSqlite bare(dir.File("bare.sqlite"), kUpdate, kInsert, pairsPerFrame);
    using Clock = std::chrono::steady_clock;
    double storeWall = 0, storeCpu = 0, bareWall = 0, bareCpu = 0;
    int i = 0;
    const auto runStore = [&] {
        const auto w0 = Clock::now();
        const double c0 = CpuSeconds();
        for (int k = 0; k < kBlock; ++k) {
            SaveSystem::SetSelectedVehicle(i);
            benchmark::DoNotOptimize(SaveSystem::GetSelectedVehicle());
            if (++i % pairsPerFrame == 0) engine::PlayerPrefs::EndFrame();
        }
        storeCpu += CpuSeconds() - c0;
        storeWall += std::chrono::duration<double>(Clock::now() - w0).count();
    };
    const auto runBare = [&] {
        const auto w0 = Clock::now();
        const double c0 = CpuSeconds();
        for (int k = 0; k < kBlock; ++k) bare.Pair();
        bareCpu += CpuSeconds() - c0;
        bareWall += std::chrono::duration<double>(Clock::now() - w0).count();
    };
    bool storeFirst = true;
    for (auto _ : state) {
        if (storeFirst) {
            runStore();
            runBare();
        } else {
            runBare();
            runStore();
        }
        storeFirst = !storeFirst;
    }
    engine::PlayerPrefs::EndFrame();
    engine::PlayerPrefs::Use(nullptr);
    const double pairs = static_cast<double>(state.iterations()) * kBlock;
    state.counters["store_wall_us"] = storeWall / pairs * 1e6;
    state.counters["store_cpu_us"] = storeCpu / pairs * 1e6;
    state.counters["bare_wall_us"] = bareWall / pairs * 1e6;
    state.counters["bare_cpu_us"] = bareCpu / pairs * 1e6;
    state.counters["ratio_wall"] = storeWall / bareWall;
    state.counters["ratio_cpu"] = storeCpu / bareCpu;
}

}  // namespace

BENCHMARK(BM_SaveSystemSetGet)->Arg(1)->Arg(100);
BENCHMARK(BM_BareSqliteUpsertSelect)->Arg(1)->Arg(100);
BENCHMARK(BM_BareSqliteUpdateSelect)->Arg(1)->Arg(100);
BENCHMARK(BM_SaveSystemAgainstBareSqlite)->Arg(1)->Arg(100)->Iterations(20);
