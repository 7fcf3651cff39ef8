// The owned-vehicle records of SaveSystem. The key spellings are the save format that players
// keep across versions, irregular ones included: change none of them.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

#include "core/SaveSystem.h"
#include "core/ShortText.h"
#include "platform/engine/Prefs.h"

using engine::PlayerPrefs;

namespace {

// Shortest round-trip text of a float ("1.5", "2", "0.1"), the same on every device whatever
// its language.
std::string FloatText(float value) {
    // The shortest text of a float fits easily in 32 characters. to_chars takes whichever of plain
    // and exponent form is shorter, so 100000 becomes "1e+05", and it writes no terminating zero,
    // which is why the string is built from the end pointer.
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    if (result.ec != std::errc()) return "0";
    return std::string(buf, result.ptr);
}

// Adds 1 in unsigned arithmetic, because signed overflow would be undefined: 2147483647 wraps to
// -2147483648 instead.
int Incremented(int value) {
    return static_cast<int>(static_cast<uint32_t>(value) + 1u);
}

// "owned_vehicle_" + slot + the rest: the shape of most per-vehicle keys.
template <class... Rest>
ShortText SlotKey(int slot, const Rest&... rest) {
    // Slot 3 with "_stage" and 1 gives "owned_vehicle_3_stage1". No separator is added between the
    // parts, so callers put the underscores in their own texts.
    return ShortText("owned_vehicle_", slot, rest...);
}

// Customisation values put the name first and the slot last.
ShortText CustomizationKey(int slot, std::string_view name) {
    // Name "rims" on slot 3 gives "owned_vehicle_rims_3". The purchase and colour keys have this
    // same shape, so a customisation must never be named "index", "type", "name", "bodycolor",
    // "windowstint" or "wrapcolor": it would overwrite that part of the slot's record.
    return ShortText("owned_vehicle_", name, "_", slot);
}

// The marker's key contains the value itself, so each value of a customisation has a marker of its
// own. A whole number 2 and a float 2.0 both end in "_2" and therefore share one marker under the
// same name.
template <class Value>
ShortText OwnedKey(int slot, std::string_view name, const Value& value) {
    return SlotKey(slot, "_customization_", name, "_", value);
}

// The purchase setters write to the slot that the count names next.
int NextSlot() {
    // The count is read again on every call. With two vehicles owned, slots 0 and 1 are taken and
    // the purchase setters keep writing to slot 2 until the count is raised to 3.
    return SaveSystem::GetOwnedVehiclesNumber();
}

// Substring search that ignores the case of ASCII letters and does not depend on the device's
// language. "OffsetX" matches at its first position.
bool ContainsOffset(std::string_view name) {
    constexpr std::string_view kOffset = "offset";
    // Adding to i, rather than subtracting from name.size(), keeps the unsigned arithmetic from
    // wrapping on short names: "TileX" has five characters, so the loop body never runs.
    for (size_t i = 0; i + kOffset.size() <= name.size(); ++i) {
        size_t k = 0;
        while (k < kOffset.size()) {
            char ch = name[i + k];
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
            if (ch != kOffset[k]) break;
            ++k;
        }
        // k reaches the full length only when no character broke the inner loop, which means the
        // whole word matched at i.
        if (k == kOffset.size()) return true;
    }
    return false;
}

}  // namespace

void SaveSystem::SetOwnedVehiclesNumber() {
    // An unset count reads 0, so the first purchase fills slot 0 and this then stores 1.
    PlayerPrefs::SetInt("owned_vehicles_number", Incremented(GetOwnedVehiclesNumber()));
}
int SaveSystem::GetOwnedVehiclesNumber() {
    return PlayerPrefs::GetInt("owned_vehicles_number", 0);
}
// Stores the number unchecked. It becomes the slot that the purchase setters write to next, so it
// must be 0 or more and name a slot for which OwnedVehicleHasRecord is false, or an existing
// vehicle gets overwritten.
void SaveSystem::SetOwnedVehiclesNumber(int number) {
    PlayerPrefs::SetInt("owned_vehicles_number", number);
}
// One of the three keys is enough, so a slot whose purchase was only partly written still counts
// as taken. It tests that a key exists, not what it holds, and colours or upgrades alone do not
// make a record.
bool SaveSystem::OwnedVehicleHasRecord(int slot) {
    return slot >= 0 && (PlayerPrefs::HasKey(ShortText("owned_vehicle_index_", slot)) ||
                         PlayerPrefs::HasKey(ShortText("owned_vehicle_type_", slot)) ||
                         PlayerPrefs::HasKey(ShortText("owned_vehicle_name_", slot)));
}

