#pragma once
// The test rig page: the garage vehicle's suspension at work, held in place by the position
// lock. Test 0 is a set of platforms, one under each wheel, raised and lowered in steps of 0.05;
// every other test is a track piece whose two copies run backwards under the vehicle at 3 to 15
// units a second, the copy that has passed behind jumping ahead of the other. The page stores
// nothing.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "workshop/SliderStep.h"

namespace engine {
class VehicleController;
}
class FreezePositionManual;
class SelectedVehicleSpawn;
class SlideBox;
class Suspension;
class VehicleBuilder;

class TestRig : public engine::Behaviour {
public:
    engine::Ref<engine::VehicleController> VehicleController;
    engine::Ref<::VehicleBuilder> VehicleBuilder;
    engine::Ref<::Suspension> Suspension;
    engine::Ref<::SlideBox> SlideBox;
    engine::Ref<::FreezePositionManual> FreezePositionManual;
    engine::Ref<::SelectedVehicleSpawn> SelectedVehicleSpawn;
    engine::Ref<engine::Transform> vehicleParent;
    float suspensionMin = 0.02f;
    float suspensionMax = 0.8f;
    // One platform a wheel, in the order of the vehicle's wheel list; a bottom may be missing.
    std::vector<engine::Ref<engine::Transform>> platform;
    std::vector<engine::Ref<engine::Transform>> platformBottom;
    // 0 the platform set, 1 and above the track pieces.
    std::vector<engine::Ref<engine::GameObject>> test;
    int offset = 15;               // the two copies' spacing along z
    int offsetToReposition = -25;  // z below which a copy jumps ahead
    std::vector<engine::Ref<engine::GameObject>> copies = {nullptr, nullptr};
    int defaultSpeed = 6;
    int minSpeed = 3;
    int maxSpeed = 15;
    int speed = 6;
    engine::Ref<engine::Slider> slider;
    engine::Color normalButtonColor = engine::Color::white();
    engine::Color activeButtonColor = engine::Color::white();
    engine::Color activeButtonPlatformColor = engine::Color::white();
    engine::Color normalButtonPlatformColor = engine::Color::white();
    std::vector<engine::Ref<engine::Button>> buttons;
    std::vector<engine::Ref<engine::Button>> buttonsPlatform;
    engine::Vector3 startPosition;
    int active = 0;
    int activePlatform = 0;
    engine::Ref<engine::GameObject> activeButton;
    engine::Ref<engine::GameObject> activeButtonPlatform;
    bool started = false;
    bool canMove = false;
    bool fixedPlatform = false;
    engine::Ref<engine::Text> sliderValue;
    HoldRepeat hold;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void ClickButon(int n);
    void ClickButtonPlatform(int n);
    void SetActive();
    void ShowTest(int a);
    void HideAllTests();
    void BuildTestTrack();
    void RemoveTestTrack();
    void ShowWheelPlatform();
    void RefreshSliders();
    void SliderChangeValue(float value);
    void ClickPlusButton();
    void ClickMinusButton();
    void UpdatePlatform(bool up);
    void ClickPressedPlus();
    void ClickPressedMinus();
    void ClickPressedReleased();

private:
    // The platforms that stand under a wheel: the shorter of the two lists.
    int PlacedPlatforms() const;
    int listener_ = 0;
};
