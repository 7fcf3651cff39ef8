#pragma once
// The in-drive control panel: differential locks, driven axles, high and low range, the
// handbrake with its standstill hold, lights, police lights, the winch, manual gear changes, the
// RPM panel switch, the speed label and the restart. A tap calls a switch with start false (the
// next state, with a toast); Setup() calls them with start true (the current state, applied
// silently to a newly bound vehicle). Axle 0 of the controller is the front axle; the rear
// settings reach every axle after it (1, and a semi's second rear axle 2).

#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/UI.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"

class VehicleBuilder;
class Winch;

class VehicleSettings : public engine::Behaviour {
public:
    using Sprites = std::vector<std::shared_ptr<engine::Sprite>>;

    // Set by the caller before Setup().
    engine::Ref<engine::VehicleController> VehicleController;
    // Fetched from the controller's object.
    engine::Ref<::VehicleBuilder> VehicleBuilder;
    engine::Ref<engine::Button> diffButton;
    Sprites diffSprites;  // one per differential state
    engine::Ref<engine::Button> driveButton;
    Sprites driveSprites;  // RWD, FWD, AWD
    engine::Ref<engine::Button> gearButton;
    Sprites gearSprites;  // low, high
    engine::Ref<engine::Button> handbrakeButton;
    Sprites handbrakeSprites;  // released, applied
    engine::Ref<engine::Button> lightsButton;
    Sprites lightsSprites;  // off, on
    engine::Ref<engine::Button> policeLightsButton;
    Sprites policeLightsSprites;  // off, on
    engine::Ref<engine::Button> winchButton;
    engine::Color winchButtonActiveColor = engine::Color::white();
    engine::Color winchButtonDefaultColor = engine::Color::white();
    engine::Ref<engine::GameObject> transmissionObject;  // shown only with a manual gearbox
    engine::Ref<engine::Text> gear;
    bool manualTransmission = false;
    engine::Ref<engine::Slider> sliderGas;
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::GameObject> showRPM;
    engine::Ref<engine::GameObject> hideRPM;
    int currentDiff = 0;
    int maxDiff = 4;
    engine::DifferentialType defaultTransmissionDiffType = engine::DifferentialType::Open;
    int currentDrive = 0;  // 0 RWD, 1 FWD, 2 AWD
    int maxDrive = 2;
    int currentGear = 1;  // 1 high range, 0 low range
    int maxGears = 1;
    float defaultGearMultiplier = 1.0f;
    float maxSpeed = 4.7222223f;  // m/s in low range (17 km/h)
    engine::Ref<::Winch> Winch;
    bool activeWinch = false;
    bool handbrakeActive = false;
    bool lightsOn = false;
    int counter = 0;
    int ticksMax = 10;
    engine::Ref<engine::Rigidbody> vehicle;
    bool canFreeze = false;
    bool isFrozen = false;

    // The toasts of the switches, by state.
    static const char* const kDiffMessages[5];
    static const char* const kDriveMessages[3];

    void Setup();
    void SwitchDifferential(bool start);
    void SwitchWheelDrive(bool start);
    void SwitchGear(bool start);
    void ClickHandbrake(bool start);
    void SwitchLights(bool start);
    void SwitchPoliceLights(bool start);
    void ClickWinch();
    void SetWinch(::Winch* winch);
    void ClickGearUp();
    void ClickGearDown();
    void ShowRPM();
    void HideRPM();
    void ClickResetScene();
    void FreezePosition();

    void ShowDiffGraphics();
    void ShowWheelDriveGraphics();
    void ShowGearGraphics();
    void ShowHandbrakeGraphics();
    void ShowLightsGraphics();
    void ShowPoliceLightsGraphics(bool start);

    void Start() override;
    void Update() override;

private:
    engine::Image* ImageOf(const engine::Ref<engine::Button>& button) const;
    static void SetSprite(engine::Image* image, const Sprites& sprites, int index);
    static void Toast(const char* message);
    engine::Ref<engine::Image> diffImage_, driveImage_, gearImage_, handbrakeImage_, lightsImage_,
        policeLightsImage_, winchImage_;
};
