#pragma once
// The axle shop (Axles, 11): the axle types the garage vehicle's model offers at each end, browsed
// with previous and next and shown on the vehicle at once, then installed for money or gold, or
// free when that type was bought on the vehicle before. The first time a type is browsed or
// installed its starting tuning (axle width, spring force, travel, shock size) is stored; the
// axle tuning page keeps its values per end and type. A model with no choice of axle shows its
// kind's title and no prices, tabs or arrows.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "workshop/StageBox.h"

class FrontRearButtons;
class Suspension;
class VehicleBuilder;

namespace axle_pages {
// The garage vehicle of the axle pages: the first child of `holder` that is not on its way out.
engine::GameObject* FirstVehicle(const engine::Transform* holder);
}  // namespace axle_pages

class ChangeAxle : public engine::Behaviour {
public:
    engine::Ref<::VehicleBuilder> VehicleBuilder;
    engine::Ref<::Suspension> Suspension;
    engine::Ref<::FrontRearButtons> FrontRearButtons;
    engine::Ref<engine::Transform> vehicleParent;
    // Money price of each axle type by its place in the model's list of the end; a type past the
    // end of its list is not for sale.
    std::vector<int> frontAxlePrices;
    std::vector<int> rearAxlePrices;
    engine::Ref<engine::Text> textTitle, textPriceMoney, textPriceGold;
    engine::Ref<engine::GameObject> leftArrow, rightArrow;
    int activeFront = 0;  // browsed type of each end
    int activeRear = 0;
    bool activeFrontView = true;
    bool canRefresh = false;

    void OnEnable() override;
    void Update() override;
    void ShowMultipleSuspensions();
    void NoMultipleSuspensions();
    void ClickFront();
    void ClickRear();
    void ClickPrevious();
    void ClickNext();
    void ShowSuspension(int active, bool front);
    // Stores the starting tuning of the browsed type of the end shown, unless it has one.
    void InstallSuspensionData();
    void ShowPrice(bool front);
    void ClickInstallMoney();
    void ClickInstallGold();

private:
    // The number of types of the end shown, its browsed index and its stored name.
    int Count() const;
    int& Browsed() { return activeFrontView ? activeFront : activeRear; }
    static const char* EndName(bool front);
    // The price of type i of an end; false when it is not for sale.
    bool PriceOf(bool front, int i, int& price) const;
    void Install(stage_box::Currency currency);
    void ShowShopping(bool shown);
};
