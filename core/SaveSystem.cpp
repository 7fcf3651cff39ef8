/*
 * Maps game progress to named integer and text entries in PlayerPrefs, with a default for each
 * entry not yet written. Setters and getters build the same key separately, so a key must change
 * in both places or the saved value is lost to the reader. Balance changes go through AddAmount,
 * which also announces them; the other setters write silently, so their callers must raise any
 * refresh event.
 */
#include "core/SaveSystem.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/EventManager.h"
#include "core/Events.h"
#include "platform/engine/Prefs.h"

using engine::PlayerPrefs;

namespace {

std::string Num(int n) {
    return std::to_string(n);
}

// The balance adders sum in 64 bits and hold the result to the 32-bit range, so a large
// reward cannot wrap a balance round to a negative one (nor a large debt to a positive one).
void AddAmount(const std::string& key, int (*get)(), int amount, bool setNewValue) {
    int value = amount;
    if (!setNewValue) {
        // One operand is widened before the addition, so the sum itself cannot overflow. A balance
        // of 2147483600 plus 100 gives 2147483700, which is held to 2147483647.
        const int64_t sum = static_cast<int64_t>(get()) + amount;
        value = static_cast<int>(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
    }
    PlayerPrefs::SetInt(key, value);
    // Raised after the write, so a listener that reads the balance gets the new one. Money, gold
    // and XP all raise this same event.
    EventManager::Trigger(events::RefreshCoins);
}

// Counters step in wrapping 32-bit arithmetic.
int Incremented(int value) {
    // Signed overflow is undefined in C++, so the step is done unsigned: 2147483647 becomes
    // -2147483648.
    return static_cast<int>(static_cast<uint32_t>(value) + 1u);
}

// Vehicle 3 with "speed" gives "vehicle_3_speed"; the upgrade price methods append "_price" to
// that.
std::string CharacteristicKey(int vehicle, const std::string& characteristic) {
    return "vehicle_" + Num(vehicle) + "_" + characteristic;
}

}  // namespace

int SaveSystem::GetCurrentMoney() {
    return PlayerPrefs::GetInt("money", 0);
}
void SaveSystem::AddMoney(int money, bool setNewValue) {
    AddAmount("money", &GetCurrentMoney, money, setNewValue);
}
int SaveSystem::GetCurrentGold() {
    return PlayerPrefs::GetInt("gold", 0);
}
void SaveSystem::AddGold(int gold, bool setNewValue) {
    AddAmount("gold", &GetCurrentGold, gold, setNewValue);
}
int SaveSystem::GetCurrentXP() {
    return PlayerPrefs::GetInt("xp", 0);
}
void SaveSystem::AddXP(int xp, bool setNewValue) {
    AddAmount("xp", &GetCurrentXP, xp, setNewValue);
}

// Marks the first run as over: IsFirstRun returns true until this has been called.
void SaveSystem::SetFirstRun() {
    PlayerPrefs::SetInt("firstrun", 1);
}
bool SaveSystem::IsFirstRun() {
    return PlayerPrefs::GetInt("firstrun", 0) != 1;
}

// Takes no number; it adds one to the stored count, so call it once per run.
void SaveSystem::SetNumberOfRuns() {
    PlayerPrefs::SetInt("number_of_runs", Incremented(GetNumberOfRuns()));
}
int SaveSystem::GetNumberOfRuns() {
    return PlayerPrefs::GetInt("number_of_runs", 0);
}

// Each version has its own counter, separate from the total: version 12 uses "number_of_runs_12"
// and starts from 0.
void SaveSystem::SetNumberOfRunsVersion(int appVersion) {
    PlayerPrefs::SetInt("number_of_runs_" + Num(appVersion),
                        Incremented(GetNumberOfRunsVersion(appVersion)));
}
int SaveSystem::GetNumberOfRunsVersion(int appVersion) {
    return PlayerPrefs::GetInt("number_of_runs_" + Num(appVersion), 0);
}

void SaveSystem::DontShowRateDialogAnymore() {
    PlayerPrefs::SetInt("can_show_rate_dialog", 0);
}
// The default of 1 allows the dialog until DontShowRateDialogAnymore writes 0.
bool SaveSystem::CanShowRateDialog() {
    return PlayerPrefs::GetInt("can_show_rate_dialog", 1) == 1;
}

void SaveSystem::SetFirstStartDialogShown() {
    PlayerPrefs::SetInt("first_start_dialog_shown", 1);
}
bool SaveSystem::IsFirstStartDialogShown() {
    return PlayerPrefs::GetInt("first_start_dialog_shown", 0) == 1;
}

// One flag per number, so marking 2 leaves 3 unset.
void SaveSystem::SetAdjusted(int v) {
    PlayerPrefs::SetInt("adjusted_everything_v" + Num(v), 1);
}
bool SaveSystem::IsAdjusted(int v) {
    return PlayerPrefs::GetInt("adjusted_everything_v" + Num(v), 0) == 1;
}

void SaveSystem::SetSound(int soundStatus) {
    PlayerPrefs::SetInt("sound_on", soundStatus);
}
// Sound is on when nothing is stored; after that only the value 1 counts as on, so 2 would read as
// off. Music follows the same rule.
bool SaveSystem::IsSoundOn() {
    return PlayerPrefs::GetInt("sound_on", 1) == 1;
}
void SaveSystem::SetMusic(int soundStatus) {
    PlayerPrefs::SetInt("music_on", soundStatus);
}
bool SaveSystem::IsMusicOn() {
    return PlayerPrefs::GetInt("music_on", 1) == 1;
}

// The steering, transmission and gas setters store the number unchecked, and each reads 0 until
// set.
void SaveSystem::SetSteering(int option) {
    PlayerPrefs::SetInt("steering_option", option);
}
int SaveSystem::GetSteering() {
    return PlayerPrefs::GetInt("steering_option", 0);
}
void SaveSystem::SetTransmission(int type) {
    PlayerPrefs::SetInt("transmission_type", type);
}
int SaveSystem::GetTransmission() {
    return PlayerPrefs::GetInt("transmission_type", 0);
}
void SaveSystem::SetGas(int type) {
    PlayerPrefs::SetInt("accelerator_type", type);
}
int SaveSystem::GetGas() {
    return PlayerPrefs::GetInt("accelerator_type", 0);
}

void SaveSystem::SetUsername(const std::string& username) {
    PlayerPrefs::SetString("multiplayer_username", username);
}
std::string SaveSystem::GetUsername() {
    return PlayerPrefs::GetString("multiplayer_username", "");
}

void SaveSystem::UnlockWorld(int i) {
    PlayerPrefs::SetInt("world_" + Num(i) + "_unlocked", 1);
}
bool SaveSystem::IsWorldUnlocked(int i) {
    return PlayerPrefs::GetInt("world_" + Num(i) + "_unlocked", 0) == 1;
}

void SaveSystem::SetLevelUnlocked(int level, int world) {
    PlayerPrefs::SetInt("level_unlocked_" + Num(level) + "_" + Num(world), 1);
}
// Finishing level 4 in world 2 writes "level_unlocked_5_2". No check is made that a level 5
// exists.
void SaveSystem::UnlockNextLevel(int currentLevel, int world) {
    PlayerPrefs::SetInt("level_unlocked_" + Num(Incremented(currentLevel)) + "_" + Num(world), 1);
}
bool SaveSystem::IsLevelUnlocked(int level, int world) {
    // Answered without the store, so a new save has a playable level in each world, even a locked
    // one.
    if (level == 0) return true;
    return PlayerPrefs::GetInt("level_unlocked_" + Num(level) + "_" + Num(world), 0) != 0;
}

void SaveSystem::SaveSelectedWorld(int i) {
    PlayerPrefs::SetInt("selected_world", i);
}
int SaveSystem::GetSelectedWorld() {
    return PlayerPrefs::GetInt("selected_world", 0);
}

void SaveSystem::UnlockVehicle(int v, VehicleType type) {
    PlayerPrefs::SetInt("vehicle_" + VehicleTypeName(type) + "_" + Num(v) + "_unlocked", 1);
}
// Takes the type as text while UnlockVehicle takes the enum; the text must match what
// VehicleTypeName returns, or the key differs and the vehicle reads as locked.
bool SaveSystem::IsVehicleUnlocked(int v, const std::string& type) {
    return PlayerPrefs::GetInt("vehicle_" + type + "_" + Num(v) + "_unlocked", 0) == 1;
}

void SaveSystem::SetCharacteristic(int vehicle, const std::string& characteristic, int value) {
    PlayerPrefs::SetInt(CharacteristicKey(vehicle, characteristic), value);
}
int SaveSystem::GetCharacteristic(int vehicle, const std::string& characteristic) {
    return PlayerPrefs::GetInt(CharacteristicKey(vehicle, characteristic), 0);
}
void SaveSystem::SetCurrentUpgradePrice(int vehicle, const std::string& characteristic, int value) {
    PlayerPrefs::SetInt(CharacteristicKey(vehicle, characteristic) + "_price", value);
}
// An unset price reads 0, so a caller must tell "not set" from "free" itself.
int SaveSystem::GetCurrentUpgradePrice(int vehicle, const std::string& characteristic) {
    return PlayerPrefs::GetInt(CharacteristicKey(vehicle, characteristic) + "_price", 0);
}

void SaveSystem::SetSelectedVehicle(int vehicle) {
    PlayerPrefs::SetInt("selected_vehicle", vehicle);
}
int SaveSystem::GetSelectedVehicle() {
    return PlayerPrefs::GetInt("selected_vehicle", 0);
}
