// The vehicle controller's per-frame work, its wheels, ground detection and their registration.

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>

#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Render.h"
#include "platform/vehicle_physics.h"
#include "platform/vehicle_physics/AxisTurns.h"
#include "platform/vehicle_physics/VehicleSim.h"

namespace engine {

// ---------------- ground ----------------

namespace {
// The list lives inside the function, so it exists from the first call on, whatever order static
// objects are set up in. It holds plain pointers in enable order and owns none of them.
std::vector<GroundDetection*>& GroundTables() {
    static std::vector<GroundDetection*> tables;
    return tables;
}
}  // namespace

// Entry 0 must stay the plain ground, because Default() returns it by index. The list is built
// once and never changed, so pointers and references into it stay valid.
const std::vector<FrictionPreset>& FrictionPreset::Builtin() {
    static const std::vector<FrictionPreset> presets = [] {
        FrictionPreset ground;
        FrictionPreset mud;
        mud.name = "Mud";
        // With a wheel slip coefficient of 1, mud keeps its full 0.55 up to slip 1, then fades
        // evenly to 70% of it at slip 6. At slip 3.5 the share is 0.85, giving about 0.47.
        mud.grip = 0.55f;
        mud.slideGrip = 0.7f;
        mud.peakSlip = 1.0f;
        mud.slideSlip = 6.0f;
        mud.rollingResistance = 0.08f;
        FrictionPreset water;
        water.name = "Water";
        water.grip = 0.7f;
        water.peakSlip = 0.8f;
        water.slideSlip = 6.0f;
        water.rollingResistance = 0.05f;
        return std::vector<FrictionPreset>{ground, mud, water};
    }();
    return presets;
}

// The table enabled earliest wins; the next in line takes over when it is disabled. With none
// enabled this is null, and VehicleSim::Step falls back to Default().
GroundDetection* GroundDetection::current() {
    auto& tables = GroundTables();
    return tables.empty() ? nullptr : tables.front();
}

void GroundDetection::OnEnable() {
    GroundTables().push_back(this);
}
void GroundDetection::OnDisable() {
    std::erase(GroundTables(), this);
}

// A table's own presets replace the built-in ones rather than adding to them, so with a list of
// its own that lacks "Mud", asking for "Mud" gives null. The first of two equal names wins.
const FrictionPreset* GroundDetection::GetPreset(const std::string& presetName) const {
    const auto& presets = frictionPresets.empty() ? FrictionPreset::Builtin() : frictionPresets;
    for (const FrictionPreset& p : presets)
        if (p.name == presetName) return &p;
    return nullptr;
}

const FrictionPreset& GroundDetection::Default() {
    return FrictionPreset::Builtin()[0];
}

// Falls back in steps: the preset of the terrain texture at the point, then defaultPreset, then
// the built-in ground. There is thus a result for every collider, null included.
const FrictionPreset& GroundDetection::GetPresetAt(const Collider* collider, Vector3 point) const {
    // A terrain collider itself is told by its type alone, without a cast's walk of the classes.
    const auto* terrain = collider && typeid(*collider) == typeid(TerrainCollider)
                              ? static_cast<const TerrainCollider*>(collider)
                              : dynamic_cast<const TerrainCollider*>(collider);
    if (terrain) {
        int index = terrain->GetTextureIndex(point);
        if (index >= 0)
            for (const GroundEntity& entity : groundEntities)
                if (std::find(entity.terrainTextureIndices.begin(),
                              entity.terrainTextureIndices.end(),
                              index) != entity.terrainTextureIndices.end()) {
                    // The first entity that lists the texture decides. If its preset name is
                    // unknown, the break skips any later entities and defaultPreset is tried next.
                    if (const FrictionPreset* p = GetPreset(entity.frictionPreset)) return *p;
                    break;
                }
    }
    if (const FrictionPreset* p = GetPreset(defaultPreset)) return *p;
    return Default();
}

// ---------------- wheels ----------------

Vector3 WheelController::hubPoint() const {
    return transform()->position() - transform()->up() * spring.length;
}

// The turns apply right to left: spin about the axle, then camber, then steer, then the mount's
// own rotation. Camber is mirrored, so 2 degrees turns a left wheel by +2 and a right one by -2.
// UpdateWheelVisuals uses the same order, and the two must agree.
Quaternion WheelController::worldRotation() const {
    Quaternion steer = Quaternion::AngleAxis(steerAngle_, Vector3::up());
    Quaternion tilt = Quaternion::AngleAxis(left_ ? camber : -camber, Vector3::forward());
    Quaternion spin = Quaternion::AngleAxis(spinAngle_, Vector3::right());
    return (transform()->rotation() * steer * tilt * spin).normalized();
}

// Turns radians per second into revolutions per minute: 100 rad/s is about 955 rpm. The sign is
// kept, so a wheel turning backwards gives a negative value.
float WheelController::rpm() const {
    return omega_ * 60.0f / (2.0f * Mathf::PI);
}

// ---------------- centre of mass ----------------

void CenterOfMass::Apply() {
    // The offset reaches the body only when this runs, so changing the field alone moves nothing.
    Rigidbody* rb = body_.Get();
    if (!rb) body_ = rb = GetComponent<Rigidbody>();
    if (rb) rb->centerOfMass = offset;
}

// ---------------- gearbox ----------------

std::string Gearbox::gearName() const {
    if (currentGear < 0) return "R";
    if (currentGear == 0) return "N";
    return std::to_string(currentGear);
}

// ---------------- controller ----------------

Rigidbody* VehicleController::rigidbody() const {
    // The body is looked up once and kept, then looked up again whenever the kept reference gives
    // null. The result may still be null, which callers have to check.
    if (Rigidbody* rb = body_.Get()) return rb;
    body_ = GetComponent<Rigidbody>();
    return body_.Get();
}

float VehicleController::speed() const {
    Rigidbody* rb = rigidbody();
    return rb ? rb->velocity().magnitude() : 0.0f;
}

// Signed, unlike speed(): negative when rolling backwards, and 0 for a vehicle sliding purely
// sideways, where speed() still gives the full value.
float VehicleController::forwardSpeed() const {
    Rigidbody* rb = rigidbody();
    return rb ? Vector3::Dot(rb->velocity(), transform()->forward()) : 0.0f;
}

void VehicleController::Awake() {
    if (wheels.empty())
        for (WheelController* w : GetComponentsInChildren<WheelController>(true))
            wheels.emplace_back(w);
    if (!centerOfMass.WasSet()) centerOfMass = GetComponent<CenterOfMass>();
    if (!rig.WasSet()) rig = GetComponent<VehicleRig>();
}

void VehicleController::OnEnable() {
    handbrakeAsked_ = handbrakeTaken_ = 0.0f;  // asks from before it was disabled are stale
    auto& vehicles = VehicleSim::Vehicles();
    // Listed twice, a vehicle would be stepped twice per physics step and get its wheel impulses
    // twice.
    if (std::find(vehicles.begin(), vehicles.end(), this) == vehicles.end())
        vehicles.push_back(this);
}

void VehicleController::Start() {
    MakeSoundSource();
}

// Called from Start and again from RefreshIdleSound, so it does nothing once a source is set.
// Without a first clip it also does nothing, which leaves the source to be made when a clip
// arrives.
void VehicleController::MakeSoundSource() {
    EngineSound& sound = engine.idleSound;
    if (!sound.source && !sound.clips.empty() && sound.clips[0]) {
        GameObject* holder = GameObject::Create("EngineSound", transform());
        auto* source = holder->AddComponent<AudioSource>();
        source->loop = true;
        source->clip = sound.clips[0];
        source->Play();
        sound.source = source;
    }
}

// Breaks the hitch from either end: its own trailer is let go, and if it is being towed, the
// towing vehicle detaches, since that side holds the joint.
void VehicleController::OnDisable() {
    std::erase(VehicleSim::Vehicles(), this);
    if (trailerHandler.attached) Detach();
    if (VehicleController* tow = towedBy_.Get()) tow->Detach();
}

void VehicleController::RefreshIdleSound(std::shared_ptr<AudioClip> clip) {
    EngineSound& sound = engine.idleSound;
    if (sound.clips.empty())
        sound.clips.push_back(clip);
    else
        sound.clips[0] = clip;
    if (AudioSource* source = sound.source.Get()) {
        source->clip = clip;
        source->Play();
    } else {
        MakeSoundSource();
    }
}

// The trailer must not be null. If either body or the attachment point is absent, it returns
// before anything has changed, so no half-made hitch is left.
void VehicleController::Attach(VehicleController* trailer) {
    Rigidbody* own = rigidbody();
    Rigidbody* towed = trailer->rigidbody();
    Transform* point = trailerHandler.attachmentPoint.Get();
    if (!own || !towed || !point) return;
    // The trailer is set on the hitch, then held there.
    Transform* hook = trailer->hitchPoint ? trailer->hitchPoint.Get() : trailer->transform();
    Transform* body = trailer->transform();
    // Shifts the whole trailer by the gap between hook and point, without turning it. With the
    // body at z 10, its hook at 13 and the point at 12, the body goes to 9 and the hook lands on
    // 12.
    body->SetPosition(body->position() + (point->position() - hook->position()));
    auto* joint = trailer->gameObject()->AddComponent<PointJoint>();
    // Taken after the move, as the anchor is in the trailer's own space; worked out earlier, it
    // would be off by the distance moved.
    joint->anchor = body->InverseTransformPoint(point->position());
    joint->connectedBody = own;
    // From here the link is recorded on both vehicles. Detach has to undo each of these fields; a
    // towedBy_ left set would keep the trailer out of the search in Update.
    hitch_ = joint;
    trailerHandler.attached = true;
    trailerHandler.trailer = trailer;
    trailer->towedBy_ = this;
}

void VehicleController::Detach() {
    if (PointJoint* joint = hitch_.Get()) {
        joint->SetEnabled(false);
        Destroy(joint);
    }
    hitch_ = nullptr;
    if (VehicleController* trailer = trailerHandler.trailer.Get()) trailer->towedBy_ = nullptr;
    trailerHandler.trailer = nullptr;
    trailerHandler.attached = false;
}

// Keeps the strongest ask, at most 1: asks of 0.3, 0.8 and 0.5 leave 0.8. Step applies the amount
// taken from these asks even when canControl is off, but not on a trailer.
void VehicleController::RequestHandbrake(float amount) {
    // NaN compares false and is ignored.
    if (amount > handbrakeAsked_) handbrakeAsked_ = std::min(amount, 1.0f);
}

void VehicleController::Update() {
    if (input.trailerAttachDetach) {
        // Cleared before acting, so one press toggles the hitch once instead of on every frame.
        input.trailerAttachDetach = false;
        if (trailerHandler.attached) {
            Detach();
        } else if (Transform* point = trailerHandler.attachmentPoint.Get()) {
            VehicleController* nearest = nullptr;
            // The limit starts at the attach distance and shrinks to each closer hook. With a
            // reach of 2 and hooks at 1.8 and 1.2, the second is taken; a hook exactly at 2 still
            // counts.
            float best = trailerHandler.attachDistance;
            for (VehicleController* other : VehicleSim::Vehicles()) {
                if (other == this || !other->isTrailer || other->towedBy_) continue;
                Transform* hook = other->hitchPoint ? other->hitchPoint.Get() : other->transform();
                float d = Vector3::Distance(hook->position(), point->position());
                if (d <= best) {
                    best = d;
                    nearest = other;
                }
            }
            if (nearest) Attach(nearest);
        }
    }
    if (gearbox.type == GearboxType::Manual) {
        // Gears run from -1 (reverse) through 0 (neutral) to the number of ratios, with at least
        // one forward gear even if the list is empty. Step clamps to the same range.
        int top = std::max(1, static_cast<int>(gearbox.gearRatios.size()));
        if (input.shiftUp) gearbox.currentGear = std::min(top, gearbox.currentGear + 1);
        if (input.shiftDown) gearbox.currentGear = std::max(-1, gearbox.currentGear - 1);
    }
    // Cleared for an automatic gearbox too, so an old press does not shift a gear after a change
    // to manual.
    input.shiftUp = input.shiftDown = false;
    UpdateEffects();
    UpdateWheelVisuals();
    // Comes last, so the rig sees the wheels where this frame has put them.
    if (VehicleRig* r = rig.Get()) r->Update(this);
}

void VehicleController::UpdateEffects() {
    for (const auto& ref : lightEffects.headLightSources)
        if (Light* light = ref.Get()) light->SetEnabled(input.lowBeamLights);
    // throttle_ is stored by Step before a gear change cuts the drive, so the smoke does not
    // flicker during shifts.
    float soot = Mathf::Clamp01(exhaust.sootAmount * throttle_);
    for (const auto& ref : exhaust.particleSystems)
        if (ParticleSystem* ps = ref.Get())
            ps->startColor = Color::Lerp(exhaust.vapourColor, exhaust.sootColor, soot);
    if (AudioSource* source = engine.idleSound.source.Get()) {
        // At least 1, so equal idle and top speeds do not divide by zero.
        float span = std::max(1.0f, engine.maxRpm - engine.idleRpm);
        // Idling at 800 with a top of 6800, 3800 rpm gives 0.5, and pitches of 0.8 to 1.6 then
        // give 1.2.
        float t = Mathf::Clamp01((engine.rpm - engine.idleRpm) / span);
        source->pitch =
            engine.idleSound.minPitch + (engine.idleSound.maxPitch - engine.idleSound.minPitch) * t;
    }
}

void VehicleController::UpdateWheelVisuals() {
    for (const auto& ref : wheels) {
        WheelController* w = ref.Get();
        if (!w || !w->isActiveAndEnabled()) continue;
        bool left = VehicleSim::IsLeft(*this, *w);
        VehicleSim::SetLeft(*w, left);
        Transform* t = w->transform();
        // The mount's rotation without steer or camber. The hub hangs along its up axis, so
        // steering and camber do not shift the wheel sideways.
        Quaternion base = t->rotation();
        Quaternion turned = (base * axis_turns::About(w->steerAngle(), Vector3::up()) *
                             axis_turns::About(left ? w->camber : -w->camber, Vector3::forward()))
                                .normalized();
        Quaternion full =
            w->canRotate || w->spinAngle_ != 0.0f
                ? (turned * axis_turns::About(w->spinAngle_, Vector3::right())).normalized()
                : turned;
        if (Transform* visual = w->visual.Get()) {
            visual->SetPosition(t->position() - base * Vector3::up() * w->spring.length);
            // A track's visual is not spun; its motion shows in the texture offsets below. A
            // multiplayer wheel is still moved with its spring, but its rotation is left alone.
            if (!w->isMultiplayer) visual->SetRotation(w->trackMode ? turned : full);
        }
        if (Transform* fixed = w->nonRotatingVisual.Get(); fixed && !w->isMultiplayer)
            fixed->SetRotation(turned);
        if (w->trackMode && w->canRotate && !w->isMultiplayer && w->trackMaterial) {
            // Made once: the names would otherwise be built for every track every frame.
            static const std::string mainTexture = "_MainTex", decalTexture = "_DecalTex2";
            Vector2 offset{0.0f, full.z};
            w->trackMaterial->SetTextureOffset(mainTexture, offset);
            w->trackMaterial->SetTextureOffset(decalTexture, offset);
        }
    }
}

// The flag exists to run this code at program start, which installs the hooks without any call
// from elsewhere.
static const bool vehicleResetRegistered = [] {
    Engine::AddFrameStartHook([] {
        for (VehicleController* vc : VehicleSim::Vehicles()) VehicleSim::TakeHandbrakeAsks(*vc);
    });
    // Both lists hold pointers they do not own, so they are emptied on reset rather than left
    // pointing at objects that may be gone.
    Engine::AddResetHook([] {
        VehicleSim::Vehicles().clear();
        GroundTables().clear();
    });
    return true;
}();

// ---------------- registration ----------------

ENGINE_ENUM_NAMES(DifferentialType, "Open", "Equal", "LimitedSlip", "Locking");
ENGINE_ENUM_NAMES(GearboxType, "Automatic", "Manual");

ENGINE_REFLECT_STRUCT(FrictionPreset) {
    t.Field("name", &FrictionPreset::name);
    t.Field("grip", &FrictionPreset::grip);
    t.Field("slideGrip", &FrictionPreset::slideGrip);
    t.Field("peakSlip", &FrictionPreset::peakSlip);
    t.Field("slideSlip", &FrictionPreset::slideSlip);
    t.Field("rollingResistance", &FrictionPreset::rollingResistance);
}

ENGINE_REFLECT_STRUCT(GroundEntity) {
    t.Field("name", &GroundEntity::name);
    t.Field("terrainTextureIndices", &GroundEntity::terrainTextureIndices);
    t.Field("frictionPreset", &GroundEntity::frictionPreset);
}

ENGINE_REFLECT(GroundDetection, Behaviour) {
    t.Field("groundEntities", &GroundDetection::groundEntities);
    t.Field("frictionPresets", &GroundDetection::frictionPresets);
    t.Field("defaultPreset", &GroundDetection::defaultPreset);
}

ENGINE_REFLECT_STRUCT(WheelSpring) {
    // Reached when the spring is fully compressed: 20000 over a maxLength of 0.2 makes a stiffness
    // of 100000 per metre.
    t.Field("maxForce", &WheelSpring::maxForce);
    t.Field("maxLength", &WheelSpring::maxLength);
    t.Field("length", &WheelSpring::length);
}

ENGINE_REFLECT_STRUCT(WheelDamper) {
    t.Field("bumpForce", &WheelDamper::bumpForce);
    t.Field("reboundForce", &WheelDamper::reboundForce);
}

ENGINE_REFLECT_STRUCT(WheelTire) {
    t.Field("width", &WheelTire::width);
    t.Field("radius", &WheelTire::radius);
    // Sets the wheel's resistance to spinning as a solid disc, half the mass times the radius
    // squared: 20 at radius 0.4 gives 1.6.
    t.Field("mass", &WheelTire::mass);
}

ENGINE_REFLECT_STRUCT(WheelFriction) {
    t.Field("slipCoefficient", &WheelFriction::slipCoefficient);
    t.Field("forceCoefficient", &WheelFriction::forceCoefficient);
}

ENGINE_REFLECT(WheelController, Behaviour) {
    t.Field("spring", &WheelController::spring);
    t.Field("damper", &WheelController::damper);
    t.Field("tire", &WheelController::tire);
    t.Field("forwardFriction", &WheelController::forwardFriction);
    t.Field("sideFriction", &WheelController::sideFriction);
    t.Field("camber", &WheelController::camber);
    t.Field("visual", &WheelController::visual);
    t.Field("nonRotatingVisual", &WheelController::nonRotatingVisual);
    t.Field("singleRay", &WheelController::singleRay);
    t.Field("trackMode", &WheelController::trackMode);
    t.Field("trackMaterial", &WheelController::trackMaterial);
    t.Field("isMultiplayer", &WheelController::isMultiplayer);
    t.Field("canRotate", &WheelController::canRotate);
}

ENGINE_REFLECT_STRUCT(Axle) {
    t.Field("leftWheel", &Axle::leftWheel);
    t.Field("rightWheel", &Axle::rightWheel);
    // Only the proportion between axles matters: 1 and 3 split the drive torque 25% to 75%. An
    // axle at 0 or below is not driven.
    t.Field("powerCoefficient", &Axle::powerCoefficient);
    t.Field("brakeCoefficient", &Axle::brakeCoefficient);
    t.Field("handbrakeCoefficient", &Axle::handbrakeCoefficient);
    t.Field("steerCoefficient", &Axle::steerCoefficient);
    t.Field("differentialType", &Axle::differentialType);
    t.Field("differentialStrength", &Axle::differentialStrength);
}

ENGINE_REFLECT_STRUCT(VehicleInput) {
    t.Field("vertical", &VehicleInput::vertical);
    t.Field("steering", &VehicleInput::steering);
    t.Field("handbrake", &VehicleInput::handbrake);
    t.Field("shiftUp", &VehicleInput::shiftUp);
    t.Field("shiftDown", &VehicleInput::shiftDown);
    t.Field("lowBeamLights", &VehicleInput::lowBeamLights);
    t.Field("trailerAttachDetach", &VehicleInput::trailerAttachDetach);
}

ENGINE_REFLECT_STRUCT(EngineSound) {
    t.Field("clips", &EngineSound::clips);
    t.Field("source", &EngineSound::source);
    t.Field("minPitch", &EngineSound::minPitch);
    t.Field("maxPitch", &EngineSound::maxPitch);
}

ENGINE_REFLECT_STRUCT(VehicleEngine) {
    // In kilowatts. Torque is flat up to half of maxRpm and then falls: 100 with a maxRpm of 6000
    // gives about 318 Nm up to 3000 rpm.
    t.Field("maxPower", &VehicleEngine::maxPower);
    t.Field("maxRpm", &VehicleEngine::maxRpm);
    t.Field("idleRpm", &VehicleEngine::idleRpm);
    t.Field("rpm", &VehicleEngine::rpm);
    t.Field("idleSound", &VehicleEngine::idleSound);
}

ENGINE_REFLECT_STRUCT(Gearbox) {
    t.Field("type", &Gearbox::type);
    t.Field("gearRatios", &Gearbox::gearRatios);
    // Given as a positive number; the simulation negates it for reverse.
    t.Field("reverseRatio", &Gearbox::reverseRatio);
    t.Field("gearMultiplier", &Gearbox::gearMultiplier);
    t.Field("shiftUpRpm", &Gearbox::shiftUpRpm);
    t.Field("shiftDownRpm", &Gearbox::shiftDownRpm);
    t.Field("shiftTime", &Gearbox::shiftTime);
    t.Field("currentGear", &Gearbox::currentGear);
}

// The attached flag and the trailer are left out: they are running state that Attach and Detach
// keep in step with the joint.
ENGINE_REFLECT_STRUCT(TrailerHandler) {
    t.Field("attachmentPoint", &TrailerHandler::attachmentPoint);
    t.Field("attachDistance", &TrailerHandler::attachDistance);
}

ENGINE_REFLECT_STRUCT(LightEffects) {
    t.Field("headLightSources", &LightEffects::headLightSources);
}

ENGINE_REFLECT_STRUCT(ExhaustEffect) {
    t.Field("particleSystems", &ExhaustEffect::particleSystems);
    t.Field("vapourColor", &ExhaustEffect::vapourColor);
    t.Field("sootColor", &ExhaustEffect::sootColor);
    t.Field("sootAmount", &ExhaustEffect::sootAmount);
}

ENGINE_REFLECT(CenterOfMass, Behaviour) {
    t.Field("offset", &CenterOfMass::offset);
}

ENGINE_REFLECT(VehicleRig, Component) {}

ENGINE_REFLECT(VehicleController, Behaviour) {
    t.Field("input", &VehicleController::input);
    t.Field("canControl", &VehicleController::canControl);
    // Zero or less means no limit. Throttle fades out over the last 0.5 m/s, so a limit of 20
    // leaves half throttle at 19.75.
    t.Field("speedLimiter", &VehicleController::speedLimiter);
    t.Field("maxSteerAngle", &VehicleController::maxSteerAngle);
    t.Field("brakeTorque", &VehicleController::brakeTorque);
    t.Field("handbrakeTorque", &VehicleController::handbrakeTorque);
    t.Field("airDrag", &VehicleController::airDrag);
    t.Field("engine", &VehicleController::engine);
    t.Field("gearbox", &VehicleController::gearbox);
    t.Field("centerDifferentialType", &VehicleController::centerDifferentialType);
    t.Field("centerDifferentialStrength", &VehicleController::centerDifferentialStrength);
    t.Field("axles", &VehicleController::axles);
    // Step simulates the wheels in this list. A wheel named only by an axle gets no rays, spring
    // or drive.
    t.Field("wheels", &VehicleController::wheels);
    t.Field("centerOfMass", &VehicleController::centerOfMass);
    t.Field("trailerHandler", &VehicleController::trailerHandler);
    t.Field("isTrailer", &VehicleController::isTrailer);
    t.Field("hitchPoint", &VehicleController::hitchPoint);
    t.Field("lightEffects", &VehicleController::lightEffects);
    t.Field("exhaust", &VehicleController::exhaust);
    t.Field("rig", &VehicleController::rig);
    // When off, Step returns at once, while Update goes on drawing the wheels from their last
    // state.
    t.Field("simulate", &VehicleController::simulate);
}

}  // namespace engine
