/*
 * Drives plain Bullet ray-cast vehicles over a height field, to be timed against the engine's
 * frames. A constructor builds the ground and the ray caster, Add then puts each vehicle on it,
 * and Step sets the wheels' forces and steering before advancing the world once. The speed and
 * contact figures read the state left by the latest step. Bullet keeps bare pointers to shapes,
 * bodies and vehicles, so the class owns them all and takes them out of the world before they are
 * freed.
 */
#include "bench/BareBulletWorld.h"

#include <algorithm>
#include <cmath>

#include "bench/BenchTerrain.h"

using namespace bench_terrain;

namespace {
// Engine force of each driven wheel per kilogram of chassis: 4000 N for a 2000 kg pickup, and
// a light vehicle is not flipped by it.
constexpr float kPush = 2.0f;
}  // namespace

BareBulletWorld::BareBulletWorld() {
    std::vector<float> h = Heights();
    // Heights gives fractions, while SetGround wants metres: 0.05 becomes 1 m.
    for (float& v : h) v *= kHeightScale;
    SetGround(h, kRes, kExtent, kExtent, btVector3(-kExtent / 2, 0, -kExtent / 2));
}

BareBulletWorld::BareBulletWorld(const std::vector<float>& heights, int res, float extentX,
                                 float extentZ, btVector3 corner) {
    SetGround(heights, res, extentX, extentZ, corner);
}

void BareBulletWorld::SetGround(const std::vector<float>& heights, int res, float extentX,
                                float extentZ, btVector3 corner) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    // Bullet's height field reads the samples through a pointer and does not copy them, so they
    // live in a member that must not be resized or changed while the shape exists.
    heights_ = heights;
    // The range serves twice: as the shape's bounds and to undo Bullet's centring. With heights
    // from 0 to 2 m the body is raised by 1 m, which puts a sample of height h at corner.y + h.
    float lo = INFINITY, hi = -INFINITY;
    for (float h : heights_) {
        lo = std::min(lo, h);
        hi = std::max(hi, h);
    }
    terrainShape_ =
        std::make_unique<btHeightfieldTerrainShape>(res, res, heights_.data(), lo, hi, 1, false);
    // A row of res samples has res - 1 gaps, so 257 samples over 512 m stand 2 m apart; res has to
    // be at least 2. The heights are in metres already and keep a scale of 1.
    terrainShape_->setLocalScaling(btVector3(extentX / (res - 1), 1, extentZ / (res - 1)));
    terrainShape_->buildAccelerator();
    btRigidBody::btRigidBodyConstructionInfo ground(0.0f, nullptr, terrainShape_.get());
    terrain_ = std::make_unique<btRigidBody>(ground);
    // Bullet centres the field on its object.
    terrain_->setWorldTransform(btTransform(
        btQuaternion::getIdentity(), corner + btVector3(extentX / 2, (lo + hi) / 2, extentZ / 2)));
    world_.addRigidBody(terrain_.get());
    raycaster_ = std::make_unique<btDefaultVehicleRaycaster>(&world_);
}

BareBulletWorld::~BareBulletWorld() {
    // The members declared after world_ are destroyed before it, and its destructor still visits
    // the bodies it holds. Removing them here keeps it from touching freed ones.
    for (auto& v : vehicles_) world_.removeAction(v.get());
    for (auto& b : chassis_) world_.removeRigidBody(b.get());
    world_.removeRigidBody(terrain_.get());
}

