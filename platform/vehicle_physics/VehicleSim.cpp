#include "platform/vehicle_physics/VehicleSim.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/engine/Engine.h"

namespace engine {

namespace {

constexpr int kIterations = 4;
constexpr float kRadPerSecToRpm = 60.0f / (2.0f * Mathf::PI);
// The bump stop: a stiff spring over the last tenth of the travel and beyond, where the tire
// itself meets the ground, ten times the spring's rate but never so stiff that the step cannot
// follow it. Like rubber it gives back only part of its push as the corner rises again, and it
// pushes a corner out at no more than 1 m/s, so a hard landing does not bounce.
constexpr float kStopZone = 0.1f;
constexpr float kStopRate = 10.0f;
constexpr float kStopStability = 0.25f;  // of the corner's mass over the step squared
constexpr float kStopReturn = 0.3f;
constexpr float kMaxBumpRecovery = 1.0f;
constexpr float kLockTorque =
    10000.0f;  // what a locking differential holds at strength just below 1
constexpr float kSlipPreload = 300.0f;  // a limited-slip differential's coupling with no torque

// The body's velocities during the solve, moved by every impulse the wheels give it.
struct Chassis {
    float invMass = 0;
    Vector3 axes[3];
    float invInertia[3] = {0, 0, 0};
    Vector3 com, v, w;

    Vector3 ApplyInvInertia(Vector3 t) const {
        Vector3 out;
        for (int k = 0; k < 3; ++k) out += axes[k] * (invInertia[k] * Vector3::Dot(axes[k], t));
        return out;
    }
};

// A push direction at a contact, with what the solve needs of it worked out once: the speed
// along it is n . v + rn . w, and an impulse j moves v by n j / m and w by spin j.
struct Direction {
    Vector3 n, rn, spin;
    float mass = 0, ground = 0;  // the body's mass along it; the ground's speed along it

    void Set(const Chassis& b, Vector3 point, Vector3 dir, Vector3 groundVelocity) {
        n = dir;
        rn = Vector3::Cross(point - b.com, dir);
        spin = b.ApplyInvInertia(rn);
        float k = b.invMass + Vector3::Dot(rn, spin);
        mass = k > 1e-9f ? 1.0f / k : 0.0f;
        ground = Vector3::Dot(groundVelocity, dir);
    }
    float Speed(const Chassis& b) const {
        return Vector3::Dot(b.v, n) + Vector3::Dot(b.w, rn) - ground;
    }
    void Push(Chassis& b, float j) const {
        b.v += n * (j * b.invMass);
        b.w += spin * j;
    }
};

struct WheelWork {
    WheelController* w = nullptr;
    const Axle* axle = nullptr;
    bool pushes = false;  // simulated and not remote
    bool grounded = false;
    float overlap = 0;  // how far the tire is into the ground, past the end of the travel
    Vector3 point, normal, up, groundVelocity;
    Rigidbody* groundBody = nullptr;
    Vector3 forward, longDir, latDir;
    Direction alongUp, alongTire, acrossTire;
    float massLong = 0;
    float springImpulse = 0, bump = 0, jl = 0, js = 0, jb = 0;
    float gripLong = 0, gripSide = 0;  // friction coefficients for this step
    float brake = 0;                   // most brake impulse (angular)
    float inertia = 1, invInertia = 1, radius = 0.4f;
    float invMassLong = 0, rollDenom = 0;  // 1 / (1/m + r²/I): tire and wheel moving together
    float omega0 = 0, omega = 0, coupling = 0;
    float driveTorque = 0;
    // The spin the brake holds the wheel toward: 0, or while the engine brakes it, the spin of
    // the engine's limit; and the engine's share of the brake (angular impulse).
    float hold = 0, engineBrake = 0;

