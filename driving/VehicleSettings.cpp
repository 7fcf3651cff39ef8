/*
 * Keeps the state of the drive's control panel and writes it into the bound vehicle. A tap steps a
 * state number, applies it to the controller and redraws the button, while Setup() applies the
 * same states to a new vehicle without stepping them. Start() looks up the button images and hides
 * the optional controls, so it has to run before Setup() shows some of them again. Update() works
 * the handbrake and its standstill hold on the body kept in vehicle, refreshes the speed and gear
 * labels, and after a short count of frames looks for police lights.
 */
#include "driving/VehicleSettings.h"

#include "core/GamePlayData.h"
#include "core/InfoMessage.h"
#include "core/SaveSystem.h"
#include "driving/LeaveDrive.h"
#include "driving/SliderGas.h"
#include "driving/VehicleSpawner.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/vehicle_physics/DrivingScene.h"
#include "vehicle/VehicleBuilder.h"
#include "vehicle/Winch.h"

using engine::DifferentialType;

ENGINE_REFLECT(VehicleSettings, engine::Behaviour) {
    t.Field("VehicleController", &VehicleSettings::VehicleController)
        .AtRunTime();  // the driven vehicle's
    t.Field("VehicleBuilder", &VehicleSettings::VehicleBuilder)
        .AtRunTime();  // the driven vehicle's
    t.Field("diffButton", &VehicleSettings::diffButton);
    t.Field("diffSprites", &VehicleSettings::diffSprites);
    t.Field("driveButton", &VehicleSettings::driveButton);
    t.Field("driveSprites", &VehicleSettings::driveSprites);
    t.Field("gearButton", &VehicleSettings::gearButton);
    t.Field("gearSprites", &VehicleSettings::gearSprites);
    t.Field("handbrakeButton", &VehicleSettings::handbrakeButton);
    t.Field("handbrakeSprites", &VehicleSettings::handbrakeSprites);
    t.Field("lightsButton", &VehicleSettings::lightsButton);
    t.Field("lightsSprites", &VehicleSettings::lightsSprites);
    t.Field("policeLightsButton", &VehicleSettings::policeLightsButton);
    t.Field("policeLightsSprites", &VehicleSettings::policeLightsSprites);
    t.Field("winchButton", &VehicleSettings::winchButton);
    t.Field("winchButtonActiveColor", &VehicleSettings::winchButtonActiveColor);
    t.Field("winchButtonDefaultColor", &VehicleSettings::winchButtonDefaultColor);
    t.Field("transmissionObject", &VehicleSettings::transmissionObject);
    t.Field("gear", &VehicleSettings::gear);
    t.Field("manualTransmission", &VehicleSettings::manualTransmission);
    t.Field("sliderGas", &VehicleSettings::sliderGas);
    t.Field("speedText", &VehicleSettings::speedText);
    t.Field("showRPM", &VehicleSettings::showRPM);
    t.Field("hideRPM", &VehicleSettings::hideRPM);
    t.Field("currentDiff", &VehicleSettings::currentDiff);
    t.Field("maxDiff", &VehicleSettings::maxDiff);
    t.Field("defaultTransmissionDiffType", &VehicleSettings::defaultTransmissionDiffType);
    t.Field("currentDrive", &VehicleSettings::currentDrive);
    t.Field("maxDrive", &VehicleSettings::maxDrive);
    t.Field("currentGear", &VehicleSettings::currentGear);
    t.Field("maxGears", &VehicleSettings::maxGears);
    t.Field("defaultGearMultiplier", &VehicleSettings::defaultGearMultiplier);
    t.Field("maxSpeed", &VehicleSettings::maxSpeed);
    t.Field("Winch", &VehicleSettings::Winch).AtRunTime();  // the driven vehicle's
    t.Field("activeWinch", &VehicleSettings::activeWinch);
    t.Field("handbrakeActive", &VehicleSettings::handbrakeActive);
    t.Field("lightsOn", &VehicleSettings::lightsOn);
    t.Field("counter", &VehicleSettings::counter);
    t.Field("ticksMax", &VehicleSettings::ticksMax);
    t.Field("vehicle", &VehicleSettings::vehicle).AtRunTime();  // the driven vehicle
    t.Field("canFreeze", &VehicleSettings::canFreeze);
    t.Field("isFrozen", &VehicleSettings::isFrozen);
    t.Method("Setup", &VehicleSettings::Setup);
    t.Method("SwitchDifferential", &VehicleSettings::SwitchDifferential);
    t.Method("SwitchWheelDrive", &VehicleSettings::SwitchWheelDrive);
    t.Method("SwitchGear", &VehicleSettings::SwitchGear);
    t.Method("ClickHandbrake", &VehicleSettings::ClickHandbrake);
    t.Method("SwitchLights", &VehicleSettings::SwitchLights);
    t.Method("SwitchPoliceLights", &VehicleSettings::SwitchPoliceLights);
    t.Method("ClickWinch", &VehicleSettings::ClickWinch);
    t.Method("ClickGearUp", &VehicleSettings::ClickGearUp);
    t.Method("ClickGearDown", &VehicleSettings::ClickGearDown);
    t.Method("ShowRPM", &VehicleSettings::ShowRPM);
    t.Method("HideRPM", &VehicleSettings::HideRPM);
    t.Method("ClickResetScene", &VehicleSettings::ClickResetScene);
}

