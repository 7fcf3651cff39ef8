/*
 * Checks how SaveSystem stores the vehicles a player owns, one record per slot, spread over many
 * keys in a preferences store held in memory. One table of raw entries is used in both directions:
 * the setters must produce it exactly, and the getters must understand it when it is loaded
 * without them. Further tests cover defaults, the order of a purchase, the owned markers written
 * beside a chosen part, and how floats are spelt in keys. PlayerPrefs holds the current store
 * globally, so replacing the store and calling Use belong together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "core/CustomizationNames.h"
#include "core/SaveSystem.h"
#include "platform/engine/Prefs.h"
#include "tests/support/PrefsPrinting.h"

using engine::PlayerPrefs;
using engine::PreferencesStore;
using Entry = PreferencesStore::Entry;

namespace cn = customization;

namespace {

// Gives each test an empty store and disconnects PlayerPrefs before that store is destroyed.
class OwnedVehicleRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }
    void TearDown() override { PlayerPrefs::Use(nullptr); }

    // Also called in the middle of a test when a loop needs an empty store. The assignment
    // destroys the previous store, so Use has to follow before the next SaveSystem call.
    void Fresh() {
        store = PreferencesStore::OpenInMemory();
        PlayerPrefs::Use(store.get());
    }
    // Takes its argument by value, so the shared constant table can be passed in and stays in its
    // written order. Sorting by key matches the order in which Entries() is compared.
    std::vector<Entry> Sorted(std::vector<Entry> entries) {
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.key < b.key; });
        return entries;
    }

    std::unique_ptr<PreferencesStore> store;
};

// The save format of an owned vehicle in slot 2, as earlier versions of the game wrote it. The
// spellings are irregular on purpose (name before slot, a trailing underscore, "_stage" glued
// to its number); players' saves depend on every one of them.
const std::vector<Entry> kSlotTwoSave = {
    {"owned_vehicles_number", "int", "2"},
    {"owned_vehicle_index_2", "int", "12"},
    {"owned_vehicle_type_2", "text", "SemiTruck"},
    {"owned_vehicle_name_2", "text", "Big Rig"},
    {"owned_vehicle_bodycolor_2", "text", "#112233"},
    {"owned_vehicle_windowstint_2", "float", "0.75"},
    {"owned_vehicle_wrapcolor_2", "text", "#ABCDEF"},
    {"owned_vehicle_wrapsettings_2_TileX", "float", "2.5"},
    {"owned_vehicle_wrapsettings_2_OffsetY", "float", "-0.25"},
    {"owned_vehicle_2_lights_color_", "text", "#FF0000"},
    {"owned_vehicle_2_metallic_color", "int", "1"},
    {"owned_vehicle_2_metallic_color_active", "int", "1"},
    {"owned_vehicle_2_mod_Front Bumpers_part_3", "text", "#00FF00"},
    {"owned_vehicle_2_dirty", "int", "1"},
    {"owned_vehicle_2_stage1", "int", "2"},
    {"owned_vehicle_2_custom_stage_FrontAxle3", "int", "1"},
    {"owned_vehicle_2_diesel_engine", "int", "1"},
    {"owned_vehicle_2_diesel_engine_type", "int", "1"},
    {"owned_vehicle_2_snow_tracks", "int", "1"},
    {"owned_vehicle_2_snow_tracks_installed", "int", "1"},
    {"owned_vehicle_2_trailer_active", "int", "3"},
    {"owned_vehicle_2_trailer_3_cargo_active", "int", "1"},
    {"owned_vehicle_FrontRims_2", "int", "3"},
    {"owned_vehicle_2_customization_FrontRims_3", "int", "1"},
    {"owned_vehicle_FrontWheelsWidth_2", "float", "1.5"},
    {"owned_vehicle_2_customization_FrontWheelsWidth_1.5", "int", "1"},
    {"owned_vehicle_FrontRimsColor_2", "text", "#C0C0C0"},
    {"owned_vehicle_RearAxle1_Damping_2", "int", "-2"},
    {"owned_vehicle_2_customization_Trailer_4", "int", "1"},
    {"owned_vehicle_2_customization_RearAxle0_Travel_0.1", "int", "1"},
};

// The calls run in roughly the order of the table, and the comparison covers the complete store,
// so a missing, extra or differently typed entry fails.
TEST_F(OwnedVehicleRecordsTest, WritesProduceTheSaveFormat) {
    // Each call adds one to the count. Two calls make it 2, and the three setters that follow take
    // no slot but write to the slot equal to the count, so these must come first.
    SaveSystem::SetOwnedVehiclesNumber();
    SaveSystem::SetOwnedVehiclesNumber();
    SaveSystem::OwnedVehicleSetIndex(12);
    SaveSystem::OwnedVehicleSetType(VehicleType::SemiTruck);
    SaveSystem::OwnedVehicleSetName("Big Rig");
    // From here the slot is passed explicitly, and the count no longer matters.
    SaveSystem::OwnedVehicleSetBodyColor(2, "#112233");
    SaveSystem::OwnedVehicleSetWindowsTint(2, 0.75f);
    SaveSystem::OwnedVehicleSetWrapColor(2, "#ABCDEF");
    SaveSystem::OwnedVehicleSetWrapSettings(2, cn::TileX, 2.5f);
    SaveSystem::OwnedVehicleSetWrapSettings(2, cn::OffsetY, -0.25f);
    SaveSystem::OwnedVehicleCustomLightsColorSet(2, "#FF0000");
    // Two separate flags: this one records that the paint was bought, the next one whether it is
    // applied.
    SaveSystem::OwnedVehicleMetallicSet(2);
    SaveSystem::OwnedVehicleMetallicActiveSet(2, 1);
    // The category goes into the key as it stands, including its space.
    SaveSystem::OwnedVehicleSetModPartColor(2, "Front Bumpers", 3, "#00FF00");
    SaveSystem::SetVehicleDirty(2, 1);
    // The 1 chooses the stage key, not a value. Each call adds one to it, so
    // owned_vehicle_2_stage1 ends at 2.
    SaveSystem::OwnedVehiclePowerStageSet(2, 1);
    SaveSystem::OwnedVehiclePowerStageSet(2, 1);
    SaveSystem::OwnedVehicleCustomStageSet(2, "FrontAxle3");
    SaveSystem::OwnedVehicleDieselSet(2);
    // Despite the method's name, the key written is owned_vehicle_2_diesel_engine_type, beside the
    // flag for having bought the diesel.
    SaveSystem::OwnedVehicleExhaustTypeSet(2, 1);
    SaveSystem::OwnedVehicleSnowTracksSet(2);
    SaveSystem::OwnedVehicleSnowTracksInstalledSet(2, 1);
    SaveSystem::SetTrailer(2, 3);
    // The trailer number is part of the cargo key, so each trailer of a vehicle keeps its own
    // cargo: vehicle 2, trailer 3, cargo 1.
    SaveSystem::SetCargo(2, 3, 1);
    // Writes two entries: the chosen value under owned_vehicle_FrontRims_2, and a marker ending in
    // FrontRims_3 that records option 3 as owned. The marker remains the record of ownership when
    // another option is chosen.
    SaveSystem::OwnedVehicleSetCustomization(2, cn::FrontRims, 3);
    // The float argument selects the float form. The value is stored as a float, but its marker is
    // still an int 1, with 1.5 written into the key.
    SaveSystem::OwnedVehicleSetCustomization(2, cn::FrontWheelsWidth, 1.5f);
    // The text form stores the value alone, without an owned marker.
    SaveSystem::OwnedVehicleSetCustomizationString(2, cn::FrontRimsColor, "#C0C0C0");
    // AxleKey joins the axle, its number and the setting into RearAxle1_Damping, which is then
    // used like a plain category name. This setter leaves no marker either.
    SaveSystem::OwnedVehicleSetCustomOption(2, cn::AxleKey(cn::RearAxle, 1, cn::Damping), -2);
    // Writes just the marker: the trailer becomes owned while the active one, set above, stays 3.
    SaveSystem::SetOwned(2, cn::Trailer, 4);
    SaveSystem::SetOwned(2, cn::AxleKey(cn::RearAxle, 0, cn::Travel), 0.1f);

    EXPECT_EQ(store->Entries(), Sorted(kSlotTwoSave));
}

// A labelled getter call with its expected result as text; the call runs when the table is
// checked.
struct Read {
    const char* what;
    std::function<std::string()> read;
    std::string expected;
};

std::string Text(int v) {
    return std::to_string(v);
}
std::string Text(bool v) {
    return v ? "true" : "false";
}
// The leading f keeps a float apart from a whole number: 0.0f becomes "f0.000000" and 0 becomes
// "0". A table row therefore also shows which form of an overloaded getter was called.
std::string Text(float v) {
    return "f" + std::to_string(v);
}
std::string Text(const std::string& v) {
    return "\"" + v + "\"";
}

// Loads the table straight into the store, without the setters. A key misspelt in the same way in
// a setter and its getter would survive a round trip but fails here.
TEST_F(OwnedVehicleRecordsTest, ASavedRecordReadsBack) {
    // The kind column picks the typed setter, because a value must be stored in the type its
    // getter asks for. Values are kept as text in the table and converted here.
    for (const Entry& e : kSlotTwoSave) {
        if (e.kind == "int") store->SetInt(e.key, std::stoi(e.value));
        if (e.kind == "float") store->SetFloat(e.key, std::stof(e.value));
        if (e.kind == "text") store->SetString(e.key, e.value);
    }
    const Read reads[] = {
        {"count", [] { return Text(SaveSystem::GetOwnedVehiclesNumber()); }, "2"},
        {"catalogue index", [] { return Text(SaveSystem::OwnedVehicleGetIndex(2)); }, "12"},
        {"kind", [] { return Text(SaveSystem::OwnedVehicleGetType(2)); }, "\"SemiTruck\""},
        {"name", [] { return Text(SaveSystem::OwnedVehicleGetName(2)); }, "\"Big Rig\""},
        {"body colour", [] { return Text(SaveSystem::OwnedVehicleGetBodyColor(2)); },
         "\"#112233\""},
        {"tint", [] { return Text(SaveSystem::OwnedVehicleGetWindowsTint(2)); }, Text(0.75f)},
        {"wrap colour", [] { return Text(SaveSystem::OwnedVehicleGetWrapColor(2)); },
         "\"#ABCDEF\""},
        {"tile x", [] { return Text(SaveSystem::OwnedVehicleGetWrapSettings(2, cn::TileX)); },
         Text(2.5f)},
        {"offset y", [] { return Text(SaveSystem::OwnedVehicleGetWrapSettings(2, cn::OffsetY)); },
         Text(-0.25f)},
        {"lights", [] { return Text(SaveSystem::OwnedVehicleCustomLightsColorGet(2)); },
         "\"#FF0000\""},
        {"metallic bought", [] { return Text(SaveSystem::OwnedVehicleMetallicGet(2)); }, "1"},
        {"metallic applied", [] { return Text(SaveSystem::OwnedVehicleMetallicActiveGet(2)); },
         "1"},
        {"part colour",
         [] { return Text(SaveSystem::OwnedVehicleGetModPartColor(2, "Front Bumpers", 3)); },
         "\"#00FF00\""},
        {"dirty", [] { return Text(SaveSystem::IsVehicleDirty(2)); }, "true"},
        {"power stage", [] { return Text(SaveSystem::OwnedVehiclePowerStageGet(2, 1)); }, "2"},
        {"custom stage",
         [] { return Text(SaveSystem::OwnedVehicleCustomStageGet(2, "FrontAxle3")); }, "1"},
        {"diesel bought", [] { return Text(SaveSystem::OwnedVehicleDieselGet(2)); }, "1"},
        {"diesel fitted", [] { return Text(SaveSystem::OwnedVehicleExhaustTypeGet(2)); }, "1"},
        {"tracks bought", [] { return Text(SaveSystem::OwnedVehicleSnowTracksGet(2)); }, "1"},
        {"tracks fitted", [] { return Text(SaveSystem::OwnedVehicleSnowTracksInstalledGet(2)); },
         "1"},
        {"trailer", [] { return Text(SaveSystem::GetCurrentTrailer(2)); }, "3"},
        {"cargo", [] { return Text(SaveSystem::GetCurrentCargo(2, 3)); }, "1"},
        {"rims", [] { return Text(SaveSystem::OwnedVehicleGetCustomization(2, cn::FrontRims)); },
         "3"},
        {"rims owned", [] { return Text(SaveSystem::IsOwned(2, cn::FrontRims, 3)); }, "true"},
        {"wheel width",
         [] {
             // The third argument, true, asks for the float form; without it the same call reads a
             // whole number and would not see 1.5.
             return Text(SaveSystem::OwnedVehicleGetCustomization(2, cn::FrontWheelsWidth, true));
         },
         Text(1.5f)},
        {"wheel width owned",
         [] { return Text(SaveSystem::IsOwned(2, cn::FrontWheelsWidth, 1.5f)); }, "true"},
        {"rim colour",
         [] { return Text(SaveSystem::OwnedVehicleGetCustomizationString(2, cn::FrontRimsColor)); },
         "\"#C0C0C0\""},
        {"damping",
         [] {
             return Text(SaveSystem::OwnedVehicleGetCustomOption(
                 2, cn::AxleKey(cn::RearAxle, 1, cn::Damping)));
         },
         "-2"},
        {"trailer owned", [] { return Text(SaveSystem::IsOwned(2, cn::Trailer, 4)); }, "true"},
        {"travel owned",
         [] {
             // IsOwned rebuilds the marker key from the float, so 0.1f has to be spelt exactly as
             // it was when written, here as 0.1.
             return Text(SaveSystem::IsOwned(2, cn::AxleKey(cn::RearAxle, 0, cn::Travel), 0.1f));
         },
         "true"},
    };
    for (const Read& r : reads) EXPECT_EQ(r.read(), r.expected) << r.what;
}

// Reads a slot that was never written. Notable defaults are -1 for the catalogue index, white for
// wrap, lights and part colours, and 1 for a wrap setting unless its name is one of the offsets,
// which start at 0 whatever the case of the letters.
TEST_F(OwnedVehicleRecordsTest, AFreshSlotReadsItsDefaults) {
    // Being a const int with a constant initializer, it can be used by value in the lambdas below
    // without a capture. Making it non-const would stop them compiling.
    const int slot = 5;
    const Read reads[] = {
        {"count", [] { return Text(SaveSystem::GetOwnedVehiclesNumber()); }, "0"},
        {"catalogue index", [] { return Text(SaveSystem::OwnedVehicleGetIndex(slot)); }, "-1"},
        {"kind", [] { return Text(SaveSystem::OwnedVehicleGetType(slot)); }, "\"\""},
        {"name", [] { return Text(SaveSystem::OwnedVehicleGetName(slot)); }, "\"\""},
        {"body colour", [] { return Text(SaveSystem::OwnedVehicleGetBodyColor(slot)); }, "\"\""},
        {"tint", [] { return Text(SaveSystem::OwnedVehicleGetWindowsTint(slot)); }, Text(0.0f)},
        {"wrap colour", [] { return Text(SaveSystem::OwnedVehicleGetWrapColor(slot)); },
         "\"#FFFFFF\""},
        {"tile x", [] { return Text(SaveSystem::OwnedVehicleGetWrapSettings(slot, cn::TileX)); },
         Text(1.0f)},
        {"tile y", [] { return Text(SaveSystem::OwnedVehicleGetWrapSettings(slot, cn::TileY)); },
         Text(1.0f)},
        {"offset x",
         [] { return Text(SaveSystem::OwnedVehicleGetWrapSettings(slot, cn::OffsetX)); },
         Text(0.0f)},
        {"offset y",
         [] { return Text(SaveSystem::OwnedVehicleGetWrapSettings(slot, cn::OffsetY)); },
         Text(0.0f)},
        {"offset in lower case",
         [] { return Text(SaveSystem::OwnedVehicleGetWrapSettings(slot, "offsetx")); }, Text(0.0f)},
        {"offset in upper case",
         [] { return Text(SaveSystem::OwnedVehicleGetWrapSettings(slot, "OFFSETY")); }, Text(0.0f)},
        {"any other setting",
         [] { return Text(SaveSystem::OwnedVehicleGetWrapSettings(slot, "Angle")); }, Text(1.0f)},
        {"lights", [] { return Text(SaveSystem::OwnedVehicleCustomLightsColorGet(slot)); },
         "\"#FFFFFF\""},
        {"metallic bought", [] { return Text(SaveSystem::OwnedVehicleMetallicGet(slot)); }, "0"},
        {"metallic applied", [] { return Text(SaveSystem::OwnedVehicleMetallicActiveGet(slot)); },
         "0"},
        {"part colour",
         [] { return Text(SaveSystem::OwnedVehicleGetModPartColor(slot, "Winch", 0)); },
         "\"#FFFFFF\""},
        {"dirty", [] { return Text(SaveSystem::IsVehicleDirty(slot)); }, "false"},
        {"power stage", [] { return Text(SaveSystem::OwnedVehiclePowerStageGet(slot, 0)); }, "0"},
        {"custom stage",
         [] { return Text(SaveSystem::OwnedVehicleCustomStageGet(slot, "FrontWheels")); }, "0"},
        {"diesel bought", [] { return Text(SaveSystem::OwnedVehicleDieselGet(slot)); }, "0"},
        {"diesel fitted", [] { return Text(SaveSystem::OwnedVehicleExhaustTypeGet(slot)); }, "0"},
        {"tracks bought", [] { return Text(SaveSystem::OwnedVehicleSnowTracksGet(slot)); }, "0"},
        {"tracks fitted", [] { return Text(SaveSystem::OwnedVehicleSnowTracksInstalledGet(slot)); },
         "0"},
        {"trailer", [] { return Text(SaveSystem::GetCurrentTrailer(slot)); }, "0"},
        {"cargo", [] { return Text(SaveSystem::GetCurrentCargo(slot, 1)); }, "0"},
        {"whole value",
         [] { return Text(SaveSystem::OwnedVehicleGetCustomization(slot, cn::Wrap)); }, "0"},
        {"float value",
         [] {
             // Asks for the float form, so the expected text is that of 0.0f rather than "0".
             return Text(
                 SaveSystem::OwnedVehicleGetCustomization(slot, cn::RearWheelsRadius, true));
         },
         Text(0.0f)},
        {"text value",
         [] {
             return Text(SaveSystem::OwnedVehicleGetCustomizationString(slot, cn::RearRimsColor));
         },
         "\"\""},
        {"custom option",
         [] {
             return Text(SaveSystem::OwnedVehicleGetCustomOption(
                 slot, cn::AxleKey(cn::FrontAxle, 0, cn::Damping)));
         },
         "0"},
        {"owned", [] { return Text(SaveSystem::IsOwned(slot, cn::FrontRims, 0)); }, "false"},
        {"owned float", [] { return Text(SaveSystem::IsOwned(slot, cn::FrontWheelsWidth, 0.5f)); },
         "false"},
    };
    for (const Read& r : reads) EXPECT_EQ(r.read(), r.expected) << r.what;
    // Looking at an unused slot must not create part of a record there.
    EXPECT_TRUE(store->Entries().empty()) << "a read wrote to the store";
}

// What the dealership does when a fourth vehicle is bought: the whole record goes to the slot
// the count names, and only raising the count last makes it visible.
TEST_F(OwnedVehicleRecordsTest, APurchaseWritesTheNextSlotThenRaisesTheCount) {
    // Slots count from 0, so three owned vehicles fill slots 0 to 2 and the next free slot equals
    // the count, 3.
    for (int i = 0; i < 3; ++i) SaveSystem::SetOwnedVehiclesNumber();
    // Goes to slot 3 although no slot is passed. The next two checks show that the write landed
    // there and that the count is still 3.
    SaveSystem::OwnedVehicleSetIndex(12);
    EXPECT_EQ(SaveSystem::OwnedVehicleGetIndex(3), 12);
    EXPECT_EQ(SaveSystem::GetOwnedVehiclesNumber(), 3);
    SaveSystem::OwnedVehicleSetType(VehicleType::Crawler);
    SaveSystem::OwnedVehicleSetName("Rock Crawler");
    SaveSystem::OwnedVehicleSetBodyColor(3, "");
    // Setters that take a slot do not look at the count, so the caller has to pass the same slot
    // that the calls above derived from it.
    SaveSystem::OwnedVehicleCustomLightsColorSet(3, "#FFFFFF");
    SaveSystem::OwnedVehicleSetWrapColor(3, "#FFFFFF");
    // Option 0 is a real choice and gets its owned marker like any other. In an untouched slot the
    // value also reads 0, but IsOwned answers false.
    SaveSystem::OwnedVehicleSetCustomization(3, cn::Wrap, 0);
    for (const char* category : {"Front Bumpers", "Winch"})
        SaveSystem::OwnedVehicleSetCustomization(3, category, 0);
    SaveSystem::OwnedVehicleSetCustomization(3, cn::FrontRims, 2);
    SaveSystem::OwnedVehicleSetCustomizationString(3, cn::FrontRimsColor, "#FFFFFF");
    SaveSystem::OwnedVehicleSetCustomization(3, cn::FrontTires, 1);
    SaveSystem::OwnedVehicleSetCustomization(3, cn::FrontAxle, 0);
    SaveSystem::OwnedVehicleSetCustomization(3, cn::FrontWheelsWidth, 0.35f);
    // The whole-number 0 selects the int form, so the steering value is stored as an int. The
    // reads below depend on that.
    SaveSystem::OwnedVehicleSetCustomization(3, cn::AxleKey(cn::RearAxle, 0, cn::Steering), 0);
    EXPECT_EQ(SaveSystem::GetOwnedVehiclesNumber(), 3) << "not visible before the count";
    // Has to come last. Raising the count earlier would expose a half-written record, and the
    // setters without a slot would then write to slot 4.
    SaveSystem::SetOwnedVehiclesNumber();

    // The count is now 4, so the newest vehicle is in slot 4 - 1 = 3. The table below spells out 3
    // because this variable is computed at run time and could not be used in lambdas without a
    // capture; the ASSERT ties the two together.
    const int slot = SaveSystem::GetOwnedVehiclesNumber() - 1;
    ASSERT_EQ(slot, 3);
    const Read reads[] = {
        {"index", [] { return Text(SaveSystem::OwnedVehicleGetIndex(3)); }, "12"},
        {"kind", [] { return Text(SaveSystem::OwnedVehicleGetType(3)); }, "\"Crawler\""},
        {"name", [] { return Text(SaveSystem::OwnedVehicleGetName(3)); }, "\"Rock Crawler\""},
        {"rims", [] { return Text(SaveSystem::OwnedVehicleGetCustomization(3, cn::FrontRims)); },
         "2"},
        {"rims owned", [] { return Text(SaveSystem::IsOwned(3, cn::FrontRims, 2)); }, "true"},
        {"other rims", [] { return Text(SaveSystem::IsOwned(3, cn::FrontRims, 0)); }, "false"},
        {"category owned", [] { return Text(SaveSystem::IsOwned(3, "Winch", 0)); }, "true"},
        {"width",
         [] {
             return Text(SaveSystem::OwnedVehicleGetCustomization(3, cn::FrontWheelsWidth, true));
         },
         Text(0.35f)},
        {"width owned", [] { return Text(SaveSystem::IsOwned(3, cn::FrontWheelsWidth, 0.35f)); },
         "true"},
        {"steering as a whole number",
         [] {
             // The same key is read in two ways, here as a whole number and in the next row as a
             // float. Both results are zero, but they print as "0" and "f0.000000", so the rows
             // show that each form returns its own type.
             return Text(SaveSystem::OwnedVehicleGetCustomization(
                 3, cn::AxleKey(cn::RearAxle, 0, cn::Steering)));
         },
         "0"},
        {"steering through the float form reads its default",
         [] {
             return Text(SaveSystem::OwnedVehicleGetCustomization(
                 3, cn::AxleKey(cn::RearAxle, 0, cn::Steering), true));
         },
         Text(0.0f)},
        {"rim colour is text",
         [] { return Text(SaveSystem::OwnedVehicleGetCustomization(3, cn::FrontRimsColor)); }, "0"},
        {"earlier slot untouched", [] { return Text(SaveSystem::OwnedVehicleGetIndex(2)); }, "-1"},
    };
    for (const Read& r : reads) EXPECT_EQ(r.read(), r.expected) << r.what;

    // The next purchase goes to slot 4.
    SaveSystem::OwnedVehicleSetName("Quad");
    // The name above was written while the count was 4 and so went to slot 4. The checks after
    // this line read it there and make sure slot 3 kept its own name.
    SaveSystem::SetOwnedVehiclesNumber();
    EXPECT_EQ(SaveSystem::OwnedVehicleGetName(4), "Quad");
    EXPECT_EQ(SaveSystem::OwnedVehicleGetName(3), "Rock Crawler");
}

// A marker is written when a choice is stored as a whole number or a float through
// OwnedVehicleSetCustomization. Colours stored as text and custom options such as damping leave
// just their value.
TEST_F(OwnedVehicleRecordsTest, OnlyWholeNumberAndFloatValuesLeaveOwnedMarkers) {
    SaveSystem::OwnedVehicleSetCustomizationString(0, cn::RearRimsColor, "#FFFFFF");
    SaveSystem::OwnedVehicleSetCustomOption(0, cn::AxleKey(cn::FrontAxle, 1, cn::Damping), 3);
    ASSERT_EQ(store->Entries().size(), 2u);
    for (const Entry& e : store->Entries())
        EXPECT_EQ(e.key.find("_customization_"), std::string::npos) << e.key;
    SaveSystem::OwnedVehicleSetCustomization(0, cn::RearTires, 2);
    SaveSystem::OwnedVehicleSetCustomization(0, cn::RearWheelsRadius, 0.5f);
    // The two entries from before, plus a value and a marker for each of the two new choices: 2 +
    // 2 * 2 = 6.
    EXPECT_EQ(store->Entries().size(), 6u);
}

// Overwrites the stored flags with 0, 1, 2 and -1. A vehicle is dirty for exactly 1, whereas an
// option counts as owned for any value other than 0, so the two tests must not be merged.
TEST_F(OwnedVehicleRecordsTest, FlagTests) {
    // The three arrays are read with the same index, so their order must match.
    const int stored[] = {0, 1, 2, -1};
    const bool dirty[] = {false, true, false, false};  // equal to 1
    const bool owned[] = {false, true, true, true};    // not 0
    SaveSystem::SetVehicleDirty(1, 1);
    // The category can be text built at run time. The read in the loop must build the same text to
    // reach the same marker.
    SaveSystem::SetOwned(1, std::string(cn::Cargo) + "2", 3);
    SaveSystem::SetOwned(1, cn::AxleKey(cn::RearAxle, 2, cn::Offset), -0.5f);
    // A copy taken before the loop. It supplies the three keys while the stored values change.
    const auto entries = store->Entries();
    ASSERT_EQ(entries.size(), 3u);
    for (int i = 0; i < 4; ++i) {
        // SetInt suits all three keys, since the marker of a float option is itself stored as an
        // int.
        for (const Entry& e : entries) store->SetInt(e.key, stored[i]);
        EXPECT_EQ(SaveSystem::IsVehicleDirty(1), dirty[i]) << stored[i];
        EXPECT_EQ(SaveSystem::IsOwned(1, std::string(cn::Cargo) + "2", 3), owned[i]) << stored[i];
        EXPECT_EQ(SaveSystem::IsOwned(1, cn::AxleKey(cn::RearAxle, 2, cn::Offset), -0.5f), owned[i])
            << stored[i];
    }
}

// Each call raises a stage by one and nothing caps it, so any upper limit is up to the caller.
// Seven calls give 7 and six give 6, while the neighbouring stage 4 and FrontWheels keep 0 because
// each has its own key.
TEST_F(OwnedVehicleRecordsTest, StageSettersCountUpWithoutALimit) {
    for (int i = 0; i < 7; ++i) SaveSystem::OwnedVehiclePowerStageSet(0, 5);
    for (int i = 0; i < 6; ++i) SaveSystem::OwnedVehicleCustomStageSet(0, "RearWheels");
    EXPECT_EQ(SaveSystem::OwnedVehiclePowerStageGet(0, 5), 7);
    EXPECT_EQ(SaveSystem::OwnedVehiclePowerStageGet(0, 4), 0);
    EXPECT_EQ(SaveSystem::OwnedVehicleCustomStageGet(0, "RearWheels"), 6);
    EXPECT_EQ(SaveSystem::OwnedVehicleCustomStageGet(0, "FrontWheels"), 0);
}

// Decimal comma, as on a device set to a language that writes one.
struct CommaDecimals : std::numpunct<char> {
    // Replaces the decimal point alone; the rest of the number format is inherited from the
    // standard facet.
    char do_decimal_point() const override { return ','; }
};

// Changes the process-wide locale for the length of a scope. The destructor restores the old one
// even when a failed ASSERT leaves the test early, so later tests do not inherit the comma.
class GlobalLocale {
public:
    // std::locale::global installs the new locale and returns the one it replaced, so a single
    // call does both the saving and the switching.
    explicit GlobalLocale(const std::locale& l) : previous_(std::locale::global(l)) {}
    ~GlobalLocale() { std::locale::global(previous_); }

private:
    std::locale previous_;
};

// The marker key contains the float as text, so that text has to be identical wherever it is
// produced. It is the shortest form that identifies the float: 2.0f gives 2, 0.1f gives 0.1 and
// 1e-5f gives 1e-05, with a point even where the locale writes a comma. A key with 1,5 would not
// match a marker saved as 1.5.
TEST_F(OwnedVehicleRecordsTest, FloatMarkersUseOneShortestFormOnEveryDevice) {
    const struct {
        float value;
        const char* key;
    } cases[] = {
        {1.5f, "owned_vehicle_0_customization_FrontWheelsWidth_1.5"},
        {2.0f, "owned_vehicle_0_customization_FrontWheelsWidth_2"},
        {0.1f, "owned_vehicle_0_customization_FrontWheelsWidth_0.1"},
        {0.35f, "owned_vehicle_0_customization_FrontWheelsWidth_0.35"},
        {-0.25f, "owned_vehicle_0_customization_FrontWheelsWidth_-0.25"},
        {35000.0f, "owned_vehicle_0_customization_FrontWheelsWidth_35000"},
        {0.3f, "owned_vehicle_0_customization_FrontWheelsWidth_0.3"},
        {1e-5f, "owned_vehicle_0_customization_FrontWheelsWidth_1e-05"},
    };
    // The locale takes ownership of the facet, so the new needs no delete. Starting from the
    // classic locale keeps everything but the decimal point as usual, and the setting lasts until
    // the end of the test.
    GlobalLocale comma(std::locale(std::locale::classic(), new CommaDecimals));
    for (const auto& c : cases) {
        // Each case starts empty, so the first entry is the marker just written.
        Fresh();
        SaveSystem::SetOwned(0, cn::FrontWheelsWidth, c.value);
        // Guards the index on the next line, which is why it is an ASSERT.
        ASSERT_EQ(store->Entries().size(), 1u);
        EXPECT_EQ(store->Entries()[0].key, c.key);
        EXPECT_TRUE(SaveSystem::IsOwned(0, cn::FrontWheelsWidth, c.value)) << c.key;
        // A value 0.1 percent away must be a different option. Rounding to two decimals, for
        // example, would give 0.1 and 0.1001 the same marker.
        EXPECT_FALSE(SaveSystem::IsOwned(0, cn::FrontWheelsWidth, c.value * 1.001f)) << c.key;
    }
}

// A value is tied to the type it was stored with. Reading it in another form does not convert it
// but gives that form's default: 0.4f read as a whole number is 0, and the int 4 read as a float
// is 0.0.
TEST_F(OwnedVehicleRecordsTest, AValueReadThroughAnotherFormGivesThatFormsDefault) {
    SaveSystem::OwnedVehicleSetCustomization(0, cn::FrontRims, 4);
    SaveSystem::OwnedVehicleSetCustomization(0, cn::FrontWheelsWidth, 0.4f);
    SaveSystem::OwnedVehicleSetCustomizationString(0, cn::FrontRimsColor, "#123456");
    EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomization(0, cn::FrontRims, true), 0.0f);
    EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomizationString(0, cn::FrontRims), "");
    EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomization(0, cn::FrontWheelsWidth), 0);
    EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomOption(0, cn::FrontRimsColor), 0);
    // The custom option getter reads the same key as the whole-number customization, so here the
    // types agree and the 4 comes back.
    EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomOption(0, cn::FrontRims), 4);
}

}  // namespace
