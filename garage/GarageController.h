#pragma once
// A dealership page: the models of one vehicle kind, one at a time on the stage, stepped through
// in a ring, with the price in money and in gold, bought for either. A purchase writes the new
// owned vehicle's record and returns to the main page.

#include <string>
#include <vector>

#include "core/VehicleType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

class SceneController;
class Swivelview;

class GarageController : public engine::Behaviour {
public:
    engine::Ref<::Swivelview> Swivelview;
    engine::Ref<::SceneController> SceneController;
    // Parent of the shown model's copy.
    engine::Ref<engine::Transform> vehiclesParent;
    VehicleType type = VehicleType::Truck;
    // Money price by catalogue index; the gold price is the money price / 200.
    std::vector<int> price;
    engine::Ref<engine::Text> priceCoins;
    engine::Ref<engine::Text> priceGold;
    // The shown model's name for the player, by catalogue index; an entry past the list shows
    // the model's own name.
    std::vector<std::string> vehicleNames;
    engine::Ref<engine::Text> vehicleName;

    // Catalogue index shown.
    int active = 0;
    engine::Quaternion startCameraRotation;

    void Awake() override;
    void OnEnable() override;

    void PreviousVehicle();
    void NextVehicle();
    void BuyVehicleMoney();
    void BuyVehicleGold();
    void BackToMainMenu();

    void ResetVehicles();
    void ShowVehicle(int vehicle);
    void SetLateCamera();
    void RefreshGUI();
    // The entries sold: those with both a price and a catalogue model.
    int Count() const;

private:
    // The shown model's copy; null while there is none.
    engine::GameObject* Shown() const;
    // Takes nothing and returns false when the shown entry cannot be bought.
    bool CanBuy() const;
    void Buy();
};