    float Base() const { return omega0 + coupling * invInertia; }
};

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Grip kept at a slip speed, as a share of the preset's grip.
float GripAt(const FrictionPreset& p, const WheelFriction& f, float slip) {
    float peak = std::max(0.01f, p.peakSlip * f.slipCoefficient);
    float slide = std::max(peak + 0.01f, p.slideSlip * f.slipCoefficient);
    if (slip <= peak) return 1.0f;
    if (slip >= slide) return p.slideGrip;
    return 1.0f + (p.slideGrip - 1.0f) * (slip - peak) / (slide - peak);
}

// Longitudinal friction and brake of one wheel solved together, so a braked wheel holds its
// vehicle however light the wheel is. u: the body's speed along the tire at the contact without
// this wheel's own push; base: the wheel's spin without its ground and brake impulses; m: the
// body's mass at the contact; F, B: the friction and brake limits.
void SolveLongitudinal(const WheelWork& k, float u, float base, float F, float B, float& jl,
                       float& jb, float& omega) {
    const float m = k.massLong, I = k.inertia, invI = k.invInertia, r = k.radius;
    // The tire sticks and the brake holds the wheel still.
    float stick = -u * m;
    float hold = stick * r - I * base;
    if (B > 0.0f && std::fabs(hold) <= B) {
        jl = Clamp(stick, -F, F);
        jb = Clamp(jl * r - I * base, -B, B);
        omega = base + (-jl * r + jb) * invI;
        return;
    }
    // The brake slips: it takes its most off the spin, against the way the wheel turns.
    float free = (r * base - u) * k.rollDenom;
    float sign = base - free * r * invI >= 0.0f ? 1.0f : -1.0f;
    jb = -sign * B;
    jl = Clamp((r * base + jb * r * invI - u) * k.rollDenom, -F, F);
    omega = base + (-jl * r + jb) * invI;
    if (omega * sign < 0.0f) {
        // It would turn the wheel backwards: the wheel stops instead.
        omega = 0.0f;
        jb = Clamp(jl * r - I * base, -B, B);
    }
}

// The drive torque at the wheels (newton metres, signed by the gear) for a throttle.
float DriveTorque(const VehicleController& vc, float throttle, float ratio) {
    const VehicleEngine& e = vc.engine;
    if (throttle <= 0.0f || ratio == 0.0f || e.maxPower <= 0.0f) return 0.0f;
    if (e.rpm >= e.maxRpm) return 0.0f;
    float power = e.maxPower * 1000.0f;
    float peak = std::max(1.0f, e.maxRpm * 0.5f / kRadPerSecToRpm);
    float omega = std::max(e.rpm, 1.0f) / kRadPerSecToRpm;
    float torque = omega < peak ? power / peak : power / omega;
    return throttle * torque * ratio;
}

float GearRatio(const Gearbox& g) {
    if (g.currentGear < 0) return -g.reverseRatio * g.gearMultiplier;
    if (g.currentGear == 0 || g.gearRatios.empty()) return 0.0f;
    size_t i = std::min(static_cast<size_t>(g.currentGear), g.gearRatios.size()) - 1;
    return g.gearRatios[i] * g.gearMultiplier;
}

// Pulls two spins toward each other with an angular impulse, up to `limit` in total (kept in
// `total`); a and b share the impulse with the given inertias.
void Couple(float& omegaA, float& couplingA, float inertiaA, float& omegaB, float& couplingB,
            float inertiaB, float& total, float limit) {
    float equalise = (omegaA - omegaB) / (1.0f / inertiaA + 1.0f / inertiaB);
    float next = Clamp(total + equalise, -limit, limit);
    float delta = next - total;
    total = next;
    omegaA -= delta / inertiaA;
    couplingA -= delta;
    omegaB += delta / inertiaB;
    couplingB += delta;
}

float CouplingLimit(DifferentialType type, float strength, float torque, float dt) {
    strength = Clamp(strength, 0.0f, 1.0f);
    if (strength <= 0.0f) return 0.0f;
    if (type == DifferentialType::Locking)
        return strength >= 1.0f ? INFINITY : strength * kLockTorque * dt;
    if (type == DifferentialType::LimitedSlip)
        return strength * (std::fabs(torque) + kSlipPreload) * dt;
    return 0.0f;
}

}  // namespace

std::vector<VehicleController*>& VehicleSim::Vehicles() {
    static std::vector<VehicleController*> vehicles;
    return vehicles;
}

bool VehicleSim::IsLeft(const VehicleController& vc, const WheelController& w) {
    for (const Axle& a : vc.axles) {
        if (a.leftWheel == &w) return true;
        if (a.rightWheel == &w) return false;
    }
    return vc.transform()->InverseTransformPoint(w.transform()->position()).x < 0.0f;
}

void VehicleSim::Step(VehicleController& vc, float dt) {
    if (!vc.simulate || dt <= 0.0f) return;
    Rigidbody* rb = vc.rigidbody();
    const bool driven = rb && rb->isActiveAndEnabled() && !rb->isKinematic;
    Transform* vt = vc.transform();
    const Quaternion rotation = vt->rotation();
    const Vector3 up = rotation * Vector3::up();
    const Vector3 forward = rotation * Vector3::forward();

    // ---- inputs and gearbox ----
    const bool controlled = vc.canControl && !vc.isTrailer;
    float vertical = controlled ? Clamp(vc.input.vertical, -1.0f, 1.0f) : 0.0f;
    float steering = controlled ? Clamp(vc.input.steering, -1.0f, 1.0f) : 0.0f;
    float handbrake = controlled ? Clamp(vc.input.handbrake, 0.0f, 1.0f) : 0.0f;
    if (!vc.isTrailer) handbrake = std::max(handbrake, vc.handbrakeTaken_);
    float forwardSpeed = rb ? Vector3::Dot(rb->velocity(), forward) : 0.0f;
    Gearbox& gb = vc.gearbox;
    const int topGear = std::max(1, static_cast<int>(gb.gearRatios.size()));
    gb.currentGear = std::clamp(gb.currentGear, -1, topGear);
    // The automatic gearbox shifts by the engine speed the road gives, so wheelspin does not
    // make it hunt.
    float radius = 0.0f, radii = 0.0f;
    for (const Axle& a : vc.axles)
        if (a.powerCoefficient > 0.0f)
            for (const auto& ref : {a.leftWheel, a.rightWheel})
                if (WheelController* w = ref.Get()) {
                    radius += w->tire.radius;
                    radii += 1.0f;
                }
    radius = radii > 0.0f ? std::max(0.05f, radius / radii) : 0.4f;
    float throttle = 0.0f, brake = 0.0f;
    if (gb.type == GearboxType::Automatic) {
        if (gb.currentGear == 0) gb.currentGear = 1;
        if (gb.currentGear > 0 && vertical < -0.05f && forwardSpeed < 0.5f) gb.currentGear = -1;
        if (gb.currentGear < 0 && vertical > 0.05f && forwardSpeed > -0.5f) gb.currentGear = 1;
        bool reverse = gb.currentGear < 0;
        throttle = std::max(0.0f, reverse ? -vertical : vertical);
        brake = std::max(0.0f, reverse ? vertical : -vertical);
        float roadRpm = std::fabs(forwardSpeed / radius * GearRatio(gb)) * kRadPerSecToRpm;
        if (vc.shiftTimer_ > 0.0f) {
            vc.shiftTimer_ -= dt;
        } else if (gb.currentGear > 0) {
            if (roadRpm > gb.shiftUpRpm && gb.currentGear < topGear) {
                ++gb.currentGear;
                vc.shiftTimer_ = gb.shiftTime;
            } else if (roadRpm < gb.shiftDownRpm && gb.currentGear > 1 &&
                       vc.engine.rpm * gb.gearRatios[gb.currentGear - 2] /
                               gb.gearRatios[gb.currentGear - 1] <
                           gb.shiftUpRpm) {
                // Not while the wheels spin so fast that the lower gear would rev the engine
                // past where it shifts up.
                --gb.currentGear;
            }
        }
    } else {
        throttle = std::max(0.0f, vertical);
        brake = std::max(0.0f, -vertical);
    }
    if (vc.speedLimiter > 0.0f)
        throttle *= Clamp((vc.speedLimiter - std::fabs(forwardSpeed)) / 0.5f, 0.0f, 1.0f);
    if (vc.isTrailer) throttle = 0.0f;
    vc.throttle_ = throttle;
    if (vc.shiftTimer_ > 0.0f) throttle = 0.0f;
    const float ratio = GearRatio(gb);
    const float totalTorque = DriveTorque(vc, throttle, ratio);

    // ---- wheels: rays and springs ----
    // Kept between steps: a step allocates nothing once the vehicles are known.
    static std::vector<WheelWork> work;
    work.clear();
    // The spring length each of a wheel's rays gives; the shortest wins (the tire rests on the
    // highest point). The rays of as many wheels as a batch holds are cast together.
    struct WheelRays {
        int first = 0, count = 0;
        float travel = 0;
        float drops[3] = {};
    };
    static std::vector<WheelRays> wheelRays;
    wheelRays.clear();
    RaycastQuery queries[Physics::MaxBatchedRays];
    RaycastHit hits[Physics::MaxBatchedRays];
    bool found[Physics::MaxBatchedRays];
    int batched = 0;
    size_t read = 0;  // wheels whose hits are taken
    const auto castAndRead = [&] {
        if (batched > 0)
            Physics::RaycastMany(queries, batched, hits, found, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore, rb);
        batched = 0;
        for (; read < work.size(); ++read) {
            WheelWork& k = work[read];
            WheelController* w = k.w;
            const WheelRays& r = wheelRays[read];
            float best = INFINITY;
            const RaycastHit* bestHit = nullptr;
            for (int i = 0; i < r.count; ++i) {
                if (!found[r.first + i]) continue;
                float length = hits[r.first + i].distance - r.drops[i];
                if (length < best) {
                    best = length;
                    bestHit = &hits[r.first + i];
                }
            }
            k.grounded = best < INFINITY;
            w->grounded_ = k.grounded;
            if (k.grounded) {
                w->hit_ = *bestHit;
                k.point = bestHit->point;
                k.normal = bestHit->normal;
                k.overlap = std::max(0.0f, -best);
                w->spring.length = Clamp(best, 0.0f, r.travel);
                const GroundDetection* gd = GroundDetection::current();
                const Collider* ground = bestHit->collider.Get();
                w->preset_ = gd ? gd->GetPresetAt(ground, k.point) : GroundDetection::Default();
                k.groundBody = ground ? ground->attachedRigidbody() : nullptr;
                if (k.groundBody == rb) k.groundBody = nullptr;
                if (k.groundBody) k.groundVelocity = k.groundBody->GetPointVelocity(k.point);
            } else {
                w->hit_ = RaycastHit();
                w->spring.length = r.travel;
            }
            w->load_ = 0.0f;
        }
    };
    // The wheels of an axle turn alike: the forward of a steer angle is worked out once.
    bool turned = false;
    float turnedSteer = 0.0f;
    Vector3 turnedForward;
    for (const auto& ref : vc.wheels) {
        WheelController* w = ref.Get();
        if (!w || !w->isActiveAndEnabled()) continue;
        const int rays = w->singleRay ? 1 : 3;
        if (batched + rays > Physics::MaxBatchedRays) castAndRead();
        WheelWork& k = work.emplace_back();
        k.w = w;
        for (const Axle& a : vc.axles)
            if (a.leftWheel == w || a.rightWheel == w) {
                k.axle = &a;
                break;
            }
        SetLeft(*w, IsLeft(vc, *w));
        k.pushes = driven && !w->isMultiplayer;
        k.radius = std::max(0.05f, w->tire.radius);
        k.inertia = std::max(0.01f, 0.5f * w->tire.mass * k.radius * k.radius);
        k.invInertia = 1.0f / k.inertia;
        k.up = up;
        float steer = k.axle ? steering * vc.maxSteerAngle * k.axle->steerCoefficient : 0.0f;
        w->steerAngle_ = steer;
        if (!turned || std::bit_cast<uint32_t>(steer) != std::bit_cast<uint32_t>(turnedSteer)) {
            turnedForward = Quaternion::AngleAxis(steer, up) * forward;
            turnedSteer = steer;
            turned = true;
        }
        k.forward = turnedForward;

        WheelRays& r = wheelRays.emplace_back();
        r.first = batched;
        r.count = rays;
        r.travel = std::max(0.0f, w->spring.maxLength);
        const Vector3 top = w->transform()->position();
        const float offsets[3] = {0.0f, 0.6f * k.radius, -0.6f * k.radius};
        for (int i = 0; i < rays; ++i) {
            r.drops[i] = std::sqrt(k.radius * k.radius - offsets[i] * offsets[i]);
            queries[batched++] = {top + k.forward * offsets[i], -up, r.travel + r.drops[i]};
        }
    }
    castAndRead();
    if (!driven) return;

    // ---- drive torque to the wheels ----
    struct AxleWork {
        const Axle* axle;
        WheelWork* left = nullptr;
        WheelWork* right = nullptr;
        float torque = 0, coupling = 0;
        float centre = 0;  // the centre differential's hold between this axle and the one before
    };
    static std::vector<AxleWork> axles;
    axles.clear();
    float powerSum = 0.0f;
    for (const Axle& a : vc.axles) {
        AxleWork aw{&a};
        for (WheelWork& k : work) {
            if (!k.pushes) continue;
            if (a.leftWheel == k.w) aw.left = &k;
            if (a.rightWheel == k.w) aw.right = &k;
        }
        if (aw.left || aw.right) powerSum += std::max(0.0f, a.powerCoefficient);
        axles.push_back(aw);
    }
    for (AxleWork& aw : axles) {
        if (!(aw.left || aw.right) || powerSum <= 0.0f) continue;
        aw.torque = totalTorque * std::max(0.0f, aw.axle->powerCoefficient) / powerSum;
        float share = aw.left && aw.right ? 0.5f : 1.0f;
        if (aw.left) aw.left->driveTorque = aw.torque * share;
        if (aw.right) aw.right->driveTorque = aw.torque * share;
    }
    const float shaftLimit =
        ratio != 0.0f ? vc.engine.maxRpm / kRadPerSecToRpm / std::fabs(ratio) : 0.0f;
    // The limiter: no more drive than would spin the driven wheels, were they free, to the
    // engine's limit, so wheels leaving the ground do not rev it past it within the step.
    if (ratio != 0.0f && totalTorque != 0.0f) {
        auto shaft = [&](float share) {
            float sum = 0.0f, weight = 0.0f;
            for (const AxleWork& aw : axles) {
                if (!(aw.left || aw.right) || aw.axle->powerCoefficient <= 0.0f) continue;
                float speed = 0.0f, count = 0.0f;
                for (const WheelWork* k : {aw.left, aw.right})
                    if (k) {
                        speed += k->w->omega_ + share * k->driveTorque * dt * k->invInertia;
                        ++count;
                    }
                sum += speed / count * aw.axle->powerCoefficient;
                weight += aw.axle->powerCoefficient;
            }
            return weight > 0.0f ? std::copysign(1.0f, ratio) * sum / weight : 0.0f;
        };
        const float limit = shaftLimit;
        const float now = shaft(0.0f), free = shaft(1.0f);
        if (free > limit && free > now) {
            const float share = Clamp((limit - now) / (free - now), 0.0f, 1.0f);
            for (WheelWork& k : work) k.driveTorque *= share;
            for (AxleWork& aw : axles) aw.torque *= share;
        }
    }
    // Engine braking: when the ground spins the driven wheels faster than the engine's limit in
    // this gear (rough ground, a slope, a low gear at speed) and the driver is off the brakes,
    // the engine brakes them, with up to its peak torque, toward the spin of its limit, in the
    // solve with the tire as a brake is, instead of revving past it.
    if (ratio != 0.0f && powerSum > 0.0f && vc.engine.maxPower > 0.0f && brake <= 0.0f &&
        handbrake <= 0.0f) {
        // Each wheel either way round (rolling back fast in a forward gear revs the engine as
        // well), as the engine's speed below counts them.
        float sum = 0.0f, weight = 0.0f;
        for (const AxleWork& aw : axles) {
            if (!(aw.left || aw.right) || aw.axle->powerCoefficient <= 0.0f) continue;
            const float count = aw.left && aw.right ? 2.0f : 1.0f;
            for (const WheelWork* k : {aw.left, aw.right})
                if (k) sum += std::fabs(k->w->omega_) / count * aw.axle->powerCoefficient;
            weight += aw.axle->powerCoefficient;
        }
        const float spin = weight > 0.0f ? sum / weight : 0.0f, limit = shaftLimit;
        if (spin > limit) {
            const float peak = std::max(1.0f, vc.engine.maxRpm * 0.5f / kRadPerSecToRpm);
            const float most = vc.engine.maxPower * 1000.0f / peak * std::fabs(ratio);
            for (AxleWork& aw : axles) {
                if (!(aw.left || aw.right) || aw.axle->powerCoefficient <= 0.0f) continue;
                const float share = most * aw.axle->powerCoefficient / powerSum *
                                    (aw.left && aw.right ? 0.5f : 1.0f);
                for (WheelWork* k : {aw.left, aw.right}) {
                    if (!k || !k->grounded) continue;
                    k->driveTorque = 0.0f;
                    k->hold = k->w->omega_ * limit / spin;
                    k->engineBrake = share * dt;
                }
            }
        }
    }
    // Through an equal differential, which the engine does not feel, a wheel that would spin the
    // engine past its limiter on its own gets no more drive.
    for (WheelWork& k : work) {
        if (!k.axle || k.axle->differentialType != DifferentialType::Equal) continue;
        float own = std::fabs(k.w->omega_ * ratio) * kRadPerSecToRpm;
        if (own >= vc.engine.maxRpm && k.driveTorque * k.w->omega_ > 0.0f) k.driveTorque = 0.0f;
    }

    // ---- the body during the solve ----
    Chassis body;
    float mass = std::max(0.001f, rb->mass);
    body.invMass = 1.0f / mass;
    body.axes[0] = rotation * Vector3::right();
    body.axes[1] = up;
    body.axes[2] = forward;
    Vector3 inertia = rb->inertiaTensor();
    if (!rb->freezeRotation)
        for (int i = 0; i < 3; ++i)
            body.invInertia[i] = inertia[i] > 1e-6f ? 1.0f / inertia[i] : 0.0f;
    body.com = rb->worldCenterOfMass();
    // Gravity acts in this step too: the friction holds against it.
    body.v = rb->velocity() + (rb->useGravity ? Physics::gravity() * dt : Vector3::zero());
    body.w = rb->angularVelocity();

    for (WheelWork& k : work) {
        WheelController& w = *k.w;
        const Axle* a = k.axle;
        float brakeShare = a ? a->brakeCoefficient : 1.0f;
        float handShare = a ? a->handbrakeCoefficient : 0.0f;
        k.omega0 = w.omega_ + k.driveTorque * dt * k.invInertia;
        k.omega = k.omega0;
        float brakeTorque =
            brake * vc.brakeTorque * brakeShare + handbrake * vc.handbrakeTorque * handShare;
        if (!k.pushes) continue;
        if (!k.grounded) {
            k.brake = std::max(0.0f, brakeTorque) * dt;
            continue;
        }
        // Spring and damper along the vehicle's up axis.
        k.alongUp.Set(body, k.point, up, k.groundVelocity);
        float closing = -k.alongUp.Speed(body);
        float travel = std::max(0.01f, w.spring.maxLength);
        float stiffness = std::max(0.0f, w.spring.maxForce) / travel;
        float damping = std::max(0.0f, closing > 0.0f ? w.damper.bumpForce : w.damper.reboundForce);
        damping = std::min(damping, k.alongUp.mass / dt);  // never reverses the spring's motion
        float force = stiffness * (travel - w.spring.length) + damping * closing;
        k.springImpulse = std::max(0.0f, force) * dt;
        k.alongUp.Push(body, k.springImpulse);
        const float depth = std::max(0.0f, kStopZone * travel - w.spring.length) + k.overlap;
        if (depth > 0.0f) {
            float rate =
                std::min(kStopRate * stiffness, kStopStability * k.alongUp.mass / (dt * dt));
            float push = rate * depth * dt * (closing > 0.0f ? 1.0f : kStopReturn);
            float most =
                std::max(0.0f, (kMaxBumpRecovery - k.alongUp.Speed(body)) * k.alongUp.mass);
            k.bump = std::min(push, most);
            k.alongUp.Push(body, k.bump);
        }

        // The tire's frame on the ground.
        Vector3 n = k.normal.sqrMagnitude() > 0.5f ? k.normal : up;
        k.longDir = Vector3::ProjectOnPlane(k.forward, n).normalized();
        if (k.longDir == Vector3::zero()) k.longDir = forward;
        k.latDir = Vector3::Cross(n, k.longDir).normalized();
        k.alongTire.Set(body, k.point, k.longDir, k.groundVelocity);
        k.acrossTire.Set(body, k.point, k.latDir, k.groundVelocity);
        k.massLong = k.alongTire.mass;
        k.invMassLong = k.massLong > 1e-9f ? 1.0f / k.massLong : 0.0f;
        k.rollDenom = 1.0f / (k.invMassLong + k.radius * k.radius * k.invInertia);
        float slipLong = std::fabs(k.alongTire.Speed(body) - k.omega0 * k.radius);
        float slipSide = std::fabs(k.acrossTire.Speed(body));
        const FrictionPreset& p = w.preset_;
        k.gripLong = std::max(0.0f, p.grip * w.forwardFriction.forceCoefficient *
                                        GripAt(p, w.forwardFriction, slipLong));
        k.gripSide = std::max(
            0.0f, p.grip * w.sideFriction.forceCoefficient * GripAt(p, w.sideFriction, slipSide));
        float rolling = std::max(0.0f, p.rollingResistance) * (k.springImpulse / dt) * k.radius;
        k.brake = (std::max(0.0f, brakeTorque) + rolling) * dt + k.engineBrake;
    }

    for (int iteration = 0; iteration < kIterations; ++iteration) {
        for (WheelWork& k : work) {
            if (!k.pushes) continue;
            if (!k.grounded) {
                // In the air only the brake and the differentials act on the spin.
                float base = k.Base();
                float stop = k.brake * k.invInertia;
                k.omega = std::fabs(base) <= stop ? 0.0f : base - std::copysign(stop, base);
                continue;
            }
            float normal = k.springImpulse + k.bump;
            float limitLong = k.gripLong * normal, limitSide = k.gripSide * normal;

            float u = k.alongTire.Speed(body) - k.jl * k.invMassLong;
            float jl = 0, jb = 0, omega = 0;
            // Solved relative to the spin the brake holds toward: the slip is the same.
            SolveLongitudinal(k, u - k.hold * k.radius, k.Base() - k.hold, limitLong, k.brake, jl,
                              jb, omega);
            omega += k.hold;
            k.alongTire.Push(body, jl - k.jl);
            k.jl = jl;
            k.jb = jb;
            k.omega = omega;

            float js =
                Clamp(k.js - k.acrossTire.Speed(body) * k.acrossTire.mass, -limitSide, limitSide);
            k.acrossTire.Push(body, js - k.js);
            k.js = js;

            // Together the two stay within the friction ellipse.
            if (limitLong > 0.0f && limitSide > 0.0f) {
                float e = (k.jl / limitLong) * (k.jl / limitLong) +
                          (k.js / limitSide) * (k.js / limitSide);
                if (e > 1.0f) {
                    float s = 1.0f / std::sqrt(e);
                    k.alongTire.Push(body, k.jl * s - k.jl);
                    k.acrossTire.Push(body, k.js * s - k.js);
                    k.jl *= s;
                    k.js *= s;
                    float base = k.Base();
                    if (k.omega == k.hold && k.brake > 0.0f)
                        k.jb =
                            Clamp(k.jl * k.radius - k.inertia * (base - k.hold), -k.brake, k.brake);
                    k.omega = base + (-k.jl * k.radius + k.jb) * k.invInertia;
                }
            }
        }
        // Differentials hold the spins of their sides together.
        for (AxleWork& aw : axles) {
            if (!aw.left || !aw.right) continue;
            float limit = CouplingLimit(aw.axle->differentialType, aw.axle->differentialStrength,
                                        aw.torque, dt);
            if (limit <= 0.0f) continue;
            Couple(aw.left->omega, aw.left->coupling, aw.left->inertia, aw.right->omega,
                   aw.right->coupling, aw.right->inertia, aw.coupling, limit);
        }
        AxleWork* previous = nullptr;
        for (AxleWork& aw : axles) {
            if (!(aw.left || aw.right) || aw.axle->powerCoefficient <= 0.0f) continue;
            if (previous) {
                float limit = CouplingLimit(vc.centerDifferentialType,
                                            vc.centerDifferentialStrength, totalTorque, dt);
                if (limit > 0.0f) {
                    // The mean spins of two driven axles, each held like one wheel.
                    auto mean = [](const AxleWork& x, float& inertia) {
                        float sum = 0, count = 0;
                        inertia = 0;
                        for (WheelWork* k : {x.left, x.right})
                            if (k) {
                                sum += k->omega;
                                inertia += k->inertia;
                                ++count;
                            }
                        return sum / count;
                    };
                    float ia = 0, ib = 0;
                    float ma = mean(*previous, ia), mb = mean(aw, ib);
                    float ca = 0, cb = 0;
                    Couple(ma, ca, ia, mb, cb, ib, aw.centre, limit);
                    for (WheelWork* k : {previous->left, previous->right})
                        if (k) {
                            k->coupling += ca * k->inertia / ia;
                            k->omega += ca / ia;
                        }
                    for (WheelWork* k : {aw.left, aw.right})
                        if (k) {
                            k->coupling += cb * k->inertia / ib;
                            k->omega += cb / ib;
                        }
                }
            }
            previous = &aw;
        }
    }

    // The engine holds wheels that spin free in the air to its limit: past it, they slow until
    // the engine's speed is back at the limit (engines behind equal differentials excepted).
    if (ratio != 0.0f && vc.centerDifferentialType != DifferentialType::Equal) {
        float shaft = 0.0f, weight = 0.0f, pull = 0.0f;
        bool equal = false;
        for (const AxleWork& aw : axles) {
            if (!(aw.left || aw.right) || aw.axle->powerCoefficient <= 0.0f) continue;
            equal |= aw.axle->differentialType == DifferentialType::Equal;
            const float count = aw.left && aw.right ? 2.0f : 1.0f;
            for (const WheelWork* k : {aw.left, aw.right})
                if (k) {
                    shaft += k->omega / count * aw.axle->powerCoefficient;
                    if (!k->grounded) pull += aw.axle->powerCoefficient / count;
                }
            weight += aw.axle->powerCoefficient;
        }
        const float sign = std::copysign(1.0f, ratio);
        const float over = weight > 0.0f ? sign * shaft / weight -
                                               vc.engine.maxRpm / kRadPerSecToRpm / std::fabs(ratio)
                                         : 0.0f;
        if (!equal && pull > 0.0f && over > 0.0f) {
            const float slow = over * weight / pull;
            for (const AxleWork& aw : axles) {
                if (!(aw.left || aw.right) || aw.axle->powerCoefficient <= 0.0f) continue;
                for (WheelWork* k : {aw.left, aw.right})
                    if (k && !k->grounded)
                        k->omega -= sign * std::min(slow, std::max(0.0f, sign * k->omega));
            }
        }
    }

    // ---- results ----
    for (WheelWork& k : work) {
        WheelController& w = *k.w;
        if (!k.pushes) continue;
        w.omega_ = std::isfinite(k.omega) ? k.omega : 0.0f;
        if (!k.grounded) continue;
        Vector3 impulse = k.up * (k.springImpulse + k.bump) + k.longDir * k.jl + k.latDir * k.js;
        if (!std::isfinite(impulse.sqrMagnitude())) continue;
        w.load_ = (k.springImpulse + k.bump) / dt;
        rb->AddForceAtPosition(impulse, k.point, ForceMode::Impulse);
        if (k.groundBody && !k.groundBody->isKinematic)
            k.groundBody->AddForceAtPosition(-impulse, k.point, ForceMode::Impulse);
    }
    if (vc.airDrag > 0.0f) {
        const Vector3 v = rb->velocity();
        rb->AddForce(v * (-vc.airDrag * v.magnitude() * dt), ForceMode::Impulse);
    }
    for (WheelWork& k : work)
        if (k.w->canRotate)
            k.w->spinAngle_ =
                std::fmod(k.w->spinAngle_ + k.w->omega_ * dt * Mathf::Rad2Deg, 360.0f);

    // ---- the engine follows the driven wheels ----
    float shaft = 0.0f, weight = 0.0f;
    bool equal = vc.centerDifferentialType == DifferentialType::Equal;
    float slowest = INFINITY;
    for (AxleWork& aw : axles) {
        if (!(aw.left || aw.right) || aw.axle->powerCoefficient <= 0.0f) continue;
        float speed;
        if (aw.left && aw.right) {
            speed = aw.axle->differentialType == DifferentialType::Equal
                        ? (std::fabs(aw.left->omega) < std::fabs(aw.right->omega) ? aw.left->omega
                                                                                  : aw.right->omega)
                        : (aw.left->omega + aw.right->omega) * 0.5f;
        } else {
            speed = (aw.left ? aw.left : aw.right)->omega;
        }
        shaft += speed * aw.axle->powerCoefficient;
        weight += aw.axle->powerCoefficient;
        if (std::fabs(speed) < std::fabs(slowest)) slowest = speed;
    }
    VehicleEngine& e = vc.engine;
    if (weight > 0.0f && ratio != 0.0f) {
        float speed = equal ? slowest : shaft / weight;
        // Past the limit the clutch slips: the ground turns the wheels faster than the engine,
        // which stays at its limit and brakes them with its most (above).
        e.rpm = std::clamp(std::fabs(speed * ratio) * kRadPerSecToRpm, e.idleRpm,
                           std::max(e.idleRpm, e.maxRpm));
    } else {
        // Out of gear the engine revs with the throttle alone.
        float target = e.idleRpm + (e.maxRpm - e.idleRpm) * 0.9f *
                                       (controlled ? std::max(0.0f, vertical) : 0.0f);
        e.rpm += (target - e.rpm) * std::min(1.0f, dt * 5.0f);
    }
    if (!std::isfinite(e.rpm)) e.rpm = e.idleRpm;
    rb->WakeUp();
}

static const bool vehicleStepRegistered = [] {
    Physics::AddPreStepHook([](float dt) {
        // A copy: a vehicle may be disabled by the game between steps, never inside one. Kept
        // between steps, so that a steady step allocates nothing.
        static std::vector<VehicleController*> vehicles;
        vehicles.assign(VehicleSim::Vehicles().begin(), VehicleSim::Vehicles().end());
        for (VehicleController* vc : vehicles) VehicleSim::Step(*vc, dt);
        vehicles.clear();
    });
    return true;
}();

}  // namespace engine
