#pragma once
// The workshop's one unsaved preview of the selected owned vehicle's look. While `modified` is
// set, the vehicle builder and the suspension dress the garage vehicle from it instead of from
// the store. Reached through `instance`.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/UI.h"

class VehicleBuilder;

class TempCustomize : public engine::SceneSingleton<TempCustomize> {
public:
    // The builder on the first child of `vehicleParent`, fetched again on every enable.
    engine::Ref<::VehicleBuilder> VehicleBuilder;
    // The customisation page and the garage page switcher; their own types live above this
    // library, so they are held as the objects that carry them.
    engine::Ref<engine::GameObject> CustomizeController;
    engine::Ref<engine::GameObject> SceneController;
    engine::Ref<engine::Transform> vehicleParent;
    // The pay-with-gold and pay-with-money buttons and the two price labels.
    engine::Ref<engine::GameObject> applyModsGold;
    engine::Ref<engine::GameObject> applyModsMoney;
    engine::Ref<engine::Text> textPriceMoney;
    engine::Ref<engine::Text> textPriceGold;

    bool modified = false;
    bool fetchBodyMods = false;
    int totalPrice = 0;
    // 0 clear to 1 darkest.
    float windowTint = 0.0f;
    // Per body-mod category, in the builder's category order: the chosen part (0 the stock
    // one) and its colour text.
    std::vector<int> bodyMods;
    std::vector<std::string> bodyModColors;
    // Colour texts are "#RRGGBB"; an empty one means none stored.
    std::string bodyColor;
    // 1 metallic, 0 normal.
    int bodyColorMetallic = 0;
    std::string lightsColor;
    int frontRims = 0;
    int rearRims = 0;
    std::string frontRimsColor;
    std::string rearRimsColor;
    int frontTires = 0;
    int rearTires = 0;
    int wrap = 0;
    std::string wrapColor;
    float wrapTileX = 0.0f;
    float wrapTileY = 0.0f;
    float wrapOffsetX = 0.0f;
    float wrapOffsetY = 0.0f;
    bool backToStock = false;

    // Drops the preview: the next build reads the store again.
    void RemoveCustomized() { modified = false; }
};
