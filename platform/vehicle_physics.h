#pragma once
// The vehicle-physics package, on physics.h: the vehicle controller with its engine, gearbox,
// differentials and trailer hitch; ray-cast wheel controllers with springs, dampers and
// slip-based tire friction; and ground detection by terrain texture. The driving scene's helpers
// (touch input, vehicle changer, cameras, gauges) are in vehicle_physics/DrivingScene.h.
//
// A vehicle is an object with a Rigidbody and a VehicleController; its wheels are child objects
// with a WheelController each, placed at the top of their spring travel. Wheels are numbered
// 0 front left, 1 front right, 2 rear left, 3 rear right, 4 and 5 the left and right wheels of a
// second rear axle; axles 0 front, 1 rear, 2 second rear.
//
// Each physics step the controller casts each wheel's ray along the vehicle's down axis, pushes
// the body with the spring and damper, and solves tire friction, brakes and the drivetrain
// together, so a vehicle holds still on its brakes and stays stable at the 0.02 s step. Each
// frame it turns and places the wheel visuals, drives lights, exhaust and engine sound, hitches
// trailers and calls the game's rig.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/physics.h"

namespace engine {

class VehicleController;
class AudioClip;
class AudioSource;
class Light;
class Material;
class ParticleSystem;

// ---------------- ground ----------------

// How a surface grips. A tire grips fully up to `peakSlip` (metres a second of sliding between
// tire and ground), then its grip falls to `slideGrip` of itself at `slideSlip`.
struct FrictionPreset {
    std::string name = "Default";
    float grip = 1.0f;
    float slideGrip = 0.8f;
    float peakSlip = 0.5f;
    float slideSlip = 5.0f;
    float rollingResistance = 0.015f;  // rolling drag as a share of the wheel's load

    // The presets used where the scene sets none: "Default", "Mud" and "Water".
    static const std::vector<FrictionPreset>& Builtin();
};

// A kind of ground: the terrain textures that show it and the friction preset it gives.
struct GroundEntity {
    std::string name;
    std::vector<int> terrainTextureIndices;
    std::string frictionPreset;
};

// The scene's ground table. A wheel standing on a terrain takes the preset of the first entity
// that lists the texture under it; anything else gives the default preset.
class GroundDetection : public Behaviour {
public:
    std::vector<GroundEntity> groundEntities;
    std::vector<FrictionPreset> frictionPresets;  // the built-in ones when empty
    std::string defaultPreset = "Default";

    // The first enabled one; null when there is none.
    static GroundDetection* current();

    // A preset by name; null when there is none of that name.
    const FrictionPreset* GetPreset(const std::string& name) const;
    // The preset of the ground under `point` on `collider` (null collider: the default).
    const FrictionPreset& GetPresetAt(const Collider* collider, Vector3 point) const;
    // Without a ground table: the built-in default.
    static const FrictionPreset& Default();

    void OnEnable() override;
    void OnDisable() override;
};

// ---------------- wheels ----------------

struct WheelSpring {
    float maxForce = 30000.0f;  // newtons at full compression
    float maxLength = 0.3f;     // travel in metres
    float length = 0.3f;        // current length: maxLength extended, 0 fully compressed
};

struct WheelDamper {
    float bumpForce = 1300.0f;     // newtons per metre a second, compressing
    float reboundForce = 1500.0f;  // newtons per metre a second, extending
};

struct WheelTire {
    float width = 0.3f;
    float radius = 0.4f;
    float mass = 20.0f;  // sets the wheel's spin inertia
};

// Scales a friction curve: `forceCoefficient` the force, `slipCoefficient` the slip over which
// the tire keeps its grip.
struct WheelFriction {
    float slipCoefficient = 1.0f;
    float forceCoefficient = 1.0f;
};

// One ray-cast wheel. Its object stands at the top of the spring travel; the hub hangs below it
// by the spring's current length.
class WheelController : public Behaviour {
public:
    WheelSpring spring;
    WheelDamper damper;
    WheelTire tire;
    WheelFriction forwardFriction;
    WheelFriction sideFriction;
    float camber = 0.0f;  // degrees; positive tilts the top of the wheel outwards