// Here index is the catalogue position to store, and the slot comes from NextSlot; in the getter
// below, index is the slot.
void SaveSystem::OwnedVehicleSetIndex(int index) {
    PlayerPrefs::SetInt(ShortText("owned_vehicle_index_", NextSlot()), index);
}
int SaveSystem::OwnedVehicleGetIndex(int index) {
    // The default is -1 because 0 could be a real catalogue position.
    return PlayerPrefs::GetInt(ShortText("owned_vehicle_index_", index), -1);
}
void SaveSystem::OwnedVehicleSetType(VehicleType type) {
    // The kind is saved as the text from VehicleTypeName, and the getter returns that text rather
    // than the enum. Changing those names would stop saved vehicles from matching their kind.
    PlayerPrefs::SetString(ShortText("owned_vehicle_type_", NextSlot()), VehicleTypeName(type));
}
std::string SaveSystem::OwnedVehicleGetType(int index) {
    return PlayerPrefs::GetString(ShortText("owned_vehicle_type_", index), "");
}
void SaveSystem::OwnedVehicleSetName(const std::string& name) {
    PlayerPrefs::SetString(ShortText("owned_vehicle_name_", NextSlot()), name);
}
std::string SaveSystem::OwnedVehicleGetName(int index) {
    return PlayerPrefs::GetString(ShortText("owned_vehicle_name_", index), "");
}

void SaveSystem::OwnedVehicleSetBodyColor(int index, const std::string& color) {
    PlayerPrefs::SetString(ShortText("owned_vehicle_bodycolor_", index), color);
}
std::string SaveSystem::OwnedVehicleGetBodyColor(int index) {
    return PlayerPrefs::GetString(ShortText("owned_vehicle_bodycolor_", index), "");
}
void SaveSystem::OwnedVehicleSetWindowsTint(int index, float transparency) {
    PlayerPrefs::SetFloat(ShortText("owned_vehicle_windowstint_", index), transparency);
}
float SaveSystem::OwnedVehicleGetWindowsTint(int index) {
    return PlayerPrefs::GetFloat(ShortText("owned_vehicle_windowstint_", index), 0.0f);
}
void SaveSystem::OwnedVehicleSetWrapColor(int index, const std::string& color) {
    PlayerPrefs::SetString(ShortText("owned_vehicle_wrapcolor_", index), color);
}
// An unset wrap colour reads as white, a text that Helper::StringToColor can parse; malformed text
// would come out as transparent black.
std::string SaveSystem::OwnedVehicleGetWrapColor(int index) {
    return PlayerPrefs::GetString(ShortText("owned_vehicle_wrapcolor_", index), "#FFFFFF");
}
void SaveSystem::OwnedVehicleSetWrapSettings(int index, std::string_view name, float value) {
    // The name enters the key in the letter case given, although the default chosen by the getter
    // ignores case. "offsetX" and "OffsetX" therefore make different keys, and setter and getter
    // must spell the name alike.
    PlayerPrefs::SetFloat(ShortText("owned_vehicle_wrapsettings_", index, "_", name), value);
}
float SaveSystem::OwnedVehicleGetWrapSettings(int index, std::string_view name) {
    // An unset offset reads 0, an unset tiling 1.
    const float def = ContainsOffset(name) ? 0.0f : 1.0f;
    return PlayerPrefs::GetFloat(ShortText("owned_vehicle_wrapsettings_", index, "_", name), def);
}
void SaveSystem::OwnedVehicleCustomLightsColorSet(int index, const std::string& color) {
    // The trailing underscore belongs to the saved key: slot 3 uses
    // "owned_vehicle_3_lights_color_".
    PlayerPrefs::SetString(SlotKey(index, "_lights_color_"), color);
}
std::string SaveSystem::OwnedVehicleCustomLightsColorGet(int index) {
    return PlayerPrefs::GetString(SlotKey(index, "_lights_color_"), "#FFFFFF");
}
void SaveSystem::OwnedVehicleMetallicSet(int index) {
    PlayerPrefs::SetInt(SlotKey(index, "_metallic_color"), 1);
}
int SaveSystem::OwnedVehicleMetallicGet(int index) {
    return PlayerPrefs::GetInt(SlotKey(index, "_metallic_color"), 0);
}
// Bought and applied are separate keys. Writing 0 here takes the finish off but keeps the
// purchase, and nothing here checks that it was bought, so the caller must.
void SaveSystem::OwnedVehicleMetallicActiveSet(int index, int metallic) {
    PlayerPrefs::SetInt(SlotKey(index, "_metallic_color_active"), metallic);
}
int SaveSystem::OwnedVehicleMetallicActiveGet(int index) {
    return PlayerPrefs::GetInt(SlotKey(index, "_metallic_color_active"), 0);
}
void SaveSystem::OwnedVehicleSetModPartColor(int index, std::string_view modName, int modPart,
                                             const std::string& color) {
    // The part number is in the key, so each part of a category keeps its own colour when another
    // part is fitted. Part 1 of "hood" on slot 3 uses "owned_vehicle_3_mod_hood_part_1".
    PlayerPrefs::SetString(SlotKey(index, "_mod_", modName, "_part_", modPart), color);
}
std::string SaveSystem::OwnedVehicleGetModPartColor(int index, std::string_view modName,
                                                    int modPart) {
    return PlayerPrefs::GetString(SlotKey(index, "_mod_", modName, "_part_", modPart), "#FFFFFF");
}
void SaveSystem::SetVehicleDirty(int index, int dirty) {
    PlayerPrefs::SetInt(SlotKey(index, "_dirty"), dirty);
}
bool SaveSystem::IsVehicleDirty(int index) {
    // Only exactly 1 counts as dirty, unlike IsOwned, which accepts any value other than 0.
    return PlayerPrefs::GetInt(SlotKey(index, "_dirty"), 0) == 1;
}

