/*
 * Exercises the SaveSystem functions for balances, settings, worlds, levels and vehicles against a
 * preferences store held in memory. SaveSystem is called through static functions and reaches its
 * data through the store last given to PlayerPrefs::Use, so that one global setting is the state
 * these tests share. The fixture installs a new store before each of its tests, and loops that
 * need a clean one replace it and call Use again. Checks come from two sides: raw entries pin the
 * key names and value kinds, while tables of labelled reads pin what the getters answer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/Events.h"
#include "core/SaveSystem.h"
#include "platform/engine/Prefs.h"
#include "tests/support/PrefsPrinting.h"

using engine::PlayerPrefs;
using engine::PreferencesStore;
using Entry = PreferencesStore::Entry;

namespace {

// Owns the store that PlayerPrefs is pointed at. PlayerPrefs gets a plain pointer from
// store.get(), so a test that assigns a new store must call Use again before its next SaveSystem
// call; the assignment has already destroyed the old one.
class SaveSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = PreferencesStore::OpenInMemory();
        PlayerPrefs::Use(store.get());
    }
    // Runs before the fixture's members are destroyed, so PlayerPrefs lets go of the pointer while
    // the store still exists.
    void TearDown() override { PlayerPrefs::Use(nullptr); }

    // The one key a setter wrote, found through the store rather than spelt out again.
    std::string OnlyKey() {
        // EXPECT_EQ lets the function carry on after a mismatch, and ASSERT_EQ cannot be used in a
        // function that returns a value. The empty check below therefore has to guard entries[0]
        // itself.
        auto entries = store->Entries();
        EXPECT_EQ(entries.size(), 1u);
        return entries.empty() ? std::string() : entries[0].key;
    }

    std::unique_ptr<PreferencesStore> store;
};

// The Text overloads turn each getter's result into a string, so one table can hold reads of
// different types. The getter's return type picks the overload. A bare character pointer would
// pick the bool one, since that conversion ranks ahead of building a std::string.
std::string Text(int v) {
    return std::to_string(v);
}
std::string Text(bool v) {
    return v ? "true" : "false";
}
// The quotes keep an empty string visible in a failure message and keep text "0" apart from the
// number 0.
std::string Text(const std::string& v) {
    return "\"" + v + "\"";
}

// One row of a read table. The getter sits in a function so that it runs in the checking loop, not
// while the table is being built, and `what` names the row when it fails.
struct Read {
    const char* what;
    std::function<std::string()> read;
    std::string expected;
};

// Pins the answer of each getter when its key is absent. Zero and false are the usual defaults;
// first run, the rate dialog, sound, music and level 0 of a world answer true instead.
TEST_F(SaveSystemTest, FreshInstallDefaults) {
    const Read reads[] = {
        {"money", [] { return Text(SaveSystem::GetCurrentMoney()); }, "0"},
        {"gold", [] { return Text(SaveSystem::GetCurrentGold()); }, "0"},
        {"xp", [] { return Text(SaveSystem::GetCurrentXP()); }, "0"},
        {"first run", [] { return Text(SaveSystem::IsFirstRun()); }, "true"},
        {"runs", [] { return Text(SaveSystem::GetNumberOfRuns()); }, "0"},
        {"runs of a version", [] { return Text(SaveSystem::GetNumberOfRunsVersion(120)); }, "0"},
        {"rate dialog", [] { return Text(SaveSystem::CanShowRateDialog()); }, "true"},
        {"first start dialog", [] { return Text(SaveSystem::IsFirstStartDialogShown()); }, "false"},
        {"adjusted", [] { return Text(SaveSystem::IsAdjusted(2)); }, "false"},
        {"sound", [] { return Text(SaveSystem::IsSoundOn()); }, "true"},
        {"music", [] { return Text(SaveSystem::IsMusicOn()); }, "true"},
        {"steering: arrows", [] { return Text(SaveSystem::GetSteering()); }, "0"},
        {"transmission: automatic", [] { return Text(SaveSystem::GetTransmission()); }, "0"},
        {"accelerator: pedal", [] { return Text(SaveSystem::GetGas()); }, "0"},
        {"user name", [] { return Text(SaveSystem::GetUsername()); }, "\"\""},
        {"world 0", [] { return Text(SaveSystem::IsWorldUnlocked(0)); }, "false"},
        {"world 3", [] { return Text(SaveSystem::IsWorldUnlocked(3)); }, "false"},
        {"level 0", [] { return Text(SaveSystem::IsLevelUnlocked(0, 0)); }, "true"},
        {"level 0 of world 4", [] { return Text(SaveSystem::IsLevelUnlocked(0, 4)); }, "true"},
        {"level 1", [] { return Text(SaveSystem::IsLevelUnlocked(1, 0)); }, "false"},
        {"level 8 of world 2", [] { return Text(SaveSystem::IsLevelUnlocked(8, 2)); }, "false"},
        {"selected world", [] { return Text(SaveSystem::GetSelectedWorld()); }, "0"},
        {"vehicle", [] { return Text(SaveSystem::IsVehicleUnlocked(0, "Truck")); }, "false"},
        {"characteristic", [] { return Text(SaveSystem::GetCharacteristic(1, "power")); }, "0"},
        {"upgrade price", [] { return Text(SaveSystem::GetCurrentUpgradePrice(1, "grip")); }, "0"},
        {"selected vehicle", [] { return Text(SaveSystem::GetSelectedVehicle()); }, "0"},
    };
    for (const Read& r : reads) EXPECT_EQ(r.read(), r.expected) << r.what;
    // A getter must not save the default it hands out. If it did, merely looking at a setting
    // would leave a key behind.
    EXPECT_TRUE(store->Entries().empty()) << "a read wrote to the store";
}

// Calls the setters once, compares the complete store with the expected entries, then reads the
// same store through the getters. Comparing the whole store also catches an extra key or a changed
// value kind, which a round trip through setter and getter would miss.
TEST_F(SaveSystemTest, SettersWriteTheirKeysAndGettersReadThemBack) {
    // The second argument true replaces the balance and false adds to it. XP below is added to a
    // missing value, which counts as 0, so it also ends at its amount.
    SaveSystem::AddMoney(33000, true);
    SaveSystem::AddGold(7, true);
    SaveSystem::AddXP(15, false);
    // Stores 1 to say that the first run is over, so IsFirstRun turns from true to false.
    SaveSystem::SetFirstRun();
    // Takes no number: each call adds one to the stored count, so three calls leave 3.
    for (int i = 0; i < 3; ++i) SaveSystem::SetNumberOfRuns();
    // Counts under a key that carries the version. The two calls give number_of_runs_120 the value
    // 2 and leave the general count at 3.
    SaveSystem::SetNumberOfRunsVersion(120);
    SaveSystem::SetNumberOfRunsVersion(120);
    // Stores 0, the reverse of the other flag setters that take no value, because the key says the
    // dialog may be shown.
    SaveSystem::DontShowRateDialogAnymore();
    SaveSystem::SetFirstStartDialogShown();
    SaveSystem::SetAdjusted(3);
    SaveSystem::SetSound(0);
    SaveSystem::SetMusic(0);
    SaveSystem::SetSteering(2);
    SaveSystem::SetTransmission(1);
    SaveSystem::SetGas(1);
    SaveSystem::SetUsername("user4242");
    SaveSystem::UnlockWorld(4);
    // The world number goes into the key without a range check, so -2 yields world_-2_unlocked and
    // reads back like any other world.
    SaveSystem::UnlockWorld(-2);
    SaveSystem::SetLevelUnlocked(3, 1);
    // Takes the level before the one to open: 8 in world 2 writes level_unlocked_9_2. Level 8
    // itself stays locked, as the reads below confirm.
    SaveSystem::UnlockNextLevel(8, 2);
    SaveSystem::SaveSelectedWorld(2);
    // The kind's name becomes part of the key, giving vehicle_SemiTruck_7_unlocked. The getter
    // takes that name as text, so both sides must spell it alike.
    SaveSystem::UnlockVehicle(7, VehicleType::SemiTruck);
    SaveSystem::SetCharacteristic(5, "power", 3);
    SaveSystem::SetCurrentUpgradePrice(5, "power", 1500);
    SaveSystem::SetSelectedVehicle(6);

    std::vector<Entry> expected = {
        {"money", "int", "33000"},
        {"gold", "int", "7"},
        {"xp", "int", "15"},
        {"firstrun", "int", "1"},
        {"number_of_runs", "int", "3"},
        {"number_of_runs_120", "int", "2"},
        {"can_show_rate_dialog", "int", "0"},
        {"first_start_dialog_shown", "int", "1"},
        {"adjusted_everything_v3", "int", "1"},
        {"sound_on", "int", "0"},
        {"music_on", "int", "0"},
        {"steering_option", "int", "2"},
        {"transmission_type", "int", "1"},
        {"accelerator_type", "int", "1"},
        {"multiplayer_username", "text", "user4242"},
        {"world_4_unlocked", "int", "1"},
        {"world_-2_unlocked", "int", "1"},
        {"level_unlocked_3_1", "int", "1"},
        {"level_unlocked_9_2", "int", "1"},
        {"selected_world", "int", "2"},
        {"vehicle_SemiTruck_7_unlocked", "int", "1"},
        {"vehicle_5_power", "int", "3"},
        {"vehicle_5_power_price", "int", "1500"},
        {"selected_vehicle", "int", "6"},
    };
    // The list above follows the order of the calls, while Entries() is compared in key order.
    std::sort(expected.begin(), expected.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
    EXPECT_EQ(store->Entries(), expected);

    // Beside each stored value stand neighbours that must stay at their defaults: version 12
    // against 120, world 2 against 4, level 3 in world 2 against world 1, and id 7 under another
    // kind.
    const Read reads[] = {
        {"money", [] { return Text(SaveSystem::GetCurrentMoney()); }, "33000"},
        {"gold", [] { return Text(SaveSystem::GetCurrentGold()); }, "7"},
        {"xp", [] { return Text(SaveSystem::GetCurrentXP()); }, "15"},
        {"first run", [] { return Text(SaveSystem::IsFirstRun()); }, "false"},
        {"runs", [] { return Text(SaveSystem::GetNumberOfRuns()); }, "3"},
        {"runs of a version", [] { return Text(SaveSystem::GetNumberOfRunsVersion(120)); }, "2"},
        {"runs of another version", [] { return Text(SaveSystem::GetNumberOfRunsVersion(12)); },
         "0"},
        {"rate dialog", [] { return Text(SaveSystem::CanShowRateDialog()); }, "false"},
        {"first start dialog", [] { return Text(SaveSystem::IsFirstStartDialogShown()); }, "true"},
        {"adjusted 3", [] { return Text(SaveSystem::IsAdjusted(3)); }, "true"},
        {"adjusted 2", [] { return Text(SaveSystem::IsAdjusted(2)); }, "false"},
        {"sound", [] { return Text(SaveSystem::IsSoundOn()); }, "false"},
        {"music", [] { return Text(SaveSystem::IsMusicOn()); }, "false"},
        {"steering", [] { return Text(SaveSystem::GetSteering()); }, "2"},
        {"transmission", [] { return Text(SaveSystem::GetTransmission()); }, "1"},
        {"accelerator", [] { return Text(SaveSystem::GetGas()); }, "1"},
        {"user name", [] { return Text(SaveSystem::GetUsername()); }, "\"user4242\""},
        {"world 4", [] { return Text(SaveSystem::IsWorldUnlocked(4)); }, "true"},
        {"world -2", [] { return Text(SaveSystem::IsWorldUnlocked(-2)); }, "true"},
        {"world 2", [] { return Text(SaveSystem::IsWorldUnlocked(2)); }, "false"},
        {"level 3 of world 1", [] { return Text(SaveSystem::IsLevelUnlocked(3, 1)); }, "true"},
        {"level 3 of world 2", [] { return Text(SaveSystem::IsLevelUnlocked(3, 2)); }, "false"},
        {"level after 8 of world 2", [] { return Text(SaveSystem::IsLevelUnlocked(9, 2)); },
         "true"},
        {"level 8 of world 2", [] { return Text(SaveSystem::IsLevelUnlocked(8, 2)); }, "false"},
        {"selected world", [] { return Text(SaveSystem::GetSelectedWorld()); }, "2"},
        {"vehicle by kind name", [] { return Text(SaveSystem::IsVehicleUnlocked(7, "SemiTruck")); },
         "true"},
        {"vehicle of another kind", [] { return Text(SaveSystem::IsVehicleUnlocked(7, "Truck")); },
         "false"},
        {"characteristic", [] { return Text(SaveSystem::GetCharacteristic(5, "power")); }, "3"},
        {"upgrade price", [] { return Text(SaveSystem::GetCurrentUpgradePrice(5, "power")); },
         "1500"},
        {"selected vehicle", [] { return Text(SaveSystem::GetSelectedVehicle()); }, "6"},
    };
    for (const Read& r : reads) EXPECT_EQ(r.read(), r.expected) << r.what;
}

// Counts "RefreshCoins" and notes the balances as the listeners see them.
class CoinsListener : public engine::Object {
public:
    // Reads the balances during the event, so the row shows whether the new value was already
    // stored when the event was raised.
    void Refresh() {
        seen.push_back({SaveSystem::GetCurrentMoney(), SaveSystem::GetCurrentGold(),
                        SaveSystem::GetCurrentXP()});
    }
    // One row per event, with the columns in the order money, gold, XP. Balance::index below
    // relies on that order.
    std::vector<std::vector<int>> seen;
};

// Runs nine cases on each of three balances, 27 combinations, to show that they follow one rule:
// add or overwrite, hold a sum within the int range, store, then raise RefreshCoins once.
TEST_F(SaveSystemTest, AddRuleForEveryBalance) {
    struct Balance {
        const char* name;
        void (*add)(int, bool);
        int (*get)();
        size_t index;  // position in CoinsListener::seen
    };
    const Balance balances[] = {
        {"money", &SaveSystem::AddMoney, &SaveSystem::GetCurrentMoney, 0},
        {"gold", &SaveSystem::AddGold, &SaveSystem::GetCurrentGold, 1},
        {"xp", &SaveSystem::AddXP, &SaveSystem::GetCurrentXP, 2},
    };
    struct Case {
        const char* what;
        // nullopt leaves the key absent, which differs from storing 0.
        std::optional<int> stored;
        int amount;
        bool setNewValue;
        int expected;
    };
    // Negative balances are allowed. INT_MAX - 10 plus 100 would overflow and is held at INT_MAX,
    // whereas INT_MAX plus INT_MIN is -1, which fits and must come out exact.
    const Case cases[] = {
        {"added to nothing", std::nullopt, 500, false, 500},
        {"spending below zero", 300, -500, false, -200},
        {"overwrite", 100, 7, true, 7},
        {"overwrite with a negative", 100, -7, true, -7},
        {"zero", 100, 0, false, 100},
        {"sum above the range is held at the top", INT_MAX - 10, 100, false, INT_MAX},
        {"sum below the range is held at the bottom", INT_MIN + 10, -100, false, INT_MIN},
        {"opposite extremes", INT_MAX, INT_MIN, false, -1},
        {"overwrite is not clamped against the stored value", INT_MAX, INT_MAX, true, INT_MAX},
    };
    for (const Balance& b : balances) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(b.name) + ": " + c.what);
            store = PreferencesStore::OpenInMemory();
            PlayerPrefs::Use(store.get());
            // Seeding goes through the same function and raises the event too, so it has to happen
            // before the listener is registered or two rows would be counted.
            if (c.stored) b.add(*c.stored, true);
            CoinsListener listener;
            EventManager::StartListening(events::RefreshCoins, &listener, &CoinsListener::Refresh);
            b.add(c.amount, c.setNewValue);
            // The listener is a local object, so it is removed before its scope ends. Doing this
            // ahead of the assertions matters because a failed ASSERT returns from the test at
            // once.
            EventManager::StopListening(events::RefreshCoins, &listener, &CoinsListener::Refresh);
            EXPECT_EQ(b.get(), c.expected);
            // Must be an ASSERT, since the next line indexes the first row.
            ASSERT_EQ(listener.seen.size(), 1u) << "RefreshCoins raised once";
            EXPECT_EQ(listener.seen[0][b.index], c.expected) << "raised after the write";
        }
    }
}

// Overwrites each flag's key with 0, 1, 2 and -1 to pin how it is tested. A level is open for any
// value but 0, first run is true for any value but 1, and the other flags are true for exactly 1.
TEST_F(SaveSystemTest, FlagTestsAreEqualToOneOrNotZero) {
    struct Flag {
        const char* what;
        std::function<void()> set;
        std::function<bool()> test;
        bool whenStored[4];  // 0, 1, 2, -1
    };
    // `set` serves to create the key; the value it writes is replaced before the flag is tested.
    // That is why the rate dialog's setter fits here although it stores 0.
    const Flag flags[] = {
        {"world",
         [] { SaveSystem::UnlockWorld(3); },
         [] { return SaveSystem::IsWorldUnlocked(3); },
         {false, true, false, false}},
        {"level",
         [] { SaveSystem::SetLevelUnlocked(4, 1); },
         [] { return SaveSystem::IsLevelUnlocked(4, 1); },
         {false, true, true, true}},
        {"first run",
         [] { SaveSystem::SetFirstRun(); },
         [] { return SaveSystem::IsFirstRun(); },
         {true, false, true, true}},
        {"rate dialog",
         [] { SaveSystem::DontShowRateDialogAnymore(); },
         [] { return SaveSystem::CanShowRateDialog(); },
         {false, true, false, false}},
        {"first start dialog",
         [] { SaveSystem::SetFirstStartDialogShown(); },
         [] { return SaveSystem::IsFirstStartDialogShown(); },
         {false, true, false, false}},
        {"adjusted",
         [] { SaveSystem::SetAdjusted(5); },
         [] { return SaveSystem::IsAdjusted(5); },
         {false, true, false, false}},
        {"sound",
         [] { SaveSystem::SetSound(1); },
         [] { return SaveSystem::IsSoundOn(); },
         {false, true, false, false}},
        {"music",
         [] { SaveSystem::SetMusic(1); },
         [] { return SaveSystem::IsMusicOn(); },
         {false, true, false, false}},
        {"vehicle",
         [] { SaveSystem::UnlockVehicle(2, VehicleType::ATV); },
         [] { return SaveSystem::IsVehicleUnlocked(2, "ATV"); },
         {false, true, false, false}},
    };
    // Same order as the columns of Flag::whenStored.
    const int stored[] = {0, 1, 2, -1};
    for (const Flag& f : flags) {
        // A new store for each flag, because OnlyKey expects a single entry.
        store = PreferencesStore::OpenInMemory();
        PlayerPrefs::Use(store.get());
        f.set();
        const std::string key = OnlyKey();
        for (int i = 0; i < 4; ++i) {
            store->SetInt(key, stored[i]);
            EXPECT_EQ(f.test(), f.whenStored[i]) << f.what << " holding " << stored[i];
        }
    }
}

TEST_F(SaveSystemTest, LevelZeroIsOpenWithoutReadingTheStore) {
    for (int world : {0, 1, 7, -3}) {
        SCOPED_TRACE(world);
        store = PreferencesStore::OpenInMemory();
        PlayerPrefs::Use(store.get());
        // The setter does write a key for level 0, which gives OnlyKey something to find and the
        // next line something to set to 0.
        SaveSystem::SetLevelUnlocked(0, world);
        store->SetInt(OnlyKey(), 0);  // a stored "locked" is not even looked at
        EXPECT_TRUE(SaveSystem::IsLevelUnlocked(0, world));
    }
    // With no store in use, level 0 must still answer true, so its check has to come before the
    // preferences are consulted.
    PlayerPrefs::Use(nullptr);
    EXPECT_TRUE(SaveSystem::IsLevelUnlocked(0, 2));
}

// Rules out a cached balance or name in SaveSystem. Money is 10 in one store and 20 in the other,
// and switching back must show 10 again.
TEST_F(SaveSystemTest, EveryReadGoesToTheCurrentStore) {
    SaveSystem::AddMoney(10, true);
    SaveSystem::SetUsername("first");
    auto other = PreferencesStore::OpenInMemory();
    PlayerPrefs::Use(other.get());
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 0);
    EXPECT_EQ(SaveSystem::GetUsername(), "");
    SaveSystem::AddMoney(20, true);
    // Switches back before the check, and before `other` is destroyed at the end of the test.
    PlayerPrefs::Use(store.get());
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 10);
    EXPECT_EQ(SaveSystem::GetUsername(), "first");
}

// Pins the numbers and the names together, since the names also appear inside save keys. A value
// outside the enumeration, such as 9, is named by its digits. No store is involved, so this test
// needs no fixture.
TEST(VehicleType, ValuesAndNames) {
    const struct {
        VehicleType type;
        int value;
        const char* name;
    } kinds[] = {
        {VehicleType::Truck, 0, "Truck"},       {VehicleType::ATV, 1, "ATV"},
        {VehicleType::SxS, 2, "SxS"},           {VehicleType::Crawler, 3, "Crawler"},
        {VehicleType::Muscle, 4, "Muscle"},     {VehicleType::SemiTruck, 5, "SemiTruck"},
        {VehicleType::Prebuilt, 6, "Prebuilt"}, {static_cast<VehicleType>(9), 9, "9"},
    };
    for (const auto& k : kinds) {
        EXPECT_EQ(static_cast<int>(k.type), k.value);
        EXPECT_EQ(VehicleTypeName(k.type), k.name);
    }
}

}  // namespace