    Ref<Transform> visual;             // placed at the hub and turned by the wheel
    Ref<Transform> nonRotatingVisual;  // takes the steering and camber only, keeps its position
    bool singleRay = false;            // one ray down the middle instead of three along the tire
    // A track: the visual does not turn; the track material's "_MainTex" and "_DecalTex2"
    // offsets scroll to (0, z of the wheel's world rotation).
    bool trackMode = false;
    std::shared_ptr<Material> trackMaterial;
    // A remote copy's wheel: placed on the ground but pushing nothing, its visual's rotation left
    // to the game.
    bool isMultiplayer = false;
    // Off: the wheel neither turns its visual nor scrolls its track.
    bool canRotate = true;

    // The preset of the ground the wheel last stood on.
    const FrictionPreset& activeFrictionPreset() const { return preset_; }
    bool isGrounded() const { return grounded_; }
    // What the ray met in the last step (while grounded).
    const RaycastHit& groundHit() const { return hit_; }
    // The spring's travel point: the controller's position minus its up times the spring length.
    Vector3 hubPoint() const;
    // Steering, camber and spin on the controller's rotation.
    Quaternion worldRotation() const;
    float steerAngle() const { return steerAngle_; }  // degrees
    float rpm() const;
    float angularVelocity() const { return omega_; }  // radians a second, forward positive
    float load() const { return load_; }              // newtons on the ground in the last step

private:
    friend class VehicleSim;
    FrictionPreset preset_ = FrictionPreset::Builtin()[0];
    RaycastHit hit_;
    bool grounded_ = false;
    float steerAngle_ = 0.0f;
    float omega_ = 0.0f;
    float spinAngle_ = 0.0f;  // degrees
    float load_ = 0.0f;
    bool left_ = false;
    friend class VehicleController;
};

// ---------------- drivetrain ----------------

// How a differential shares torque between its two sides. Every type gives each side half;
// they differ in what they hold together.
enum class DifferentialType {
    Open,         // the sides turn freely; the engine sees their mean speed, so a side that
                  // spins away takes the engine into its limiter and the other loses drive too
    Equal,        // the sides turn freely; the engine sees the slower side
    LimitedSlip,  // a coupling that grows with the strength and the torque drags the sides together
    Locking,      // at strength 1 both sides turn as one
};

enum class GearboxType { Automatic, Manual };

struct Axle {
    Ref<WheelController> leftWheel;
    Ref<WheelController> rightWheel;
    float powerCoefficient = 1.0f;  // share of the engine's torque (0: not driven)
    float brakeCoefficient = 1.0f;
    float handbrakeCoefficient = 0.0f;
    float steerCoefficient = 0.0f;  // of the controller's steering angle; negative steers against
    DifferentialType differentialType = DifferentialType::Open;
    float differentialStrength = 0.0f;  // 0 to 1
};

struct VehicleInput {
    float vertical = 0.0f;  // throttle forwards, brake (or reverse, when stopped) backwards
    float steering = 0.0f;  // -1 full left to 1 full right
    float handbrake = 0.0f;
    bool shiftUp = false;  // manual gearbox; taken at the next frame
    bool shiftDown = false;
    bool lowBeamLights = false;
    // Hitch a trailer in range to the attachment point, or unhitch the one attached; taken at
    // the next frame.
    bool trailerAttachDetach = false;
};

struct EngineSound {
    std::vector<std::shared_ptr<AudioClip>> clips;  // the first is the idle sound
    Ref<AudioSource> source;  // made on the vehicle when none is set and there is a clip
    float minPitch = 0.8f;
    float maxPitch = 2.0f;
};

struct VehicleEngine {
    float maxPower = 100.0f;  // kilowatts
    float maxRpm = 6000.0f;   // the limiter
    float idleRpm = 800.0f;
    float rpm = 800.0f;  // current
    EngineSound idleSound;
};

struct Gearbox {
    GearboxType type = GearboxType::Automatic;
    // Overall ratios of the forward gears, from first; reverse has its own.
    std::vector<float> gearRatios = {14.0f, 9.0f, 6.3f, 4.8f, 3.9f};
    float reverseRatio = 14.0f;
    float gearMultiplier = 1.0f;  // multiplies every ratio (a low range)
    float shiftUpRpm = 5200.0f;
    float shiftDownRpm = 2200.0f;
    float shiftTime = 0.2f;  // seconds without drive while an automatic changes gear
    int currentGear = 1;     // -1 reverse, 0 neutral, 1 and up

