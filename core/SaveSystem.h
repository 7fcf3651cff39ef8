#pragma once
// All stored progress, balances and settings, read and written straight through PlayerPrefs:
// nothing is cached, so the store is the only state.

#include <string>
#include <string_view>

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

    // ---- Owned vehicles: one record per slot, numbered in the order bought ----

    // The count, which is also the next free slot; the setter adds 1.
    static void SetOwnedVehiclesNumber();
    static int GetOwnedVehiclesNumber();
    // Puts the count itself: a purchase moves a damaged count onto a free slot before it writes.
    static void SetOwnedVehiclesNumber(int number);
    // Whether a purchase wrote slot `slot`'s record (its catalogue position, kind or name).
    static bool OwnedVehicleHasRecord(int slot);
    // The purchase record. The setters write to the slot the count names, so the buyer writes
    // them (and every other key of the new slot) before it raises the count. The getters take
    // the slot; a slot never written reads catalogue position -1 and empty kind and name.
    static void OwnedVehicleSetIndex(int index);
    static int OwnedVehicleGetIndex(int index);
    static void OwnedVehicleSetType(VehicleType type);
    static std::string OwnedVehicleGetType(int index);
    static void OwnedVehicleSetName(const std::string& name);
    static std::string OwnedVehicleGetName(int index);

    // Looks, per slot. Colours are "#RRGGBB" texts.
    static void OwnedVehicleSetBodyColor(int index, const std::string& color);
    static std::string OwnedVehicleGetBodyColor(int index);
    static void OwnedVehicleSetWindowsTint(int index, float transparency);
    static float OwnedVehicleGetWindowsTint(int index);
    static void OwnedVehicleSetWrapColor(int index, const std::string& color);
    static std::string OwnedVehicleGetWrapColor(int index);
    // "TileX", "TileY", "OffsetX", "OffsetY"; unset offsets read 0 and unset tilings 1.
    static void OwnedVehicleSetWrapSettings(int index, std::string_view name, float value);
    static float OwnedVehicleGetWrapSettings(int index, std::string_view name);
    static void OwnedVehicleCustomLightsColorSet(int index, const std::string& color);
    static std::string OwnedVehicleCustomLightsColorGet(int index);
    // The metallic finish: bought (the setter writes 1) and applied (1 or 0).
    static void OwnedVehicleMetallicSet(int index);
    static int OwnedVehicleMetallicGet(int index);
    static void OwnedVehicleMetallicActiveSet(int index, int metallic);
    static int OwnedVehicleMetallicActiveGet(int index);
    static void OwnedVehicleSetModPartColor(int index, std::string_view modName, int modPart,
                                            const std::string& color);
    static std::string OwnedVehicleGetModPartColor(int index, std::string_view modName,
                                                   int modPart);
    // 1 muddy, 0 clean.
    static void SetVehicleDirty(int index, int dirty);
    static bool IsVehicleDirty(int index);

    // Bought upgrades. The stage setters add 1 with no upper bound. Power options: 0 to 2 the
    // power upgrades, 3 grip, 4 weight, 5 durability.
    static void OwnedVehiclePowerStageSet(int index, int powerOption);
    static int OwnedVehiclePowerStageGet(int index, int powerOption);
    static void OwnedVehicleCustomStageSet(int index, std::string_view name);
    static int OwnedVehicleCustomStageGet(int index, std::string_view name);
    // Bought (the setter writes 1) and fitted (1 or 0).
    static void OwnedVehicleDieselSet(int index);
    static int OwnedVehicleDieselGet(int index);
    static void OwnedVehicleExhaustTypeSet(int index, int diesel);
    static int OwnedVehicleExhaustTypeGet(int index);
    static void OwnedVehicleSnowTracksSet(int index);
    static int OwnedVehicleSnowTracksGet(int index);
    static void OwnedVehicleSnowTracksInstalledSet(int index, int installed);
    static int OwnedVehicleSnowTracksInstalledGet(int index);

    // The trailer in use (0 none) and the cargo in use on a trailer.
    static void SetTrailer(int indexVehicle, int indexTrailer);
    static int GetCurrentTrailer(int indexVehicle);
    static void SetCargo(int indexVehicle, int trailer, int indexCargo);
    static int GetCurrentCargo(int indexVehicle, int trailer);

    // Named customisation values (rims, tires, wrap, body-mod categories, axle settings) in
    // whole-number, float or text form. The whole-number and float setters also mark the value
    // owned; the text form and the custom option mark nothing.
    static void OwnedVehicleSetCustomization(int index, std::string_view customizationName,
                                             int customizationNum);
    static int OwnedVehicleGetCustomization(int index, std::string_view customizationName);
    static void OwnedVehicleSetCustomization(int index, std::string_view customizationName,
                                             float customizationNum);
    // The flag only selects the float form.
    static float OwnedVehicleGetCustomization(int index, std::string_view customizationName,
                                              bool floatNum);
    static void OwnedVehicleSetCustomizationString(int index, std::string_view customizationName,
                                                   const std::string& customizationNum);
    static std::string OwnedVehicleGetCustomizationString(int index,
                                                          std::string_view customizationName);
    static void OwnedVehicleSetCustomOption(int index, std::string_view optionName, int option);
    static int OwnedVehicleGetCustomOption(int index, std::string_view optionName);

    // Owned markers: a value applied once may be applied again without paying. A float value
    // is named by its shortest round-trip text ("1.5"), independent of the device's language.
    static void SetOwned(int index, std::string_view customizationName, int customizationNumber);
    static bool IsOwned(int index, std::string_view customizationName, int customizationNumber);
    static void SetOwned(int index, std::string_view customizationName, float customizationNumber);
    static bool IsOwned(int index, std::string_view customizationName, float customizationNumber);
};
