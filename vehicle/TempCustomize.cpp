#include "vehicle/TempCustomize.h"

#include "core/CustomizePreview.h"
#include "core/SceneController.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(TempCustomize, engine::Behaviour) {
    t.Field("CustomizeController", &TempCustomize::CustomizeController);
    t.Field("SceneController", &TempCustomize::SceneController);
    t.Field("vehicleParent", &TempCustomize::vehicleParent);
    t.Field("applyModsGold", &TempCustomize::applyModsGold);
    t.Field("applyModsMoney", &TempCustomize::applyModsMoney);
    t.Field("textPriceMoney", &TempCustomize::textPriceMoney);
    t.Field("textPriceGold", &TempCustomize::textPriceGold);
    t.Field("modified", &TempCustomize::modified);
    t.Field("fetchBodyMods", &TempCustomize::fetchBodyMods);
    t.Field("totalPrice", &TempCustomize::totalPrice);
    t.Field("windowTint", &TempCustomize::look, &VehicleLook::windowTint);
    t.Field("bodyMods", &TempCustomize::look, &VehicleLook::bodyMods);
    t.Field("bodyModColors", &TempCustomize::look, &VehicleLook::bodyModColors);
    t.Field("bodyColor", &TempCustomize::look, &VehicleLook::bodyColor);
    t.Field("bodyColorMetallic", &TempCustomize::bodyColorMetallic);
    t.Field("lightsColor", &TempCustomize::lightsColor);
    t.Field("frontRims", &TempCustomize::look, &VehicleLook::frontRims);
    t.Field("rearRims", &TempCustomize::look, &VehicleLook::rearRims);
    t.Field("frontRimsColor", &TempCustomize::look, &VehicleLook::frontRimsColor);
    t.Field("rearRimsColor", &TempCustomize::look, &VehicleLook::rearRimsColor);
    t.Field("frontTires", &TempCustomize::look, &VehicleLook::frontTires);
    t.Field("rearTires", &TempCustomize::look, &VehicleLook::rearTires);
    t.Field("wrap", &TempCustomize::look, &VehicleLook::wrap);
    t.Field("wrapColor", &TempCustomize::look, &VehicleLook::wrapColor);
    t.Field("wrapTileX", &TempCustomize::look, &VehicleLook::wrapTileX);
    t.Field("wrapTileY", &TempCustomize::look, &VehicleLook::wrapTileY);
    t.Field("wrapOffsetX", &TempCustomize::look, &VehicleLook::wrapOffsetX);
    t.Field("wrapOffsetY", &TempCustomize::look, &VehicleLook::wrapOffsetY);
    t.Field("backToStock", &TempCustomize::backToStock);
}

namespace {
// The garage's dialog host drops the preview through core when the player leaves without paying.
[[maybe_unused]] const bool kDropper = [] {
    CustomizePreview::SetDropper([] {
        if (TempCustomize* preview = TempCustomize::instance.Get()) preview->RemoveCustomized();
    });
    return true;
}();
}  // namespace