    // "R", "N" or the gear number.
    std::string gearName() const;
};

// The towing side of a hitch.
struct TrailerHandler {
    Ref<Transform> attachmentPoint;
    float attachDistance = 1.5f;  // how near a trailer's hitch point must be
    bool attached = false;
    Ref<VehicleController> trailer;  // the one attached
};

struct LightEffects {
    std::vector<Ref<Light>> headLightSources;  // switched with the low beam
};

// Exhaust particles: vapour at idle, turning to soot with the throttle.
struct ExhaustEffect {
    std::vector<Ref<ParticleSystem>> particleSystems;
    Color vapourColor = {0.7f, 0.7f, 0.7f, 0.35f};
    Color sootColor = {0.5f, 0.5f, 0.5f, 1.0f};
    float sootAmount = 0.4f;
};

// Moves the body's centre of mass to `offset` (in the vehicle's own frame) while enabled.
class CenterOfMass : public Behaviour {
public:
    Vector3 offset;

    void OnEnable() override { Apply(); }
    void FixedUpdate() override { Apply(); }

private:
    void Apply();
    Ref<Rigidbody> body_;  // found once: Apply runs every physics step
};

// The game's per-frame rig of axles and springs, called by the controller with itself every
// frame while the controller is enabled.
class VehicleRig : public Component {
public:
    virtual void Update(VehicleController* vc) = 0;
};

class VehicleController : public Behaviour {
public:
    VehicleInput input;
    bool canControl = true;     // off: the inputs are not read (no throttle, steering or brakes)
    float speedLimiter = 0.0f;  // m/s; 0 means none
    float maxSteerAngle = 35.0f;
    float brakeTorque = 2500.0f;      // newton metres a wheel at full brake
    float handbrakeTorque = 5000.0f;  // newton metres a wheel at full handbrake
    // The air's drag, newtons per (m/s)² of speed: half the air's density times the drag
    // coefficient times the frontal area.
    float airDrag = 0.0f;

    VehicleEngine engine;
    Gearbox gearbox;
    DifferentialType centerDifferentialType = DifferentialType::Open;
    float centerDifferentialStrength = 1.0f;
    std::vector<Axle> axles;
    std::vector<Ref<WheelController>> wheels;  // all wheel controllers below when none are set
    Ref<CenterOfMass> centerOfMass;            // the one on this object when none is set

    TrailerHandler trailerHandler;
    bool isTrailer = false;     // a trailer: no engine, steering or brakes of its own
    Ref<Transform> hitchPoint;  // a trailer's coupling point (its own origin when none)

    LightEffects lightEffects;
    ExhaustEffect exhaust;
    Ref<VehicleRig> rig;  // the one on this object when none is set

    // Off: no rays and no forces; the wheels keep the spring lengths they are given, and the
    // visuals and the rig follow them.
    bool simulate = true;

    Rigidbody* rigidbody() const;
    float speed() const;         // m/s, whatever the direction
    float forwardSpeed() const;  // m/s along the vehicle, negative backwards

    // Makes `clip` the idle sound (the first clip) and plays it.
    void RefreshIdleSound(std::shared_ptr<AudioClip> clip);

    // Asks for at least `amount` (0 to 1) of handbrake, so that several components can hold the
    // vehicle whatever order they run in. The asks made during a frame (Update, LateUpdate,
    // invokes, coroutines) are taken at the start of the next frame: every physics step of that
    // frame brakes with the strongest of them and `input.handbrake`; then they are cleared, so
    // a hold asks every frame. An ask made in a physics step counts from the next frame too.
    // Unlike `input`, asks hold while `canControl` is off; a trailer has no handbrake of its own.
    void RequestHandbrake(float amount);
    // The strongest ask taken for the steps of this frame (0 when none).
    float handbrakeAsk() const { return handbrakeTaken_; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class VehicleSim;
    void MakeSoundSource();
    void Attach(VehicleController* trailer);
    void Detach();
    void UpdateWheelVisuals();
    void UpdateEffects();

    Ref<PointJoint> hitch_;
    Ref<VehicleController> towedBy_;
    mutable Ref<Rigidbody> body_;
    float shiftTimer_ = 0.0f;
    float throttle_ = 0.0f;        // applied in the last step
    float handbrakeAsked_ = 0.0f;  // strongest ask of the frame running
    float handbrakeTaken_ = 0.0f;  // the previous frame's, for this frame's steps
};

}  // namespace engine