// Reads the stored stage and writes it back plus 1, so each call is one bought stage: unset, then
// 1, then 2. Callers check the maximum before calling.
void SaveSystem::OwnedVehiclePowerStageSet(int index, int powerOption) {
    PlayerPrefs::SetInt(SlotKey(index, "_stage", powerOption),
                        Incremented(OwnedVehiclePowerStageGet(index, powerOption)));
}
int SaveSystem::OwnedVehiclePowerStageGet(int index, int powerOption) {
    return PlayerPrefs::GetInt(SlotKey(index, "_stage", powerOption), 0);
}
void SaveSystem::OwnedVehicleCustomStageSet(int index, std::string_view name) {
    PlayerPrefs::SetInt(SlotKey(index, "_custom_stage_", name),
                        Incremented(OwnedVehicleCustomStageGet(index, name)));
}
int SaveSystem::OwnedVehicleCustomStageGet(int index, std::string_view name) {
    return PlayerPrefs::GetInt(SlotKey(index, "_custom_stage_", name), 0);
}
void SaveSystem::OwnedVehicleDieselSet(int index) {
    PlayerPrefs::SetInt(SlotKey(index, "_diesel_engine"), 1);
}
int SaveSystem::OwnedVehicleDieselGet(int index) {
    return PlayerPrefs::GetInt(SlotKey(index, "_diesel_engine"), 0);
}
// Stored apart from the purchase flag of OwnedVehicleDieselSet, so switching back with 0 does not
// lose the bought engine.
void SaveSystem::OwnedVehicleExhaustTypeSet(int index, int diesel) {
    PlayerPrefs::SetInt(SlotKey(index, "_diesel_engine_type"), diesel);
}
int SaveSystem::OwnedVehicleExhaustTypeGet(int index) {
    return PlayerPrefs::GetInt(SlotKey(index, "_diesel_engine_type"), 0);
}
void SaveSystem::OwnedVehicleSnowTracksSet(int index) {
    PlayerPrefs::SetInt(SlotKey(index, "_snow_tracks"), 1);
}
int SaveSystem::OwnedVehicleSnowTracksGet(int index) {
    return PlayerPrefs::GetInt(SlotKey(index, "_snow_tracks"), 0);
}
// Fitting is a separate key from the purchase, as with the diesel engine: 0 removes the tracks and
// they stay bought.
void SaveSystem::OwnedVehicleSnowTracksInstalledSet(int index, int installed) {
    PlayerPrefs::SetInt(SlotKey(index, "_snow_tracks_installed"), installed);
}
int SaveSystem::OwnedVehicleSnowTracksInstalledGet(int index) {
    return PlayerPrefs::GetInt(SlotKey(index, "_snow_tracks_installed"), 0);
}