// Indexed by currentDiff, so the order must match the tests in SwitchDifferential(): state 3 locks
// the front and rear axles, state 4 those and the centre.
const char* const VehicleSettings::kDiffMessages[5] = {
    "NO DIFF LOCK", "FRONT DIFF LOCK", "REAR DIFF LOCK", "ALL DIFF LOCK", "CENTER DIFF LOCK"};
const char* const VehicleSettings::kDriveMessages[3] = {"RWD ACTIVATED", "FWD ACTIVATED",
                                                        "AWD ACTIVATED"};

namespace {

constexpr float kMilesPerHour = 2.237f;  // per metre a second
// About 0.89 m/s, since the speed is converted to mph before the comparison.
constexpr float kFreezeSpeed = 2.0f;     // mph: slower than this the handbrake holds the body

struct AxleLock {
    float strength;
    DifferentialType type;
};
// An unlocked axle is a limited slip of strength 0, not the Open type.
AxleLock Lock(bool locked) {
    return locked ? AxleLock{1.0f, DifferentialType::Locking}
                  : AxleLock{0.0f, DifferentialType::LimitedSlip};
}

void ApplyLock(engine::Axle& axle, AxleLock lock) {
    axle.differentialStrength = lock.strength;
    axle.differentialType = lock.type;
}

}  // namespace

// An unset button gives null, which SetSprite() and the winch code both check for.
engine::Image* VehicleSettings::ImageOf(const engine::Ref<engine::Button>& button) const {
    engine::Button* b = button.Get();
    return b ? b->gameObject()->GetComponent<engine::Image>() : nullptr;
}

// An index outside the list leaves the image as it is, so a sprite list shorter than its number of
// states does no harm beyond a button that stops changing.
void VehicleSettings::SetSprite(engine::Image* image, const Sprites& sprites, int index) {
    if (!image || index < 0 || index >= static_cast<int>(sprites.size())) return;
    image->sprite = sprites[static_cast<size_t>(index)];
}

void VehicleSettings::Toast(const char* message) {
    if (InfoMessage* info = InfoMessage::instance.Get()) info->ShowMessage(message);
}

void VehicleSettings::Start() {
    diffImage_ = ImageOf(diffButton);
    driveImage_ = ImageOf(driveButton);
    gearImage_ = ImageOf(gearButton);
    handbrakeImage_ = ImageOf(handbrakeButton);
    lightsImage_ = ImageOf(lightsButton);
    policeLightsImage_ = ImageOf(policeLightsButton);
    winchImage_ = ImageOf(winchButton);
    // The colour the button has in the scene replaces the field's own value and is the one
    // ClickWinch() goes back to.
    if (engine::Image* image = winchImage_.Get()) winchButtonDefaultColor = image->color;
    // The button appears only if the chosen slot's "Winch" customization is saved as 1.
    if (engine::Button* b = winchButton.Get())
        b->gameObject()->SetActive(
            SaveSystem::OwnedVehicleGetCustomization(GamePlayData::current.vehicle, "Winch") == 1);
    // Stays hidden until ShowPoliceLightsGraphics() finds an installed set.
    if (engine::Button* b = policeLightsButton.Get()) b->gameObject()->SetActive(false);
    // This and the gas slider start hidden; Setup() shows them if the saved transmission or gas
    // setting asks for it, which is why it must come after Start().
    if (transmissionObject) transmissionObject->SetActive(false);
    if (engine::Slider* s = sliderGas.Get()) s->gameObject()->SetActive(false);
    ShowRPM();
}

