#pragma once
// The wheels page: the width, radius and rim size of the garage vehicle's front or rear wheels
// on one slider, stored per owned slot at each press of + or -, with a stage box per end. A
// bought stage lowers the slider's minimum and raises the highest value + reaches (`currentMax`);
// the slider itself runs to the absolute maximum, and a drag only relabels it. A radius change
// builds the garage vehicle again and locks the radius buttons for 30 frames.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "workshop/SliderStep.h"

class FrontRearButtons;
class SelectedVehicleSpawn;
class Suspension;
class VehicleBuilder;

class WheelsAndTires : public engine::Behaviour {
public:
    engine::Ref<::VehicleBuilder> VehicleBuilder;
    engine::Ref<::Suspension> Suspension;
    engine::Ref<::SelectedVehicleSpawn> SelectedVehicleSpawn;
    engine::Ref<::FrontRearButtons> FrontRearButtons;
    engine::Ref<engine::Transform> vehicleParent;  // its first child is the garage vehicle
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> textTitle, textStage, textPriceMoney, textPriceGold;
    engine::Color normalButtonColor = engine::Color::white();
    engine::Color activeButtonColor = engine::Color::white();
    // The option buttons: 0 wheel width, 1 wheel radius, 2 rim size.
    std::vector<engine::Ref<engine::Button>> buttons;
    // The stage price pair, the same at both ends.
    int price = 0;
    int priceIncrement = 0;
    int active = 0;
    engine::Ref<engine::Button> activeButton;
    int maxUpgrades = 4;
    bool activeFrontView = true;
    std::string title;
    float currentMax = 0.0f;  // the highest value + reaches at the end's stage
    bool resetActive = true;  // enabling the page goes back to the front wheels' width
    engine::Ref<engine::Text> sliderValue;
    bool clickFront = true;
    HoldRepeat hold;
    bool canClick = true;  // false while the radius buttons are locked
    int clickCounter = 0;
    int clickThreshold = 30;

    void OnEnable() override;
    void Update() override;

    void ClickFront();
    void ClickRear();
    void ClickButon(int option);
    void SetActive();
    void RefreshBox();
    void RefreshSliders();
    // "FrontWheelsWidth" and the like; "Front" or "Rear" alone for an option outside 0 to 2.
    const std::string& GetOptionName() const;
    // "FrontWheels" or "RearWheels"; sets `title` to "Front Wheels" or "Rear Wheels".
    const std::string& GetStageName();
    void SliderChangeValue(float value);
    void ClickPlusButton();
    void ClickMinusButton();
    void RefreshVehicle(float value, bool wholeNumbers);
    void ReinstantiateVehicle();
    void BuyStageMoney();
    void BuyStageGold();
    void ClickPressedPlus();
    void ClickPressedMinus();
    void ClickPressedReleased();

private:
    // The enable steps: the garage vehicle's components (those of `shown` when given), the value
    // label, the selection shown.
    void Show(engine::GameObject* shown);
    void Step(int direction);
    void BuyStage(bool gold);
    // The end's bought stages, within 0 and maxUpgrades.
    int Stage();
    bool RadiusOption() const { return active == 1; }
    int listener_ = 0;
};
