#pragma once
// Mud and water under a vehicle's wheels, by the friction preset the vehicle physics gives each
// wheel ("Mud", "Water"): sprays per wheel above walking pace; in mud a third of the power, a
// speed limit, a handbrake above it and changed tire friction, undone on leaving; frames in mud
// make the vehicle dirty, frames in water wash it. The per-wheel work covers the first
// kMaxWheels wheels.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"

class VehicleBuilder;

class MudWater : public engine::Behaviour {
public:
    static constexpr int kMaxWheels = 8;

    engine::Ref<engine::VehicleController> VehicleController;
    engine::Ref<::VehicleBuilder> VehicleBuilder;            // taken from the controller's object
    std::vector<engine::Ref<engine::ParticleSystem>> mud;    // spray per wheel index
    std::vector<engine::Ref<engine::ParticleSystem>> water;  // spray per wheel index
    int speed = 10;                                          // km/h above which sprays play
    engine::Ref<engine::Rigidbody> rigidBody;
    std::vector<std::string> groundName = std::vector<std::string>(kMaxWheels);
    bool insideMud = false;
    float startTorque = 0.0f;     // the engine's own maximum power
    float maxSpeed = 4.4444447f;  // m/s in mud (16 km/h)
    int insideMudWheels = 0;
    int insideMudCounter = 0;  // frames toward dirty, over any number of visits
    int insideMudThreshold = 90;
    bool insideWater = false;
    int insideWaterWheels = 0;
    int insideWaterCounter = 0;  // frames toward clean, over any number of visits
    int insidewaterThreshold = 90;
    bool canReset = false;  // the mud settings are applied and are undone on leaving
    int counter = 0;        // frames toward the second reading of the friction defaults
    int maxCount = 10;
    std::vector<float> startSideSlip = std::vector<float>(kMaxWheels);
    std::vector<float> startSideForce = std::vector<float>(kMaxWheels);
    std::vector<float> startForwardForce = std::vector<float>(kMaxWheels);
    bool readDefault = false;  // the first frame has read startTorque again
    // The power and speed limit that leaving the mud gives back: those in force on entering,
    // or what another component (the low range of the panel) set while in mud.
    float outsidePower = 0.0f;
    float outsideSpeedLimit = 0.0f;

    void Start() override;
    void Update() override;

    // The steps of the per-frame work.
    void GetDefaultWCValues();
    void PlayMud(int p);
    void StopMud(int p);
    void PlayWater(int p);
    void StopWater(int p);
    void SimulateMudPhysics();
    void OutsideMudReset();
    void SetVehicleDirty();
    void SetVehicleClean();

    // Whether the vehicle is the local player's own, whose dirt is stored: a copy spawned for
    // the drive is named with "_savedindex-" and the slot it was spawned from.
    bool IsLocalPlayersVehicle() const;

private:
    int WheelCount() const;
    engine::WheelController* Wheel(int i) const;
    // Starts the spray, or stops it (undoing the mud's power and limit while they are applied),
    // when it is not already so: asked of every spray every frame, so defined here.
    void SetSpray(const std::vector<engine::Ref<engine::ParticleSystem>>& sprays, int p,
                  bool play) {
        if (p < 0 || static_cast<size_t>(p) >= sprays.size()) return;
        engine::ParticleSystem* ps = sprays[static_cast<size_t>(p)].Get();
        if (ps && ps->isPlaying() != play) Switch(*ps, play);
    }
    void Switch(engine::ParticleSystem& spray, bool play);

    // What this component left at the end of its last frame in mud.
    float mudPower_ = 0.0f;
    float mudSpeedLimit_ = 0.0f;
};
