/*
 * Gathers the look of one owned slot from the save store into a single value. Small readers fix
 * the slot so that each field needs just its key, and the body mods follow in a loop over the
 * caller's categories. Numbers are passed on as the store gives them, with no range check here.
 */
#include "vehicle/VehicleLook.h"

#include "core/CustomizationNames.h"
#include "core/SaveSystem.h"

namespace cn = customization;

VehicleLook VehicleLook::Stored(int index, const std::vector<std::string>& categories) {
    const auto stored = [index](const char* key) {
        return SaveSystem::OwnedVehicleGetCustomization(index, key);
    };
    const auto storedText = [index](const char* key) {
        return SaveSystem::OwnedVehicleGetCustomizationString(index, key);
    };
    const auto wrapSetting = [index](const char* key) {
        return SaveSystem::OwnedVehicleGetWrapSettings(index, key);
    };
    VehicleLook look;
    look.bodyColor = SaveSystem::OwnedVehicleGetBodyColor(index);
    look.windowTint = SaveSystem::OwnedVehicleGetWindowsTint(index);
    look.frontRims = stored(cn::FrontRims);
    look.rearRims = stored(cn::RearRims);
    look.frontRimsColor = storedText(cn::FrontRimsColor);
    look.rearRimsColor = storedText(cn::RearRimsColor);
    look.frontTires = stored(cn::FrontTires);
    look.rearTires = stored(cn::RearTires);
    look.wrap = stored(cn::Wrap);
    look.wrapColor = SaveSystem::OwnedVehicleGetWrapColor(index);
    look.wrapTileX = wrapSetting(cn::TileX);
    look.wrapTileY = wrapSetting(cn::TileY);
    look.wrapOffsetX = wrapSetting(cn::OffsetX);
    look.wrapOffsetY = wrapSetting(cn::OffsetY);
    // Part and colour are added together, so entry i of both lists belongs to categories[i].
    for (const std::string& category : categories) {
        const int part = SaveSystem::OwnedVehicleGetCustomization(index, category);
        look.bodyMods.push_back(part);
        // Colours are stored per part: with part 2 chosen, the colour read is that of part 2.
        look.bodyModColors.push_back(
            SaveSystem::OwnedVehicleGetModPartColor(index, category, part));
    }
    return look;
}