// Binds the panel to the controller and does nothing without one. The panel's own states survive a
// change of vehicle: a differential left in state 2 is applied to the new vehicle as state 2.
void VehicleSettings::Setup() {
    engine::VehicleController* vc = VehicleController.Get();
    if (!vc) return;
    // A new vehicle: the old one's hold ends, and its builder is not this one's.
    if (engine::Rigidbody* old = vehicle.Get(); old && old != vc->rigidbody() && isFrozen) {
        // Once vehicle points at the new body nothing here could reach the old one, which would
        // stay kinematic.
        old->isKinematic = false;
        isFrozen = false;
    }
    VehicleBuilder = vc->GetComponent<::VehicleBuilder>();

    // Taken before SwitchGear(true) below, which computes the multiplier from it.
    defaultGearMultiplier = vc->gearbox.gearMultiplier;
    // The handbrake gets its full share on the front axle as well as the rear ones.
    for (engine::Axle& axle : vc->axles) axle.handbrakeCoefficient = 1.0f;
    if (SaveSystem::GetTransmission() != 0) {
        vc->gearbox.type = engine::GearboxType::Manual;
        manualTransmission = true;
        if (transmissionObject) transmissionObject->SetActive(true);
    } else {
        vc->gearbox.type = engine::GearboxType::Automatic;
    }
    VehicleSpawner* spawner = VehicleSpawner::instance.Get();
    engine::Image* gasPedal = spawner ? spawner->gasPedal.Get() : nullptr;
    // The pedal and the slider stand in for each other. The slider gets its controller before its
    // object is activated, so it is already bound when it appears.
    if (SaveSystem::GetGas() != 0) {
        if (gasPedal) gasPedal->gameObject()->SetActive(false);
        if (engine::Slider* s = sliderGas.Get()) {
            if (auto* gas = s->gameObject()->GetComponent<::SliderGas>())
                gas->VehicleController = vc;
            s->gameObject()->SetActive(true);
        }
    } else if (gasPedal) {
        gasPedal->gameObject()->SetActive(true);
    }
    SwitchDifferential(true);
    SwitchWheelDrive(true);
    SwitchGear(true);
    ShowHandbrakeGraphics();
    ShowLightsGraphics();
    // Assigned late, because the release at the top compares the new body with the one still held
    // here.
    vehicle = vc->rigidbody();
}

// State 0 unlocks both ends, 1 locks the front, 2 the rear, 3 both, and 4 both and the centre.
// Taps wrap after maxDiff: with 4 they run 0, 1, 2, 3, 4, 0.
void VehicleSettings::SwitchDifferential(bool start) {
    engine::VehicleController* vc = VehicleController.Get();
    if (start) {
        // The vehicle's own centre type, read before the write below can replace it with Locking;
        // states 0 to 3 put it back.
        if (vc) defaultTransmissionDiffType = vc->centerDifferentialType;
    } else {
        currentDiff = currentDiff >= maxDiff ? 0 : currentDiff + 1;
    }
    // With fewer than two axles there is no front and rear to tell apart, so the controller keeps
    // its settings.
    if (vc && vc->axles.size() >= 2) {
        // State 2 makes only rear true; states 3 and 4 make both true.
        const bool front = currentDiff == 1 || currentDiff >= 3;
        const bool rear = currentDiff >= 2;
        ApplyLock(vc->axles[0], Lock(front));
        // Every rear axle: a semi's second one too.
        for (size_t k = 1; k < vc->axles.size(); ++k) ApplyLock(vc->axles[k], Lock(rear));
        vc->centerDifferentialType =
            currentDiff == 4 ? DifferentialType::Locking : defaultTransmissionDiffType;
    }
    // The upper limit is a data field, so the state is checked against the table's size before it
    // is used as an index.
    if (!start && currentDiff >= 0 && currentDiff < 5) Toast(kDiffMessages[currentDiff]);
    ShowDiffGraphics();
}

