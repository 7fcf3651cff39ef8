// The control panel on a floating vehicle: the switches' states, toasts and what they set on the
// controller (on every rear axle of a semi), the low range against the bound multiplier, the
// handbrake's standstill hold, the lights and police lights, the manual gearbox, a second vehicle
// bound to the same panel, the speed label and a winch tap without a winch.

#include <memory>
#include <string>
#include <vector>

#include "core/SaveSystem.h"
#include "driving/VehicleSettings.h"
#include "tests/driving/DriveFixture.h"
#include "vehicle/VehicleBuilder.h"

namespace drive_testing {
namespace {

using engine::DifferentialType;
using engine::VehicleController;

// SetUp builds a panel with its buttons, labels and sprites, creates a vehicle and binds the two.
// The tests then call the panel's tap methods and read the outcome from the controller, the button
// images and the toast, mostly after one engine frame, since labels, toasts and the standstill
// hold are brought up to date there. The panel keeps its switch states between bindings, so
// binding again, to the same vehicle or another, applies them anew.
class VehicleSettingsTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        toast = Toast();
        panel = engine::GameObject::Create("Panel")->AddComponent<VehicleSettings>();
        panel->diffButton = MakeButton("Diff");
        // One sprite for each differential state; currentDiff is the index.
        for (int i = 0; i < 5; ++i)
            panel->diffSprites.push_back(std::make_shared<engine::Sprite>());
        panel->speedText = engine::GameObject::Create("Speed")->AddComponent<engine::Text>();
        panel->winchButton = MakeButton("Winch");
        panel->lightsButton = MakeButton("Lights");
        panel->policeLightsButton = MakeButton("Police");
        // Two sprites for each light button: index 0 for off, 1 for on.
        for (VehicleSettings::Sprites* sprites :
             {&panel->lightsSprites, &panel->policeLightsSprites})
            for (int i = 0; i < 2; ++i) sprites->push_back(std::make_shared<engine::Sprite>());
        panel->transmissionObject = engine::GameObject::Create("Transmission");
        panel->gear = engine::GameObject::Create("Gear")->AddComponent<engine::Text>();
        vc = Vehicle("Truck");
        // Set before Bind, because the panel takes these as the vehicle's own values and goes back
        // to them when the centre lock or the low range is switched off.
        vc->centerDifferentialType = DifferentialType::Equal;
        vc->gearbox.gearMultiplier = 1.5f;
        engine::Engine::Step();
        Bind(vc);
    }
    // Setup works on the controller assigned just before it. Tests call this again after adding a
    // builder or changing the saved transmission, as the panel picks those up in Setup.
    void Bind(VehicleController* vehicle) {
        panel->VehicleController = vehicle;
        panel->Setup();
    }
    InfoMessage* toast = nullptr;
    VehicleSettings* panel = nullptr;
    VehicleController* vc = nullptr;
};

TEST_F(VehicleSettingsTest,
       FiveDifferentialTapsGoRoundWithTheirToastsAndOnlyTheLastLocksTheCentre) {
    const struct {
        const char* toast;
        bool front, rear;
        DifferentialType centre;
    } taps[] = {
        {"FRONT DIFF LOCK", true, false, DifferentialType::Equal},
        {"REAR DIFF LOCK", false, true, DifferentialType::Equal},
        {"ALL DIFF LOCK", true, true, DifferentialType::Equal},
        {"CENTER DIFF LOCK", true, true, DifferentialType::Locking},
        {"NO DIFF LOCK", false, false, DifferentialType::Equal},
    };
    // Locked means type Locking at strength 1; unlocked means LimitedSlip at strength 0, not the
    // type Open.
    auto expectAxle = [](const engine::Axle& axle, bool locked) {
        EXPECT_EQ(axle.differentialType,
                  locked ? DifferentialType::Locking : DifferentialType::LimitedSlip);
        EXPECT_EQ(axle.differentialStrength, locked ? 1.0f : 0.0f);
    };
    // Bound silently in state 0.
    EXPECT_EQ(Shown(toast), "");
    // The state starts at 0, so the taps lead to 1, 2, 3, 4 and back to 0; the sprite follows the
    // same number.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(taps[i].toast);
        panel->SwitchDifferential(false);
        // The toast's text is read after a frame has run.
        engine::Engine::Step();
        EXPECT_EQ(panel->currentDiff, (i + 1) % 5);
        EXPECT_EQ(Shown(toast), taps[i].toast);
        expectAxle(vc->axles[0], taps[i].front);
        expectAxle(vc->axles[1], taps[i].rear);
        EXPECT_EQ(vc->centerDifferentialType, taps[i].centre);
        EXPECT_EQ(panel->diffButton->GetComponent<engine::Image>()->sprite,
                  panel->diffSprites[static_cast<size_t>((i + 1) % 5)]);
    }
}

