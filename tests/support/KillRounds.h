#pragma once
// The rounds of a purchase kill test: a buyer process that writes the store file it is given and
// reports each purchase it has ended is killed at a random moment, round after round, half the
// rounds only after a purchase has ended. After each kill the store file must hold every purchase
// reported and at most one more, each whole.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Prefs.h"
#include "tests/support/KilledWriter.h"

namespace kill_testing {

// The buyer: runs in the child with the store file's path and the descriptor to report on.
using Buyer = std::function<void(const std::string& path, int out)>;
// Reads the killed buyer's store (in use meanwhile, and passed in) into `stored`, the number of
// whole purchases it holds, asserting that what they wrote and charged agree.
using CountStored = std::function<void(engine::PreferencesStore& store, int& stored)>;

// The buyer's side, in the child, on the store file at `path`: unless the store holds a balance
// already, `start` writes the first frame (the starting balance and what goes with it); then, frame
// after frame, `buyNext` makes one purchase and gives the number reported once its frame ended.
[[noreturn]] inline void BuyUntilKilled(const std::string& path, int out,
                                        const std::function<void()>& start,
                                        const std::function<int()>& buyNext) {
    try {
        auto file = engine::PreferencesStore::OpenFile(path);
        engine::PlayerPrefs::Use(file.get());
        if (!engine::PlayerPrefs::HasKey("money")) {
            start();
            engine::Engine::Step();
        }
        for (;;) {
            const int n = buyNext();
            engine::Engine::Step();
            if (write(out, &n, sizeof n) != sizeof n) _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
}

// Runs `rounds` kills; returns the purchases stored after the last. `what` names them in the
// log line.
inline int KillPurchases(const std::string& what, int rounds, const Buyer& buyer,
                         const CountStored& count) {
    const ScratchDir dir("offroad-kill");
    if (dir.path().empty()) {
        ADD_FAILURE() << "no scratch folder";
        return 0;
    }
    const std::string path = (dir.path() / "prefs.sqlite").string();
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<unsigned> delayUs(0, 20000);
    int stored = 0, roundsWithPurchases = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Killed k =
            KillWriter([&](int out) { buyer(path, out); }, delayUs(rng), round % 2 == 1, stored);
        if (!k.forked || !k.bySignal) {
            ADD_FAILURE() << (k.forked ? "the buyer exited by itself, code " : "no fork ")
                          << k.exitCode;
            return stored;
        }
        if (k.reported > stored) ++roundsWithPurchases;
        if (!std::filesystem::exists(path)) {
            EXPECT_EQ(k.reported, 0) << "a purchase reported before the store was written";
            if (k.reported != 0) return stored;
            continue;
        }
        auto file = engine::PreferencesStore::OpenFile(path);
        engine::PreferencesStore* previous = engine::PlayerPrefs::Current();
        engine::PlayerPrefs::Use(file.get());
        int n = -1;
        count(*file, n);
        engine::PlayerPrefs::Use(previous);
        if (::testing::Test::HasFatalFailure()) return stored;
        if (n < k.reported || n > k.reported + 1) {
            ADD_FAILURE() << n << " " << what << " stored, " << k.reported << " reported";
            return stored;
        }
        stored = n;
    }
    EXPECT_GE(roundsWithPurchases, rounds / 2);
    std::cout << what << " stored after " << rounds << " kills: " << stored << "\n";
    return stored;
}

}  // namespace kill_testing
