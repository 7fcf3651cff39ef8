#pragma once
// Four small panels that edit one part of the preview each with previous and next buttons:
// Body (body-mod category and part, with the part's colour), BodyColor (the paint), Rims (front
// and rear rims with their colours) and Tires. They redress the garage vehicle; none prices the
// preview (its enable routine or RefreshEverything does).

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/UI.h"
#include "workshop/PartView.h"

class FrontRearButtons;
class PositionCamera;
class SlideBox;
class VehicleBuilder;

class Body : public engine::SceneSingleton<Body> {
public:
    engine::Ref<::PositionCamera> PositionCamera;
    engine::Ref<::SlideBox> SlideBox;
    engine::Ref<engine::Transform> vehicleParent;
    engine::Ref<engine::ColorPicker> colorPicker;
    engine::Ref<engine::Text> modText;
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::Button> colorButton;
    engine::Ref<::VehicleBuilder> VehicleBuilder;
    int activeMod = 0;
    int activePart = 0;
    part_view::Shown shown;

    void OnEnable() override;
    void ClickPreviousMod();
    void ClickNextMod();
    void ClickPreviousPart();
    void ClickNextPart();
    void SetColor(engine::Color c);
    void ShowMod();
    void ShowPart();

private:
    int Categories() const;
    engine::Transform* Category() const;
};

class BodyColor : public engine::SceneSingleton<BodyColor> {
public:
    engine::Ref<engine::Transform> vehicleParent;
    engine::Ref<engine::ColorPicker> colorPicker;
    engine::Ref<::VehicleBuilder> VehicleBuilder;

    void OnEnable() override;
    void SetBodyColor(engine::Color c);
};

// What Rims and Tires share: the shown entry per axle and its price label.
struct AxleChoice {
    int activeFront = 0;
    int activeRear = 0;
    bool activeFrontView = true;
};

class Rims : public engine::SceneSingleton<Rims> {
public:
    engine::Ref<::FrontRearButtons> FrontRearButtons;
    engine::Ref<engine::Transform> vehicleParent;
    engine::Ref<engine::ColorPicker> colorPicker;
    engine::Ref<engine::Text> priceText;
    engine::Ref<::VehicleBuilder> VehicleBuilder;
    AxleChoice choice;
    std::string currentColorFront, currentColorRear;

    void OnEnable() override;
    void ClickFront();
    void ClickRear();
    void ClickPrevious();
    void ClickNext();
    void SetColor(engine::Color c);
    void ShowRims(int index, bool front);
    void ShowPrice(int index, bool front);
    void RefreshColor();
};

class Tires : public engine::Behaviour {
public:
    engine::Ref<::FrontRearButtons> FrontRearButtons;
    engine::Ref<engine::Transform> vehicleParent;
    engine::Ref<engine::Text> priceText;
    engine::Ref<::VehicleBuilder> VehicleBuilder;
    AxleChoice choice;

    void OnEnable() override;
    void ClickFront();
    void ClickRear();
    void ClickPrevious();
    void ClickNext();
    void ShowTires(int index, bool front);
    void ShowPrice(int index, bool front);
};