TEST_F(VehicleSettingsTest, DriveTapsGiveFrontThenAllThenRearWheelDrive) {
    // The starting point is rear-wheel drive, set by Bind; the third tap has to come back to
    // exactly these values.
    EXPECT_EQ(vc->axles[0].powerCoefficient, 0.0f);
    EXPECT_EQ(vc->axles[1].powerCoefficient, 1.0f);
    const struct {
        const char* toast;
        float front, rear;
    } taps[] = {{"FWD ACTIVATED", 1, 0}, {"AWD ACTIVATED", 1, 1}, {"RWD ACTIVATED", 0, 1}};
    for (const auto& tap : taps) {
        panel->SwitchWheelDrive(false);
        engine::Engine::Step();
        EXPECT_EQ(Shown(toast), tap.toast);
        EXPECT_EQ(vc->axles[0].powerCoefficient, tap.front) << tap.toast;
        EXPECT_EQ(vc->axles[1].powerCoefficient, tap.rear) << tap.toast;
    }
}

// A semi's second rear axle is a rear axle for both switches: driven and locked with the first.
TEST_F(VehicleSettingsTest, TheDriveAndLockSettingsReachASecondRearAxle) {
    VehicleController* semi = Vehicle("Semi");
    // The resize has to come before Bind: the added axle has default values, and only the binding
    // gives it those of the first rear axle.
    semi->axles.resize(3);
    Bind(semi);
    // This only compares the two rear axles with each other and would pass if both were wrong, so
    // the test also checks fixed values on axle 2 at chosen taps.
    auto same = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(semi->axles[2].powerCoefficient, semi->axles[1].powerCoefficient);
        EXPECT_EQ(semi->axles[2].differentialType, semi->axles[1].differentialType);
        EXPECT_EQ(semi->axles[2].differentialStrength, semi->axles[1].differentialStrength);
    };
    same("bound in RWD with open differentials");
    EXPECT_EQ(semi->axles[2].powerCoefficient, 1.0f);
    EXPECT_EQ(semi->axles[2].differentialStrength, 0.0f);
    for (const char* tap : {"FWD", "AWD", "RWD"}) {
        panel->SwitchWheelDrive(false);
        same(tap);
        // The first tap gives front-wheel drive, so the power must leave the second rear axle too.
        if (std::string(tap) == "FWD") {
            EXPECT_EQ(semi->axles[2].powerCoefficient, 0.0f);
        }
    }
    for (const char* tap : {"front", "rear", "all", "centre", "none"}) {
        panel->SwitchDifferential(false);
        same(tap);
        // The second tap locks the rear alone, which shows that the lock reaches axle 2 without
        // the front being locked.
        if (std::string(tap) == "rear") {
            EXPECT_EQ(semi->axles[2].differentialType, DifferentialType::Locking);
        }
    }
}

TEST_F(VehicleSettingsTest, LowRangeDoublesTheBoundMultiplierAndLimitsTheSpeed) {
    panel->SwitchGear(false);
    // Twice the bound 1.5. The second tap must return to 1.5 itself, and a limiter of 0 goes with
    // the high range.
    EXPECT_EQ(vc->gearbox.gearMultiplier, 3.0f);
    EXPECT_EQ(vc->speedLimiter, panel->maxSpeed);
    panel->SwitchGear(false);
    EXPECT_EQ(vc->gearbox.gearMultiplier, 1.5f);
    EXPECT_EQ(vc->speedLimiter, 0.0f);
    engine::Engine::Step();
    // Two taps came before this frame; the toast of the later one is shown.
    EXPECT_EQ(Shown(toast), "HIGH GEAR");
}