// Each end loses its power in one state only: the front axle in 0, the axles behind it in 1. State
// 2 matches neither test, so every axle gets 1.0, and the next tap wraps to 0 while maxDrive is 2.
void VehicleSettings::SwitchWheelDrive(bool start) {
    if (!start) currentDrive = currentDrive >= maxDrive ? 0 : currentDrive + 1;
    engine::VehicleController* vc = VehicleController.Get();
    if (vc && vc->axles.size() >= 2) {
        vc->axles[0].powerCoefficient = currentDrive == 0 ? 0.0f : 1.0f;
        for (size_t k = 1; k < vc->axles.size(); ++k)
            vc->axles[k].powerCoefficient = currentDrive == 1 ? 0.0f : 1.0f;
    }
    if (!start && currentDrive >= 0 && currentDrive < 3) Toast(kDriveMessages[currentDrive]);
    ShowWheelDriveGraphics();
}

// Low range doubles the gear multiplier and caps the speed. A vehicle bound with 1.5 gets 3.0 and
// a limiter of maxSpeed in low, then 1.5 and a limiter of 0 in high.
void VehicleSettings::SwitchGear(bool start) {
    if (!start) currentGear = currentGear >= maxGears ? 0 : currentGear + 1;
    const bool high = currentGear == 1;
    if (engine::VehicleController* vc = VehicleController.Get()) {
        // Of the multiplier the vehicle was bound with, so two taps restore it exactly.
        vc->gearbox.gearMultiplier = high ? defaultGearMultiplier : 2.0f * defaultGearMultiplier;
        vc->speedLimiter = high ? 0.0f : maxSpeed;
    }
    if (!start) Toast(high ? "HIGH GEAR" : "LOW GEAR");
    ShowGearGraphics();
}

// A tap flips the brake and arms or disarms the standstill hold with it. Nothing reaches the
// vehicle here: Update() applies both on its next run. With start true only the sprite is redrawn.
void VehicleSettings::ClickHandbrake(bool start) {
    if (!start) {
        handbrakeActive = !handbrakeActive;
        canFreeze = handbrakeActive;
    }
    ShowHandbrakeGraphics();
}

void VehicleSettings::SwitchLights(bool start) {
    if (!start) lightsOn = !lightsOn;
    ShowLightsGraphics();
}

void VehicleSettings::SwitchPoliceLights(bool start) {
    // Police lights are an optional part: whatever fails here leaves the button hidden.
    try {
        // The builder may still be unknown when Update() makes its one delayed call, so it is
        // fetched here if needed.
        if (!VehicleBuilder)
            if (engine::VehicleController* vc = VehicleController.Get())
                VehicleBuilder = vc->GetComponent<::VehicleBuilder>();
    } catch (...) {
    }
    try {
        ShowPoliceLightsGraphics(start);
    } catch (...) {
    }
}

void VehicleSettings::ClickWinch() {
    ::Winch* winch = Winch.Get();
    // Without a winch the tap is dropped whole, so activeWinch and the colour change only together
    // with a call to the winch.
    if (!winch) return;
    winch->ClickWinch();
    activeWinch = !activeWinch;
    if (engine::Image* image = winchImage_.Get())
        image->color = activeWinch ? winchButtonActiveColor : winchButtonDefaultColor;
}

void VehicleSettings::SetWinch(::Winch* winch) {
    Winch = winch;
}

// Only raises a request in the controller's input; the gear label follows from Update(), which
// reads the gear's name anew each frame.
void VehicleSettings::ClickGearUp() {
    if (engine::VehicleController* vc = VehicleController.Get()) vc->input.shiftUp = true;
}

void VehicleSettings::ClickGearDown() {
    if (engine::VehicleController* vc = VehicleController.Get()) vc->input.shiftDown = true;
}

// The two objects are opposites: this call and HideRPM() each switch one on and the other off, and
// either may be unset.
void VehicleSettings::ShowRPM() {
    if (showRPM) showRPM->SetActive(true);
    if (hideRPM) hideRPM->SetActive(false);
}

void VehicleSettings::HideRPM() {
    if (showRPM) showRPM->SetActive(false);
    if (hideRPM) hideRPM->SetActive(true);
}

