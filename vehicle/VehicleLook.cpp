/*
 * Fills a VehicleLook from the save store for one owned slot, reading whole-vehicle values by
 * fixed keys and body mods by the category names the caller passes. Stored makes a fresh look and
 * hands it to ReadStored, which does the reading for both entry points. Nothing is written back to
 * the store.
 */
#include "vehicle/VehicleLook.h"

#include "core/CustomizationNames.h"
#include "core/SaveSystem.h"

namespace cn = customization;

VehicleLook VehicleLook::Stored(int index, const std::vector<std::string>& categories) {
    VehicleLook look;
    ReadStored(index, categories, look);
    return look;
}

void VehicleLook::ReadStored(int index, const std::vector<std::string>& categories,
                             VehicleLook& look) {
    const auto stored = [index](const char* key) {
        return SaveSystem::OwnedVehicleGetCustomization(index, key);
    };
    const auto storedText = [index](const char* key) {
        return SaveSystem::OwnedVehicleGetCustomizationString(index, key);
    };
    const auto wrapSetting = [index](const char* key) {
        return SaveSystem::OwnedVehicleGetWrapSettings(index, key);
    };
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
    // Resizing to the category count keeps both lists parallel: with 3 categories entries 0 to 2
    // exist, and extra ones left in a reused look are dropped.
    look.bodyMods.resize(categories.size());
    look.bodyModColors.resize(categories.size());
    for (size_t k = 0; k < categories.size(); ++k) {
        // The part is read first because the colour is asked for by category and part together.
        const int part = SaveSystem::OwnedVehicleGetCustomization(index, categories[k]);
        look.bodyMods[k] = part;
        look.bodyModColors[k] = SaveSystem::OwnedVehicleGetModPartColor(index, categories[k], part);
    }
}