TEST_F(VehicleSettingsTest, TheHandbrakeHoldsTheBodyFromTheFrameAfterItSlowsTo2Mph) {
    engine::Rigidbody* body = vc->rigidbody();
    // Velocities are in metres per second: 5 mph is about 2.24, and the 1.9 mph used below about
    // 0.85, just under the limit of 2 mph.
    body->SetVelocity({0, 0, 5.0f / 2.237f});  // 5 mph
    panel->ClickHandbrake(false);
    engine::Engine::Step();
    EXPECT_EQ(vc->input.handbrake, 1.0f);
    EXPECT_FALSE(panel->isFrozen);
    body->SetVelocity({0, 0, 1.9f / 2.237f});
    engine::Engine::Step();
    // The hold takes two frames. The first one under the limit only sets isFrozen; the body turns
    // kinematic in the next.
    EXPECT_TRUE(panel->isFrozen);
    EXPECT_FALSE(body->isKinematic);
    engine::Engine::Step();
    EXPECT_TRUE(body->isKinematic);
    // Release takes one frame: the body is free again, the flag cleared and the input back at 0.
    panel->ClickHandbrake(false);
    engine::Engine::Step();
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(panel->isFrozen);
    EXPECT_EQ(vc->input.handbrake, 0.0f);
}

TEST_F(VehicleSettingsTest, LightsAndPoliceLightsSwitchWithTheirSprites) {
    auto* builder = vc->gameObject()->AddComponent<VehicleBuilder>();
    // The builder was added after SetUp had bound the panel, so Bind has to run again for the
    // panel to know it.
    builder->SetEnabled(false);
    Bind(vc);
    const auto sprite = [](const engine::Button* b) {
        return b->GetComponent<engine::Image>()->sprite;
    };
    for (const bool on : {true, false}) {
        panel->SwitchLights(false);
        EXPECT_EQ(panel->lightsOn, on);
        EXPECT_EQ(vc->input.lowBeamLights, on);
        EXPECT_EQ(sprite(panel->lightsButton.Get()), panel->lightsSprites[on ? 1 : 0]);
    }
    // Without police lights fitted the button stays hidden.
    panel->SwitchPoliceLights(false);
    EXPECT_FALSE(panel->policeLightsButton->gameObject()->activeSelf());
    // Set to a known state, whatever the tap without fitted lights left, so that the first tap
    // below must switch them on.
    builder->policeLightsOn = false;
    builder->policeLightsInstalled = true;
    for (const bool on : {true, false}) {
        panel->SwitchPoliceLights(false);
        EXPECT_EQ(builder->policeLightsOn, on);
        EXPECT_TRUE(panel->policeLightsButton->gameObject()->activeSelf());
        EXPECT_EQ(sprite(panel->policeLightsButton.Get()), panel->policeLightsSprites[on ? 1 : 0]);
    }
}

TEST_F(VehicleSettingsTest, OnItsEleventhFrameThePanelShowsThePoliceLightsOfTheVehicle) {
    auto* builder = vc->gameObject()->AddComponent<VehicleBuilder>();
    builder->SetEnabled(false);
    builder->policeLightsInstalled = true;
    builder->policeLightsOn = true;
    Bind(vc);
    engine::GameObject* button = panel->policeLightsButton->gameObject();
    const int counted = panel->counter;  // the frames the panel has run so far
    // The panel has already run in SetUp, so only the rest up to ten frames is stepped: with a
    // count of 1 that is nine. The single step after it is the eleventh.
    engine::Engine::Steps(10 - counted);
    EXPECT_FALSE(button->activeSelf()) << "not before its eleventh frame";
    engine::Engine::Step();
    EXPECT_TRUE(button->activeSelf());
    EXPECT_TRUE(builder->policeLightsOn) << "set up as they are, not switched";
    EXPECT_EQ(button->GetComponent<engine::Image>()->sprite, panel->policeLightsSprites[1]);
}

