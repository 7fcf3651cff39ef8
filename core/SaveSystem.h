#pragma once
// All stored progress, balances and settings, read and written straight through PlayerPrefs:
// nothing is cached, so the store is the only state.

#include <string>

#include "core/VehicleType.h"

class SaveSystem {
public:
    // Balances. With setNewValue the amount replaces the balance, otherwise it is added (a
    // negative amount spends). Each raises "RefreshCoins" after writing.
    static int GetCurrentMoney();
    static void AddMoney(int money, bool setNewValue);
    static int GetCurrentGold();
    static void AddGold(int gold, bool setNewValue);
    static int GetCurrentXP();
    static void AddXP(int xp, bool setNewValue);

    // Run counters and one-shot flags.
    static void SetFirstRun();
    static bool IsFirstRun();
    static void SetNumberOfRuns();
    static int GetNumberOfRuns();
    static void SetNumberOfRunsVersion(int appVersion);
    static int GetNumberOfRunsVersion(int appVersion);
    static void DontShowRateDialogAnymore();
    static bool CanShowRateDialog();
    static void SetFirstStartDialogShown();
    static bool IsFirstStartDialogShown();
    static void SetAdjusted(int v);
    static bool IsAdjusted(int v);

    // Player settings.
    static void SetSound(int soundStatus);
    static bool IsSoundOn();
    static void SetMusic(int soundStatus);
    static bool IsMusicOn();
    // 0 arrows, 1 tilt, anything else the steering wheel.
    static void SetSteering(int option);
    static int GetSteering();
    // 0 automatic, anything else manual.
    static void SetTransmission(int type);
    static int GetTransmission();
    // 0 pedal, anything else slider.
    static void SetGas(int type);
    static int GetGas();
    static void SetUsername(const std::string& username);
    static std::string GetUsername();

    // Worlds and career levels; level 0 is always open.
    static void UnlockWorld(int i);
    static bool IsWorldUnlocked(int i);
    static void SetLevelUnlocked(int level, int world);
    static void UnlockNextLevel(int currentLevel, int world);
    static bool IsLevelUnlocked(int level, int world);
    static void SaveSelectedWorld(int i);
    static int GetSelectedWorld();

    // Catalogue models.
    static void UnlockVehicle(int v, VehicleType type);
    static bool IsVehicleUnlocked(int v, const std::string& type);
    static void SetCharacteristic(int vehicle, const std::string& characteristic, int value);
    static int GetCharacteristic(int vehicle, const std::string& characteristic);
    static void SetCurrentUpgradePrice(int vehicle, const std::string& characteristic, int value);
    static int GetCurrentUpgradePrice(int vehicle, const std::string& characteristic);
    static void SetSelectedVehicle(int vehicle);
    static int GetSelectedVehicle();
};