void BareBulletWorld::Add(const BareVehicle& v) {
    auto box = std::make_unique<btBoxShape>(v.halfExtents);
    // The compound shape lifts the box by half its height, so that the body's origin, which is its
    // centre of mass, lies at the box's base: a half height of 0.4 spans 0 to 0.8 m.
    auto shape = std::make_unique<btCompoundShape>();
    shape->addChildShape(
        btTransform(btQuaternion::getIdentity(), btVector3(0, v.halfExtents.y(), 0)), box.get());
    btVector3 inertia;
    shape->calculateLocalInertia(v.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(v.mass, nullptr, shape.get(), inertia);
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), v.start));
    // Engine force does not wake a sleeping body, so a vehicle that came to rest could otherwise
    // stay there, and sleeping ones would make the baseline's steps cheaper.
    body->setActivationState(DISABLE_DEACTIVATION);
    world_.addRigidBody(body.get());

    // Bullet's tuning is per kilogram of chassis, and each wheel has its own.
    const auto tuningOf = [&](const BareWheel& w) {
        btRaycastVehicle::btVehicleTuning t;
        // Bullet multiplies by the chassis mass again. With the defaults, 30000 / 0.3 / 1200 is
        // about 83.3, and 83.3 * 0.3 * 1200 gives back 30000 N at full compression.
        t.m_suspensionStiffness = w.springForce / w.travel / v.mass;
        t.m_suspensionCompression = w.bump / v.mass;
        t.m_suspensionDamping = w.rebound / v.mass;
        t.m_maxSuspensionTravelCm = w.travel * 100;
        // The cap covers spring and damper together, so it is set above the spring's own greatest
        // force.
        t.m_maxSuspensionForce = w.springForce * 2;
        t.m_frictionSlip = 1.0f;
        return t;
    };
    auto vehicle = std::make_unique<btRaycastVehicle>(
        v.wheels.empty() ? btRaycastVehicle::btVehicleTuning() : tuningOf(v.wheels.front()),
        body.get(), raycaster_.get());
    // Right is x, up is y and forward is z, which the wheel directions below and the forward speed
    // rely on.
    vehicle->setCoordinateSystem(0, 1, 2);
    for (const BareWheel& w : v.wheels) {
        const btRaycastVehicle::btVehicleTuning tuning = tuningOf(w);
        vehicle->addWheel(w.place, btVector3(0, -1, 0), btVector3(-1, 0, 0), w.travel, w.radius,
                          tuning, w.front);
    }
    world_.addAction(vehicle.get());
    boxes_.push_back(std::move(box));
    shapes_.push_back(std::move(shape));
    chassis_.push_back(std::move(body));
    vehicles_.push_back(std::move(vehicle));
}

void BareBulletWorld::Step(float speed, float steer) {
    for (auto& v : vehicles_) {
        // The inverse mass turns the push per kilogram into newtons: 2 * 1200 = 2400 N on each
        // driven wheel.
        const float push = kPush / v->getRigidBody()->getInvMass();
        // A wheel keeps its engine force from step to step, so zero has to be set explicitly once
        // the speed is reached.
        const float force = v->getCurrentSpeedKmHour() / 3.6f < speed ? push : 0.0f;
        for (int i = 0; i < v->getNumWheels(); ++i) {
            if (v->getWheelInfo(i).m_bIsFrontWheel)
                v->setSteeringValue(steer * 35.0f * SIMD_RADS_PER_DEG, i);
            else
                v->applyEngineForce(force, i);
        }
    }
    // With 0 substeps Bullet advances by exactly the given time in one step. Its default would cut
    // time into steps of 1/60 s and carry the rest over, making the calls uneven.
    world_.stepSimulation(0.02f, 0);
}

float BareBulletWorld::meanSpeed() const {
    float sum = 0;
    for (const auto& v : vehicles_) sum += v->getCurrentSpeedKmHour() / 3.6f;
    return vehicles_.empty() ? 0.0f : sum / static_cast<float>(vehicles_.size());
}

float BareBulletWorld::minSpeed() const {
    float least = INFINITY;
    for (const auto& v : vehicles_) least = std::min(least, v->getCurrentSpeedKmHour() / 3.6f);
    // Without vehicles this is infinity, while the mean and the grounded share give 0.
    return least;
}

float BareBulletWorld::groundedShare() const {
    int wheels = 0, grounded = 0;
    for (const auto& v : vehicles_)
        for (int i = 0; i < v->getNumWheels(); ++i) {
            ++wheels;
            grounded += v->getWheelInfo(i).m_raycastInfo.m_isInContact;
        }
    return wheels ? static_cast<float>(grounded) / static_cast<float>(wheels) : 0.0f;
}
