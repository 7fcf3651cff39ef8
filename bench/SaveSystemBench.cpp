// Setting and getting a stored whole number through SaveSystem (PlayerPrefs, the store) against
// bare prepared SQLite statements on a connection set up the same way (WAL, synchronous FULL,
// one transaction per frame): an upsert and a select, and the update (insert when new) and
// select that the store runs. The argument is the number of set-and-get pairs per frame: 1
// commits every pair, 100 commits every hundredth.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/BenchDir.h"
#include "core/SaveSystem.h"
#include "platform/engine/Prefs.h"

namespace fs = std::filesystem;

namespace {

void BM_SaveSystemSetGet(benchmark::State& state) {
    const int pairsPerFrame = static_cast<int>(state.range(0));
    BenchDir dir;
    auto store = engine::PreferencesStore::OpenFile(dir.File());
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

// Writes with `write` (and, when it changed nothing, with `insertIfNew`), then reads back.
void BareSqlite(benchmark::State& state, const char* write, const char* insertIfNew) {
    const int pairsPerFrame = static_cast<int>(state.range(0));
    BenchDir dir;
    sqlite3* db = nullptr;
    sqlite3_open_v2(dir.File().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                            "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT CHECK(kind IN "
                            "('int','float','text')), value)"}) {
        sqlite3_stmt* s = Prepare(db, sql);
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        sqlite3_finalize(s);
    }
    sqlite3_stmt* writes[2] = {Prepare(db, write),
                               insertIfNew ? Prepare(db, insertIfNew) : nullptr};
    sqlite3_stmt* select = Prepare(db, "SELECT value FROM prefs WHERE key = ?1");
    sqlite3_stmt* begin = Prepare(db, "BEGIN IMMEDIATE");
    sqlite3_stmt* commit = Prepare(db, "COMMIT");
    const std::string key = "selected_vehicle";
    int i = 0;
    for (auto _ : state) {
        if (sqlite3_get_autocommit(db)) Step(begin);
        for (sqlite3_stmt* w : writes) {
            if (!w) break;
            sqlite3_bind_text(w, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(w, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int(w, 3, i);
            Step(w);
            if (sqlite3_changes(db) > 0) break;
        }
        sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(select) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int(select, 0));
        sqlite3_reset(select);
        if (++i % pairsPerFrame == 0) Step(commit);
    }
    if (!sqlite3_get_autocommit(db)) Step(commit);
    for (sqlite3_stmt* s : {writes[0], writes[1], select, begin, commit}) sqlite3_finalize(s);
    sqlite3_close(db);
}

void BM_BareSqliteUpsertSelect(benchmark::State& state) {
    BareSqlite(state,
               "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
               "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
               nullptr);
}

void BM_BareSqliteUpdateSelect(benchmark::State& state) {
    BareSqlite(state, "UPDATE prefs SET kind = ?2, value = ?3 WHERE key = ?1",
               "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)");
}

}  // namespace

BENCHMARK(BM_SaveSystemSetGet)->Arg(1)->Arg(100);
BENCHMARK(BM_BareSqliteUpsertSelect)->Arg(1)->Arg(100);
BENCHMARK(BM_BareSqliteUpdateSelect)->Arg(1)->Arg(100);
