// A writer process killed at random moments must leave a store that opens, passes SQLite's
// integrity check and holds exactly the writes of the frames that ended: never half a frame.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/Prefs.h"
#include "tests/support/KilledWriter.h"
#include "tests/support/PrefsPrinting.h"

namespace fs = std::filesystem;
using engine::PreferencesStore;

namespace {

// Every value written in frame `frame` names the frame, so a mixed state shows.
void WriteFrame(PreferencesStore& store, int frame) {
    store.SetInt("frame", frame);
    for (int i = 0; i < 6; ++i) store.SetInt("k" + std::to_string(i), frame * 10 + i);
    store.SetFloat("f", static_cast<float>(frame) + 0.25f);
    store.SetString("t", "frame " + std::to_string(frame));
}

std::vector<PreferencesStore::Entry> EntriesOfFrame(int frame) {
    auto store = PreferencesStore::OpenInMemory();
    if (frame > 0) WriteFrame(*store, frame);
    return store->Entries();
}

// Runs frames from the one after the stored frame on, reporting each ended frame on `out`.
[[noreturn]] void RunWriter(const std::string& path, int out) {
    try {
        auto store = PreferencesStore::OpenFile(path);
        for (int frame = store->GetInt("frame") + 1; frame < 1000000; ++frame) {
            WriteFrame(*store, frame);
            store->EndFrame();
            if (write(out, &frame, sizeof frame) != sizeof frame) _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
    _exit(0);
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        result = "cannot check";
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

TEST(PreferencesStoreKill, KilledWriterLeavesOnlyWholeEndedFrames) {
    const kill_testing::ScratchDir dir("offroad-prefs-kill");
    ASSERT_FALSE(dir.path().empty());
    const std::string path = (dir.path() / "prefs.sqlite").string();

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<unsigned> delayUs(0, 4000);

    int stored = 0;  // the frame the file holds
    int roundsWithFrames = 0;
    constexpr int kRounds = 200;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Half the rounds are killed at any moment from the start (opening and recovering
        // included), half only after the first frame has ended.
        const kill_testing::Killed k = kill_testing::KillWriter(
            [&](int out) { RunWriter(path, out); }, delayUs(rng), round % 2 == 1, stored);
        ASSERT_TRUE(k.forked);
        ASSERT_TRUE(k.bySignal) << "writer exited by itself, code " << k.exitCode;
        const int reported = k.reported;
        if (reported > stored) ++roundsWithFrames;

        if (!fs::exists(path)) {  // killed before the file was made
            ASSERT_EQ(reported, 0);
            continue;
        }
        ASSERT_EQ(IntegrityCheck(path), "ok");
        auto store = PreferencesStore::OpenFile(path);
        const int found = store->GetInt("frame");
        // The frame that ended last may not have been reported before the kill.
        ASSERT_GE(found, reported);
        ASSERT_LE(found, reported + 1);
        ASSERT_EQ(store->Entries(), EntriesOfFrame(found)) << "frame " << found;
        stored = found;
    }
    EXPECT_GE(roundsWithFrames, kRounds / 2);
}

// Like RunWriter, but reports after every frame both the frame that ended and the last one
// known to be committed, which lags while another process holds the store.
[[noreturn]] void RunPendingWriter(const std::string& path, int out) {
    try {
        auto store = PreferencesStore::OpenFile(path);
        int committed = store->GetInt("frame");
        for (int frame = committed + 1; frame < 1000000; ++frame) {
            WriteFrame(*store, frame);
            store->EndFrame();
            if (store->UnsavedWrites() == 0) committed = frame;
            const int report[2] = {committed, frame};
            if (write(out, report, sizeof report) != sizeof report) _exit(3);
            usleep(100);  // a frame's length, in which another process can take the store
        }
    } catch (...) {
        _exit(2);
    }
    _exit(0);
}

// The writer is killed while another process holds the store, so that its last frames are
// kept in memory only: the file holds every frame known to be committed, and never half a frame.
TEST(PreferencesStoreKill, KilledWhileWritesArePendingKeepsTheCommittedFrames) {
    const kill_testing::ScratchDir dir("offroad-prefs-pending");
    ASSERT_FALSE(dir.path().empty());
    const std::string path = (dir.path() / "prefs.sqlite").string();
    PreferencesStore::OpenFile(path);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int stored = 0;
    int roundsWithPending = 0;
    constexpr int kRounds = 100;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunPendingWriter(path, fds[1]);
        }
        close(fds[1]);
        int report[2] = {stored, stored};
        ASSERT_EQ(read(fds[0], report, sizeof report), static_cast<ssize_t>(sizeof report));

        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
        sqlite3_busy_timeout(holder, 2000);
        int rc = SQLITE_BUSY;
        // The busy handler is not called in every case the writer's commit makes busy.
        for (int tries = 0; rc == SQLITE_BUSY && tries < 1000; ++tries) {
            rc = sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            if (rc == SQLITE_BUSY) usleep(500);
        }
        ASSERT_EQ(rc, SQLITE_OK);
        usleep(static_cast<useconds_t>(8000 + delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
        int next[2];
        while (read(fds[0], next, sizeof next) == sizeof next) std::copy(next, next + 2, report);
        close(fds[0]);
        if (report[1] > report[0]) ++roundsWithPending;

        ASSERT_EQ(IntegrityCheck(path), "ok");
        auto store = PreferencesStore::OpenFile(path);
        const int found = store->GetInt("frame");
        ASSERT_GE(found, report[0]);
        ASSERT_LE(found, report[1] + 1);
        ASSERT_EQ(store->Entries(), EntriesOfFrame(found)) << "frame " << found;
        stored = found;
    }
    EXPECT_GE(roundsWithPending, kRounds / 2);
}

}  // namespace
