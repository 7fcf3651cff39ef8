/*
 * Reads the ground under each wheel every frame and changes how the vehicle drives, sprays and
 * looks in mud and water. Entering mud saves the power, speed limit and tire friction, each frame
 * in mud applies the mud values, and leaving gives the saved ones back. The flag canReset means
 * that mud values are in force, and it guards both the saved values and the reset. Frames spent in
 * mud or water are counted, and at a threshold the vehicle turns dirty or clean.
 */
#include "vehicle/MudWater.h"

#include <algorithm>
#include <string_view>

#include "core/GamePlayData.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "platform/engine/Reflection.h"
#include "vehicle/VehicleBuilder.h"

using engine::ParticleSystem;
using engine::Ref;
using engine::WheelController;

// Gives 0 without a controller, so loops bounded by it never reach Wheel, which uses the
// controller unchecked. The cap keeps the index within the per-wheel lists.
int MudWater::WheelCount() const {
    const engine::VehicleController* vc = VehicleController.Get();
    return vc ? std::min(static_cast<int>(vc->wheels.size()), kMaxWheels) : 0;
}

// Needs a controller and an index below WheelCount(). The wheel itself may be null, which the
// callers test.
WheelController* MudWater::Wheel(int i) const {
    return VehicleController->wheels[static_cast<size_t>(i)].Get();
}

void MudWater::Start() {
    // Data may hold shorter lists; the per-wheel steps index all eight.
    for (auto* list : {&startSideSlip, &startSideForce, &startForwardForce})
        if (list->size() < kMaxWheels) list->resize(kMaxWheels);
    if (groundName.size() < kMaxWheels) groundName.resize(kMaxWheels);
    engine::VehicleController* vc = VehicleController.Get();
    if (!vc) return;
    for (int i = 0; i < WheelCount(); ++i)
        if (WheelController* w = Wheel(i)) groundName[i] = w->activeFrictionPreset().name;
    GetDefaultWCValues();
    startTorque = vc->engine.maxPower;
    if (!rigidBody) rigidBody = vc->rigidbody();
    VehicleBuilder = vc->GetComponent<::VehicleBuilder>();
}

// May run only while the wheels hold their dry values, as these are what OutsideMudReset gives
// back. Update therefore calls it only while canReset is false.
void MudWater::GetDefaultWCValues() {
    for (int i = 0; i < WheelCount(); ++i)
        if (const WheelController* w = Wheel(i)) {
            startSideSlip[i] = w->sideFriction.slipCoefficient;
            startSideForce[i] = w->sideFriction.forceCoefficient;
            startForwardForce[i] = w->forwardFriction.forceCoefficient;
        }
}