TEST_F(VehicleSettingsTest, AManualGearboxShowsItsControlsAndShiftsByTheButtons) {
    EXPECT_FALSE(panel->transmissionObject->activeSelf()) << "automatic by default";
    // The saved choice is read when the panel is bound, so it must be stored before Bind.
    SaveSystem::SetTransmission(1);
    Bind(vc);
    EXPECT_EQ(vc->gearbox.type, engine::GearboxType::Manual);
    EXPECT_TRUE(panel->transmissionObject->activeSelf());
    // A known starting gear: one tap up gives 2, then two taps down give 1 and 0, and gear 0 is
    // shown as "N".
    vc->gearbox.currentGear = 1;
    panel->ClickGearUp();
    engine::Engine::Steps(2);
    EXPECT_EQ(vc->gearbox.currentGear, 2);
    EXPECT_EQ(panel->gear->text, "2");
    for (int i = 0; i < 2; ++i) {  // one shift a tap, taken at the next frame
        panel->ClickGearDown();
        engine::Engine::Steps(2);
    }
    EXPECT_EQ(vc->gearbox.currentGear, 0);
    EXPECT_EQ(panel->gear->text, "N");
}

TEST_F(VehicleSettingsTest, ASecondVehicleTakesThePanelsStatesAndItsOwnBuilder) {
    auto* firstBuilder = vc->gameObject()->AddComponent<VehicleBuilder>();
    firstBuilder->SetEnabled(false);
    Bind(vc);
    EXPECT_EQ(panel->VehicleBuilder.Get(), firstBuilder);
    // One tap on each switch leaves the panel with the front locked, front-wheel drive and the low
    // range, all of which the second vehicle must take over.
    panel->SwitchDifferential(false);
    panel->SwitchWheelDrive(false);
    panel->SwitchGear(false);

    VehicleController* second = Vehicle("Second");
    // A different multiplier from the first vehicle's 1.5, so the 4.0 expected below can only be
    // twice this one and not 3.0 carried over.
    second->gearbox.gearMultiplier = 2.0f;
    second->centerDifferentialType = DifferentialType::Open;
    auto* secondBuilder = second->gameObject()->AddComponent<VehicleBuilder>();
    secondBuilder->SetEnabled(false);
    engine::Engine::Step();
    Bind(second);
    EXPECT_EQ(panel->VehicleBuilder.Get(), secondBuilder);
    EXPECT_EQ(second->axles[0].differentialType, DifferentialType::Locking);
    EXPECT_EQ(second->axles[0].powerCoefficient, 1.0f);
    EXPECT_EQ(second->axles[1].powerCoefficient, 0.0f);
    EXPECT_EQ(second->gearbox.gearMultiplier, 4.0f);
    EXPECT_EQ(second->axles[1].handbrakeCoefficient, 1.0f);
    // The standstill hold and the speed label work on a body, so the panel has to change to the
    // second vehicle's.
    EXPECT_EQ(panel->vehicle.Get(), second->rigidbody());
}

TEST_F(VehicleSettingsTest, TheSpeedLabelShowsWholeMilesPerHourWhateverTheDirection) {
    const struct {
        engine::Vector3 velocity;
        const char* label;
    } cases[] = {
        {{10, 0, 0}, "22"},   // sideways: no forward speed at all
        {{0, 0, -10}, "22"},  // backwards
        {{0, 0, 0.4f}, "0"},  // under 1 mph
    };
    for (const auto& c : cases) {
        vc->rigidbody()->SetVelocity(c.velocity);
        engine::Engine::Step();
        EXPECT_EQ(panel->speedText->text, c.label);
    }
}

TEST_F(VehicleSettingsTest, AWinchTapWithoutAWinchChangesNothing) {
    // The colour is taken before the tap, so the test does not depend on which colour the button
    // starts with.
    const engine::Color before = panel->winchButton->GetComponent<engine::Image>()->color;
    panel->ClickWinch();
    EXPECT_FALSE(panel->activeWinch);
    EXPECT_EQ(panel->winchButton->GetComponent<engine::Image>()->color, before);
}

}  // namespace
}  // namespace drive_testing