void VehicleSettings::ClickResetScene() {
    // A leave already under way wins, so a second tap does not start another load.
    if (LeaveDrive::Pending()) return;
    const engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (!active) return;
    // Restarting is loading the active scene again by its build index.
    LeaveDrive::Load(this, active->buildIndex());
}

// Forces do not move a kinematic body, so a held vehicle cannot creep down a slope. Update() lifts
// the hold when the handbrake is released, Setup() when another vehicle is bound.
void VehicleSettings::FreezePosition() {
    if (engine::Rigidbody* body = vehicle.Get()) body->isKinematic = true;
}

void VehicleSettings::ShowDiffGraphics() {
    SetSprite(diffImage_.Get(), diffSprites, currentDiff);
}

void VehicleSettings::ShowWheelDriveGraphics() {
    SetSprite(driveImage_.Get(), driveSprites, currentDrive);
}

void VehicleSettings::ShowGearGraphics() {
    SetSprite(gearImage_.Get(), gearSprites, currentGear);
}

void VehicleSettings::ShowHandbrakeGraphics() {
    SetSprite(handbrakeImage_.Get(), handbrakeSprites, handbrakeActive ? 1 : 0);
}

// More than drawing: this is where lightsOn takes effect, on the controller's low beams and on the
// builder's lamps. Setup() therefore calls it to carry the state to a new vehicle.
void VehicleSettings::ShowLightsGraphics() {
    engine::VehicleController* vc = VehicleController.Get();
    if (!VehicleBuilder && vc) VehicleBuilder = vc->GetComponent<::VehicleBuilder>();
    if (vc) vc->input.lowBeamLights = lightsOn;
    if (::VehicleBuilder* builder = VehicleBuilder.Get()) {
        if (lightsOn)
            builder->LightsOn();
        else
            builder->LightsOff();
    }
    SetSprite(lightsImage_.Get(), lightsSprites, lightsOn ? 1 : 0);
}

// With start true the lights are only shown as they are; a tap toggles them first. The button is
// revealed once a set is installed, and its sprite follows the builder's policeLightsOn, since the
// panel keeps no state of its own for them.
void VehicleSettings::ShowPoliceLightsGraphics(bool start) {
    ::VehicleBuilder* builder = VehicleBuilder.Get();
    if (!builder) return;
    if (!start) builder->TogglePoliceLights();
    if (!builder->policeLightsInstalled) return;
    if (engine::Button* b = policeLightsButton.Get()) b->gameObject()->SetActive(true);
    SetSprite(policeLightsImage_.Get(), policeLightsSprites, builder->policeLightsOn ? 1 : 0);
}

void VehicleSettings::Update() {
    if (engine::VehicleController* vc = VehicleController.Get()) {
        if (handbrakeActive) {
            vc->input.handbrake = 1.0f;
            const float mph = vc->speed() * kMilesPerHour;
            // The hold takes two frames. The first at or below 2 mph sets isFrozen, the next makes
            // the body kinematic, and later frames repeat that without testing the speed again
            // until the brake is released.
            if (mph <= kFreezeSpeed && canFreeze && !isFrozen)
                isFrozen = true;
            else if (isFrozen)
                FreezePosition();
        } else {
            // The body is set free only if the hold was on, so an ordinary release leaves
            // isKinematic untouched.
            if (isFrozen) {
                isFrozen = false;
                if (engine::Rigidbody* body = vehicle.Get()) body->isKinematic = false;
            }
            vc->input.handbrake = 0.0f;
        }
        // The cast drops the fraction: 10 m/s is 22.37 mph and shows as 22.
        if (engine::Text* label = speedText.Get())
            engine::WriteWholeNumber(label->text, static_cast<int>(vc->speed() * kMilesPerHour));
    }
    // Runs the police lights check once. With ticksMax at 10, ten frames raise the counter to 10,
    // the eleventh sets it to 11 and makes the call, and from then on neither branch matches.
    if (counter < ticksMax) {
        ++counter;
    } else if (counter == ticksMax) {
        counter = ticksMax + 1;
        SwitchPoliceLights(true);
    }
    // An automatic gearbox leaves the label alone; its parent panel is not shown then either.
    if (manualTransmission)
        if (engine::VehicleController* vc = VehicleController.Get())
            if (engine::Text* label = gear.Get()) label->text = vc->gearbox.gearName();
}
