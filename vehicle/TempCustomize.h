#pragma once
// The workshop's one unsaved preview of the selected owned vehicle's look. While `modified` is
// set, the vehicle builder and the suspension dress the garage vehicle from it instead of from
// the store. Reached through `instance`.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/UI.h"
#include "vehicle/VehicleLook.h"

class SceneController;
class VehicleBuilder;

class TempCustomize : public engine::SceneSingleton<TempCustomize> {
public:
    // The builder on the first child of `vehicleParent`, fetched again on every enable.
    engine::Ref<::VehicleBuilder> VehicleBuilder;
    // The customisation page, whose type lives in workshop/ above this library, so it is held
    // as the object that carries it.
    engine::Ref<engine::GameObject> CustomizeController;
    // The garage page switcher (core/).
    engine::Ref<::SceneController> SceneController;
    engine::Ref<engine::Transform> vehicleParent;
    // The pay-with-gold and pay-with-money buttons and the two price labels.
    engine::Ref<engine::GameObject> applyModsGold;
    engine::Ref<engine::GameObject> applyModsMoney;
    engine::Ref<engine::Text> textPriceMoney;
    engine::Ref<engine::Text> textPriceGold;

    bool modified = false;
    bool fetchBodyMods = false;
    int totalPrice = 0;
    // The look shown while `modified` is set.
    VehicleLook look;
    // 1 metallic, 0 normal.
    int bodyColorMetallic = 0;
    std::string lightsColor;
    bool backToStock = false;

    // Drops the preview: the next build reads the store again.
    void RemoveCustomized() { modified = false; }
};
