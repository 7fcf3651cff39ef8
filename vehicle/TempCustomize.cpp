#include "vehicle/TempCustomize.h"

#include "core/CustomizePreview.h"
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
    t.Field("windowTint", &TempCustomize::windowTint);
    t.Field("bodyMods", &TempCustomize::bodyMods);
    t.Field("bodyModColors", &TempCustomize::bodyModColors);
    t.Field("bodyColor", &TempCustomize::bodyColor);
    t.Field("bodyColorMetallic", &TempCustomize::bodyColorMetallic);
    t.Field("lightsColor", &TempCustomize::lightsColor);
    t.Field("frontRims", &TempCustomize::frontRims);
    t.Field("rearRims", &TempCustomize::rearRims);
    t.Field("frontRimsColor", &TempCustomize::frontRimsColor);
    t.Field("rearRimsColor", &TempCustomize::rearRimsColor);
    t.Field("frontTires", &TempCustomize::frontTires);
    t.Field("rearTires", &TempCustomize::rearTires);
    t.Field("wrap", &TempCustomize::wrap);
    t.Field("wrapColor", &TempCustomize::wrapColor);
    t.Field("wrapTileX", &TempCustomize::wrapTileX);
    t.Field("wrapTileY", &TempCustomize::wrapTileY);
    t.Field("wrapOffsetX", &TempCustomize::wrapOffsetX);
    t.Field("wrapOffsetY", &TempCustomize::wrapOffsetY);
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