void MudWater::Update() {
    engine::VehicleController* vc = VehicleController.Get();
    if (!vc) return;
    // The power is read again at the first Update, since other components may have set it after
    // this one started. It is the base for the reduced power in mud.
    if (!readDefault) {
        readDefault = true;
        startTorque = vc->engine.maxPower;
    }
    // The second reading catches the vehicle's own set-up; in mud the tires hold mud values,
    // so it waits for dry ground.
    if (counter < maxCount) ++counter;
    if (counter == maxCount && !canReset) {
        GetDefaultWCValues();
        // One past maxCount marks the second reading as done: the count no longer rises and the
        // test above no longer holds. If the count runs out in mud, it waits at maxCount until the
        // vehicle is out.
        counter = maxCount + 1;
    }
    if (canReset) {
        // Another component changed them while in mud (the panel's range): leaving gives back
        // its value, not the one from before.
        if (vc->engine.maxPower != mudPower_) outsidePower = vc->engine.maxPower;
        if (vc->speedLimiter != mudSpeedLimit_) outsideSpeedLimit = vc->speedLimiter;
    }
    const float powerBefore = vc->engine.maxPower;
    const float limitBefore = vc->speedLimiter;

    insideMud = insideWater = false;
    insideMudWheels = insideWaterWheels = 0;
    // The factor turns m/s into km/h, the unit of the threshold: 10 m/s is 36 km/h.
    const float kmh = vc->speed() * 3.6f;
    const bool fast = kmh > static_cast<float>(speed);
    // Read once: a spray started or stopped changes neither the controller nor its wheels.
    const int wheelCount = WheelCount();
    for (int i = 0; i < wheelCount; ++i) {
        const WheelController* w = vc->wheels[static_cast<size_t>(i)].Get();
        static const std::string kNone;
        const std::string& name = w ? w->activeFrictionPreset().name : kNone;
        if (groundName[i] != name) groundName[i] = name;  // copied only when it changes
        // Compared as views: the length first.
        const std::string_view ground = name;
        const bool onMud = ground == "Mud", onWater = ground == "Water";
        insideMud |= onMud;
        insideMudWheels += onMud;
        insideWater |= onWater;
        insideWaterWheels += onWater;
        SetSpray(mud, i, onMud && fast);
        SetSpray(water, i, onWater && fast);
    }

    if (insideMud) {
        // Only the first frame in mud saves the outside values; in later frames the controller
        // already holds the mud ones.
        if (!canReset) {
            outsidePower = powerBefore;
            outsideSpeedLimit = limitBefore;
            // Before the second reading the tires' set-up may have changed them since the start.
            if (counter <= maxCount) GetDefaultWCValues();
        }
        canReset = true;
        // The count is not cleared on leaving the mud, so several short visits add up to one
        // threshold.
        if (++insideMudCounter >= insideMudThreshold) {
            insideMudCounter = 0;
            SetVehicleDirty();
        }
        SimulateMudPhysics();
        // Noted after the step, so the next frame can tell this component's own values from a
        // change made elsewhere.
        mudPower_ = vc->engine.maxPower;
        mudSpeedLimit_ = vc->speedLimiter;
    } else {
        OutsideMudReset();
    }
    // Water is handled after mud, so if both thresholds are reached in one frame the vehicle ends
    // up clean.
    if (insideWater && ++insideWaterCounter >= insidewaterThreshold) {
        insideWaterCounter = 0;
        SetVehicleClean();
    }
}

void MudWater::Switch(ParticleSystem& spray, bool play) {
    if (play) {
        spray.Play();
        return;
    }
    spray.Stop();
    // Only the mud's own settings are undone here (and applied again by the mud's step): outside
    // the mud, the power and the limit (the panel's low range) are no spray's to clear.
    if (!canReset) return;
    if (engine::VehicleController* vc = VehicleController.Get()) {
        // These are the values SimulateMudPhysics looks for, so its next run in the same frame
        // reduces the power and sets the limit again.
        vc->engine.maxPower = startTorque;
        vc->speedLimiter = 0.0f;
    }
}

void MudWater::PlayMud(int p) {
    SetSpray(mud, p, true);
}
void MudWater::StopMud(int p) {
    SetSpray(mud, p, false);
}
void MudWater::PlayWater(int p) {
    SetSpray(water, p, true);
}
void MudWater::StopWater(int p) {
    SetSpray(water, p, false);
}

void MudWater::SimulateMudPhysics() {
    engine::VehicleController* vc = VehicleController.Get();
    if (!vc) return;
    // The speed is compared here as the controller gives it, without the factor 3.6 that Update
    // uses for the sprays.
    if (vc->speed() > maxSpeed) vc->RequestHandbrake(1.0f);
    // Only the full power is reduced, so repeating the step does not shrink it further: 300
    // becomes 100, and 100 is left alone in the next frame. A power set by another component is
    // left alone too, as is a speed limit other than 0.
    if (vc->engine.maxPower == startTorque) vc->engine.maxPower = startTorque / 3.0f;
    if (vc->speedLimiter == 0.0f) vc->speedLimiter = maxSpeed;
    for (int i = 0; i < WheelCount(); ++i)
        if (WheelController* w = Wheel(i)) {
            w->sideFriction.slipCoefficient = 2.0f;
            w->sideFriction.forceCoefficient = 2.0f;
            w->forwardFriction.forceCoefficient = 0.7f;
        }
}

