#pragma once
// The workshop's one unsaved preview of the selected owned vehicle's look. While `modified` is
// set, the vehicle builder and the suspension dress that slot's garage vehicle from it instead
// of from the store. Reached through `instance`. It also keeps the bill of the preview against
// the stored look and writes the look to the store when the player pays.

#include <cstdint>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/UI.h"
#include "vehicle/VehicleLook.h"

class SceneController;
class VehicleBuilder;

// The customisation page's price settings, all in money.
struct CustomizePrices {
    int bodyPrice = 2000;            // per changed part colour
    int priceBodyColor = 0;          // per changed body paint
    int priceMetallicColor = 10000;  // the metallic finish, once per vehicle
    int rimsPrice = 2000;            // per changed rim colour
};

class TempCustomize : public engine::SceneSingleton<TempCustomize> {
public:
    // What the preview needs from the shop pages above this library, registered by them: the
    // page's prices (the page's own instance, else the object linked here) and the not-enough
    // dialogs. Without a shop the default prices hold and a short balance only logs.
    struct Shop {
        CustomizePrices (*prices)(engine::GameObject* customizeController) = nullptr;
        void (*notEnoughMoney)() = nullptr;
        void (*notEnoughGold)() = nullptr;
    };
    static void SetShop(const Shop& shop);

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
    // The owned slot the preview was started for; only that slot's vehicle wears it.
    int slot = -1;
    // The look shown while `modified` is set.
    VehicleLook look;
    // 1 metallic, 0 normal.
    int bodyColorMetallic = 0;
    std::string lightsColor;
    bool backToStock = false;

    // The live preview when it dresses owned slot `index`, else null.
    static TempCustomize* ActiveFor(int index);

    void OnEnable() override;

    // Drops the preview: the next build reads the store again.
    void RemoveCustomized() { modified = false; }

    // Starts a preview of the selected vehicle from its stored look.
    void ResetToSaved();
    // The enable routine: the bill, then the body-mod lists once after ResetToSaved.
    void Refresh();
    void RefreshEverything() { CalculateTotalPrice(); }
    void GetBodyMods();
    void SetSavedData();
    void CalculateTotalPrice();
    void ShowGUI(bool isFree);
    void HideGUI();
    void ResetOEM();
    void RandomSetup();
    void ApplyModsMoney();
    void ApplyModsGold();
    // Writes the whole preview to the slot's keys (one frame's writes, so they are committed
    // together) and returns to the garage's main page.
    void ApplyMods();

    // The bill's sums stop at the largest balance.
    static int SaturatedPrice(int64_t sum);
    // A colour text in the one form the store writes ("#RRGGBB", upper case, "#RRGGBBAA" only
    // for a colour that is not opaque); "" and text that is no colour stay as they are.
    static std::string CanonicalColor(const std::string& text);

private:
    CustomizePrices Prices() const;
    // Pays `price` out of `balance` with `spend`, or opens `notEnough` and buys nothing.
    void Pay(int price, int balance, void (*spend)(int, bool), void (*notEnough)());
};
