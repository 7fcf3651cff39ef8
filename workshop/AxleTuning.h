#pragma once
// The axle tuning page (AxleTuning, 12): seven options of the axle installed at each end on one
// slider (axle width, damping, steering, shock size, spring force, travel, offset; steering and
// offset at the rear only, offset on ATVs only). Each end's installed type has its own stage,
// bought in the stage box, which sets the slider's closed range. + and - store the value under
// the end, type and option at once and rebuild the garage vehicle's suspension; held, they
// repeat. A drag only relabels.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "workshop/SliderStep.h"

class FrontRearButtons;
class SelectedVehicleSpawn;
class Suspension;
class VehicleBuilder;

class DrivetrainTune : public engine::Behaviour {
public:
    // The option positions, as the buttons stand.
    enum Option { AxisWidth, Damping, Steering, ShockSize, SpringForce, Travel, Offset, kOptions };

    engine::Ref<::VehicleBuilder> VehicleBuilder;
    engine::Ref<::Suspension> Suspension;
    engine::Ref<::SelectedVehicleSpawn> SelectedVehicleSpawn;
    engine::Ref<::FrontRearButtons> FrontRearButtons;
    engine::Ref<engine::Transform> vehicleParent;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> textTitle, textStage, textPriceMoney, textPriceGold;
    engine::Color normalButtonColor = engine::Color::white();
    engine::Color activeButtonColor = engine::Color::white();
    // Position k is option k; a button's object name without spaces names its option.
    std::vector<engine::Ref<engine::Button>> buttons;
    int price = 0;
    int priceIncrement = 0;
    int active = 0;
    engine::Ref<engine::Button> activeButton;
    int maxUpgrades = 4;
    bool activeFrontView = true;
    std::string title;
    float currentMax = 0.0f;
    bool resetActive = true;
    bool onEnabled = false;
    engine::Ref<engine::Text> sliderValue;
    HoldRepeat hold;

    void OnEnable() override;
    void Update() override;
    void ClickFront();
    void ClickRear();
    // A tap on option button `active`; with no control selected it does nothing.
    void ClickButon(int active);
    void SetActive();
    void RefreshBox();
    void RefreshSliders();
    void ShowHideButtons();
    std::string GetStageName();
    std::string GetOptionName();
    void SliderChangeValue(float value);
    void ClickPlusButton();
    void ClickMinusButton();
    void RefreshVehicle(float value, bool wholeNumbers);
    void BuyStageMoney();
    void BuyStageGold();
    // Builds the garage vehicle again and reads the new copy, keeping the option and the end.
    void ReinstantiateVehicle();
    void ClickPressedPlus();
    void ClickPressedMinus();
    void ClickPressedReleased();

    // The slider of option `option` at the end shown and stage `stage`: its limits, whole
    // numbers and the step of + and -. False for an option that end does not have.
    struct Range {
        float min = 0.0f;
        float max = 0.0f;
        bool wholeNumbers = false;
        float step = 0.0f;
    };
    bool RangeOf(int option, int stage, Range& range) const;

private:
    void Enable(engine::GameObject* vehicle);
    void Select(int option);
    void Step(bool up);
    void Rebuild();
    void BuyStage(bool gold);
    int Stage();
    int listener_ = 0;
};
