#pragma once
// The two slider panels of the free parts of the look: Windows (the window tint, in the
// customisation page's window menu) and Wraps (the wraps page: which wrap, its tiling and its
// offset, on tabs, and its colour). Both write the preview and redress the garage vehicle; a held
// + or - repeats its step.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/UI.h"
#include "workshop/SliderStep.h"

class VehicleBuilder;

class Windows : public engine::SceneSingleton<Windows> {
public:
    engine::Ref<engine::Transform> vehicleParent;
    engine::Ref<engine::Slider> slider;
    engine::Ref<::VehicleBuilder> VehicleBuilder;
    engine::Ref<engine::Text> sliderValue;
    HoldRepeat hold;
    bool canRefresh = false;

    void OnEnable() override;
    void Update() override;
    void RefreshSlider();
    void ClickPlusButton();
    void ClickMinusButton();
    void ClickPressedPlus();
    void ClickPressedMinus();
    void ClickPressedReleased();
    void SliderChangeValue(float value);

private:
    void Step(float by);
    int listener_ = 0;
};

class Wraps : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> vehicleParent;
    engine::Ref<engine::ColorPicker> colorPicker;
    engine::Ref<engine::Slider> slider;
    engine::Color activeButtonColor = engine::Color::white();
    std::vector<engine::Ref<engine::Button>> buttons;  // tab i
    engine::Ref<::VehicleBuilder> VehicleBuilder;
    int activeWrap = 0;
    int active = 0;  // the tab; kept between visits
    engine::Ref<engine::GameObject> activeButton;
    engine::Ref<engine::Text> sliderValue;
    HoldRepeat hold;

    void OnEnable() override;
    void Update() override;
    void SetActive();
    void RefreshSliders();
    void ClickButon(int tab);
    void ClickPlusButton();
    void ClickMinusButton();
    void ClickPrevious();
    void ClickNext();
    void ClickPressedPlus();
    void ClickPressedMinus();
    void ClickPressedReleased();
    void SliderChangeValue(float value);
    void ShowWrap();
    void SetBodyColor(engine::Color c);

private:
    int WrapCount() const;
    void Step(int direction);
    int listener_ = 0;
};