void SaveSystem::SetTrailer(int indexVehicle, int indexTrailer) {
    PlayerPrefs::SetInt(SlotKey(indexVehicle, "_trailer_active"), indexTrailer);
}
int SaveSystem::GetCurrentTrailer(int indexVehicle) {
    return PlayerPrefs::GetInt(SlotKey(indexVehicle, "_trailer_active"), 0);
}
void SaveSystem::SetCargo(int indexVehicle, int trailer, int indexCargo) {
    // The trailer is part of the key, so each trailer remembers its own cargo. SetTrailer leaves
    // these values alone, and returning to trailer 2 finds the cargo last set for it.
    PlayerPrefs::SetInt(SlotKey(indexVehicle, "_trailer_", trailer, "_cargo_active"), indexCargo);
}
int SaveSystem::GetCurrentCargo(int indexVehicle, int trailer) {
    return PlayerPrefs::GetInt(SlotKey(indexVehicle, "_trailer_", trailer, "_cargo_active"), 0);
}

void SaveSystem::OwnedVehicleSetCustomization(int index, std::string_view customizationName,
                                              int customizationNum) {
    PlayerPrefs::SetInt(CustomizationKey(index, customizationName), customizationNum);
    // Earlier markers stay when the value changes: after setting 2 and then 5, the value reads 5
    // while both 2 and 5 are owned.
    SetOwned(index, customizationName, customizationNum);
}
int SaveSystem::OwnedVehicleGetCustomization(int index, std::string_view customizationName) {
    // An unset value and a chosen 0 both read 0. IsOwned with 0 tells them apart for values stored
    // by the whole-number setter, since that also marks 0.
    return PlayerPrefs::GetInt(CustomizationKey(index, customizationName), 0);
}
// The argument's type picks the overload: 2 stores a whole number and 2.0f a float. Both forms use
// the same key, so a name has to be read in the form in which it was written.
void SaveSystem::OwnedVehicleSetCustomization(int index, std::string_view customizationName,
                                              float customizationNum) {
    PlayerPrefs::SetFloat(CustomizationKey(index, customizationName), customizationNum);
    SetOwned(index, customizationName, customizationNum);
}
float SaveSystem::OwnedVehicleGetCustomization(int index, std::string_view customizationName,
                                               bool) {
    return PlayerPrefs::GetFloat(CustomizationKey(index, customizationName), 0.0f);
}
void SaveSystem::OwnedVehicleSetCustomizationString(int index, std::string_view customizationName,
                                                    const std::string& customizationNum) {
    // Uses the same key as the number forms, so a text replaces a number stored under that name
    // and slot.
    PlayerPrefs::SetString(CustomizationKey(index, customizationName), customizationNum);
}
std::string SaveSystem::OwnedVehicleGetCustomizationString(int index,
                                                           std::string_view customizationName) {
    return PlayerPrefs::GetString(CustomizationKey(index, customizationName), "");
}
void SaveSystem::OwnedVehicleSetCustomOption(int index, std::string_view optionName, int option) {
    // Writes the same key as the whole-number customisation, so OwnedVehicleGetCustomization reads
    // this value too; the only difference is that no owned marker is written.
    PlayerPrefs::SetInt(CustomizationKey(index, optionName), option);
}
int SaveSystem::OwnedVehicleGetCustomOption(int index, std::string_view optionName) {
    return PlayerPrefs::GetInt(CustomizationKey(index, optionName), 0);
}

void SaveSystem::SetOwned(int index, std::string_view customizationName, int customizationNumber) {
    PlayerPrefs::SetInt(OwnedKey(index, customizationName, customizationNumber), 1);
}
bool SaveSystem::IsOwned(int index, std::string_view customizationName, int customizationNumber) {
    return PlayerPrefs::GetInt(OwnedKey(index, customizationName, customizationNumber), 0) != 0;
}
void SaveSystem::SetOwned(int index, std::string_view customizationName,
                          float customizationNumber) {
    // The marker matches the exact float: 1.5 and 1.5000001 give different texts and so different
    // markers. Callers must ask with the same value they stored, not one that rounding has
    // shifted.
    PlayerPrefs::SetInt(OwnedKey(index, customizationName, FloatText(customizationNumber)), 1);
}
bool SaveSystem::IsOwned(int index, std::string_view customizationName, float customizationNumber) {
    return PlayerPrefs::GetInt(OwnedKey(index, customizationName, FloatText(customizationNumber)),
                               0) != 0;
}