void MudWater::OutsideMudReset() {
    if (!canReset) return;
    // Cleared before the controller is looked up, so the mud state ends even when the controller
    // is gone.
    canReset = false;
    engine::VehicleController* vc = VehicleController.Get();
    if (!vc) return;
    // A spray stopped earlier in this frame may already have put back startTorque and a limit of
    // 0; the values from outside the mud take their place here.
    if (vc->engine.maxPower != outsidePower) vc->engine.maxPower = outsidePower;
    if (vc->speedLimiter != outsideSpeedLimit) vc->speedLimiter = outsideSpeedLimit;
    for (int i = 0; i < WheelCount(); ++i)
        if (WheelController* w = Wheel(i)) {
            w->sideFriction.slipCoefficient = startSideSlip[i];
            w->sideFriction.forceCoefficient = startSideForce[i];
            w->forwardFriction.forceCoefficient = startForwardForce[i];
        }
}

bool MudWater::IsLocalPlayersVehicle() const {
    const engine::VehicleController* vc = VehicleController.Get();
    const int slot = vc ? Helper::GetIndex(vc->gameObject()->name) : -1;
    // Without the test for a negative slot, a vehicle with no slot would count as the player's own
    // whenever the current vehicle is -1 as well.
    return slot >= 0 && slot == GamePlayData::current.vehicle;
}

void MudWater::SetVehicleDirty() {
    // The look changes on whichever vehicle carries this component, but only the local player's
    // slot is written to the save.
    if (::VehicleBuilder* vb = VehicleBuilder.Get()) vb->MakeCarDirty();
    if (IsLocalPlayersVehicle()) SaveSystem::SetVehicleDirty(GamePlayData::current.vehicle, 1);
}

void MudWater::SetVehicleClean() {
    if (::VehicleBuilder* vb = VehicleBuilder.Get()) vb->MakeCarClean();
    if (IsLocalPlayersVehicle()) SaveSystem::SetVehicleDirty(GamePlayData::current.vehicle, 0);
}

ENGINE_REFLECT(MudWater, engine::Behaviour) {
    t.Field("VehicleController", &MudWater::VehicleController);
    t.Field("VehicleBuilder", &MudWater::VehicleBuilder);
    t.Field("mud", &MudWater::mud);
    t.Field("water", &MudWater::water);
    t.Field("speed", &MudWater::speed);
    t.Field("rigidBody", &MudWater::rigidBody);
    t.Field("groundName", &MudWater::groundName);
    t.Field("insideMud", &MudWater::insideMud);
    t.Field("startTorque", &MudWater::startTorque);
    t.Field("maxSpeed", &MudWater::maxSpeed);
    t.Field("insideMudWheels", &MudWater::insideMudWheels);
    t.Field("insideMudCounter", &MudWater::insideMudCounter);
    t.Field("insideMudThreshold", &MudWater::insideMudThreshold);
    t.Field("insideWater", &MudWater::insideWater);
    t.Field("insideWaterWheels", &MudWater::insideWaterWheels);
    t.Field("insideWaterCounter", &MudWater::insideWaterCounter);
    t.Field("insidewaterThreshold", &MudWater::insidewaterThreshold);
    t.Field("canReset", &MudWater::canReset);
    t.Field("counter", &MudWater::counter);
    t.Field("maxCount", &MudWater::maxCount);
    t.Field("startSideSlip", &MudWater::startSideSlip);
    t.Field("startSideForce", &MudWater::startSideForce);
    t.Field("startForwardForce", &MudWater::startForwardForce);
    t.Field("readDefault", &MudWater::readDefault);
    t.Field("outsidePower", &MudWater::outsidePower);
    t.Field("outsideSpeedLimit", &MudWater::outsideSpeedLimit);
}
