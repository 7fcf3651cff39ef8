// The game killed at random moments while it buys a vehicle every frame must leave a store with
// whole purchases only: each bought slot's complete record and its price taken, and nothing of
// a purchase whose frame did not end.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/SaveSystem.h"
#include "garage/GarageController.h"
#include "platform/engine/Prefs.h"
#include "tests/garage/GarageFixture.h"
#include "tests/support/KillRounds.h"
#include "tests/support/PrefsPrinting.h"

using engine::PlayerPrefs;
using engine::PreferencesStore;

namespace {

constexpr int kPrice = 600;
// Enough for every purchase of the test.
constexpr int kStartMoney = kPrice * 1000000;
constexpr char kCount[] = "owned_vehicles_number";

using Entries = std::map<std::string, PreferencesStore::Entry>;

Entries ByKey(PreferencesStore& store) {
    Entries out;
    for (auto& e : store.Entries()) out[e.key] = e;
    return out;
}

// A dealership selling the builder model for 600, on a store of the caller's.
class PurchaseKillTest : public garage_testing::GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        engine::GameObject* stage = engine::GameObject::Create("Stage");
        engine::GameObject* page = engine::GameObject::Create("Dealership");
        page->SetActive(false);
        dealer = page->AddComponent<GarageController>();
        dealer->vehiclesParent = stage->transform();
        dealer->price = {kPrice};
        page->SetActive(true);
        engine::Engine::Step();
        ASSERT_EQ(stage->transform()->childCount(), 1);
    }

    // The keys one purchase writes into slot `slot`, with their values.
    Entries RecordOfSlot(int slot) {
        auto store = PreferencesStore::OpenInMemory();
        PreferencesStore* previous = PlayerPrefs::Current();
        PlayerPrefs::Use(store.get());
        // The slots below it hold vehicles: a purchase goes past them.
        const auto below = [](int k) { return "owned_vehicle_index_" + std::to_string(k); };
        for (int k = 0; k < slot; ++k) PlayerPrefs::SetInt(below(k), 0);
        PlayerPrefs::SetInt(kCount, slot);
        SaveSystem::AddMoney(kPrice, true);
        dealer->BuyVehicleMoney();
        PlayerPrefs::Use(previous);
        Entries record = ByKey(*store);
        record.erase(kCount);
        record.erase("money");
        for (int k = 0; k < slot; ++k) record.erase(below(k));
        return record;
    }

    // Buys one vehicle a frame from the stored state on, reporting the count after each frame.
    [[noreturn]] void RunBuyer(const std::string& path, int out) {
        kill_testing::BuyUntilKilled(
            path, out, [] { SaveSystem::AddMoney(kStartMoney, true); },
            [&] {
                dealer->BuyVehicleMoney();
                // The count the purchase wrote, read from its frame before it ends.
                return SaveSystem::GetOwnedVehiclesNumber();
            });
    }

    GarageController* dealer = nullptr;
};

TEST_F(PurchaseKillTest, AKilledPurchaseLeavesTheWholeRecordAndThePriceOrNeither) {
    const size_t perSlot = RecordOfSlot(0).size();
    ASSERT_GT(perSlot, 40u);
    const int stored = kill_testing::KillPurchases(
        "purchases", 60, [&](const std::string& path, int out) { RunBuyer(path, out); },
        [&](PreferencesStore& store, int& n) {
            const Entries found = ByKey(store);
            n = store.GetInt(kCount);
            if (found.contains("money")) {
                ASSERT_EQ(store.GetInt("money"), kStartMoney - kPrice * n) << n << " bought";
            }
            // Nothing beyond the money, the count and whole records.
            ASSERT_EQ(found.size(), (found.contains("money") ? 1u : 0u) + (n > 0 ? 1u : 0u) +
                                        perSlot * static_cast<size_t>(n));
            if (n > 0) {
                for (const auto& [key, entry] : RecordOfSlot(n - 1)) {
                    ASSERT_TRUE(found.contains(key)) << key;
                    ASSERT_EQ(found.at(key), entry);
                }
            }
            for (const auto& [key, entry] : RecordOfSlot(n))
                ASSERT_FALSE(found.contains(key)) << key;
        });
    RecordProperty("purchases", stored);
}

}  // namespace
