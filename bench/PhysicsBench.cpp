// One fixed step of five four-wheel vehicles driving on a 257 x 257 height field: the engine's
// frame with the vehicle package on Bullet, against Bullet's own ray-cast vehicle with the same
// chassis, wheels and terrain.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"

using namespace engine;

namespace {

constexpr int kRes = 257;
constexpr float kExtent = 512.0f;
constexpr float kHeightScale = 20.0f;
constexpr int kVehicles = 5;
constexpr float kMass = 1200.0f;
constexpr float kSpringForce = 30000.0f;  // at full compression
constexpr float kTravel = 0.3f;
constexpr float kRadius = 0.4f;
constexpr float kHalfTrack = 0.8f, kHalfBase = 1.4f;
constexpr float kBump = 1300.0f, kRebound = 1500.0f;
constexpr float kSpeed = 10.0f;  // both kinds hold this speed
constexpr float kSteer = 0.3f;   // of 35 degrees: circles of some 15 m

// Gentle hills, as fractions of the height scale.
std::vector<float> Heights() {
    std::vector<float> h(static_cast<size_t>(kRes) * kRes);
    for (int z = 0; z < kRes; ++z)
        for (int x = 0; x < kRes; ++x)
            h[static_cast<size_t>(z * kRes + x)] =
                0.05f + 0.02f * std::sin(x * 0.07f) * std::cos(z * 0.05f) +
                0.01f * std::sin(z * 0.13f);
    return h;
}

float GroundAt(const std::vector<float>& h, float wx, float wz) {
    float fx = (wx + kExtent / 2) / kExtent * (kRes - 1),
          fz = (wz + kExtent / 2) / kExtent * (kRes - 1);
    int x = static_cast<int>(fx), z = static_cast<int>(fz);
    return h[static_cast<size_t>(z * kRes + x)] * kHeightScale;
}

// 40 m apart: the circles they drive never meet.
float StartX(int i) {
    return -80.0f + 40.0f * static_cast<float>(i);
}

// ---------------- the engine and the vehicle package ----------------

void BuildOwnScene(bool singleRay) {
    Engine::Reset();
    Engine::SetClock(std::make_unique<VirtualClock>(0.02));
    auto data = std::make_shared<TerrainData>();
    data->name = "BenchTerrain";
    data->heightmapResolution = kRes;
    data->size = {kExtent, kHeightScale, kExtent};
    data->heights = Heights();
    GameObject* terrain = GameObject::Create("Terrain");
    terrain->transform()->SetPosition({-kExtent / 2, 0, -kExtent / 2});
    terrain->AddComponent<TerrainCollider>()->terrainData = data;

    for (int i = 0; i < kVehicles; ++i) {
        float x = StartX(i);
        GameObject* root = GameObject::Create("Vehicle");
        root->transform()->SetPosition(
            {x, GroundAt(data->heights, x, 0) + kTravel + kRadius + 0.1f, 0});
        GameObject* holder = GameObject::Create("Wheel Controllers", root->transform());
        const Vector3 places[] = {{-kHalfTrack, 0, kHalfBase},
                                  {kHalfTrack, 0, kHalfBase},
                                  {-kHalfTrack, 0, -kHalfBase},
                                  {kHalfTrack, 0, -kHalfBase}};
        std::vector<WheelController*> wheels;
        for (const Vector3& p : places) {
            GameObject* go = GameObject::Create("Wheel", holder->transform());
            go->transform()->SetLocalPosition(p);
            auto* w = go->AddComponent<WheelController>();
            w->spring.maxForce = kSpringForce;
            w->spring.maxLength = kTravel;
            w->damper.bumpForce = kBump;
            w->damper.reboundForce = kRebound;
            w->tire.radius = kRadius;
            w->singleRay = singleRay;
            w->visual = GameObject::Create("Visual", root->transform())->transform();
            wheels.push_back(w);
        }
        GameObject* body = GameObject::Create("body", root->transform());
        auto* box = body->AddComponent<BoxCollider>();
        box->size = {kHalfTrack * 2.2f, 0.8f, kHalfBase * 2.8f};
        box->center = {0, 0.4f, 0};
        root->AddComponent<Rigidbody>()->mass = kMass;
        auto* vc = root->AddComponent<VehicleController>();
        Axle front, rear;
        front.leftWheel = wheels[0];
        front.rightWheel = wheels[1];
        front.powerCoefficient = 0;
        front.steerCoefficient = 1;
        rear.leftWheel = wheels[2];
        rear.rightWheel = wheels[3];
        vc->axles = {front, rear};
        vc->speedLimiter = kSpeed;
        vc->input.vertical = 1;
        vc->input.steering = kSteer;
    }
    Engine::Steps(150);  // settled and under way
}

void OwnStep(benchmark::State& state, bool singleRay) {
    BuildOwnScene(singleRay);
    for (auto _ : state) Engine::Step();
    Engine::Reset();
    Engine::SetClock(std::make_unique<VirtualClock>());
}

void BM_VehiclePackageStep(benchmark::State& state) {
    OwnStep(state, true);
}
void BM_VehiclePackageStepThreeRays(benchmark::State& state) {
    OwnStep(state, false);
}

// ---------------- Bullet's ray-cast vehicle ----------------

struct BulletScene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<float> heights;
    std::unique_ptr<btHeightfieldTerrainShape> terrainShape;
    std::unique_ptr<btRigidBody> terrain;  // Bullet's vehicle stands only on rigid bodies
    btBoxShape box{btVector3(kHalfTrack * 1.1f, 0.4f, kHalfBase * 1.4f)};
    std::vector<std::unique_ptr<btCompoundShape>> chassisShapes;
    std::vector<std::unique_ptr<btRigidBody>> chassis;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    btRaycastVehicle::btVehicleTuning tuning;

    BulletScene() {
        world.setGravity(btVector3(0, -9.81f, 0));
        std::vector<float> h = Heights();
        heights.resize(h.size());
        float lo = INFINITY, hi = -INFINITY;
        for (size_t i = 0; i < h.size(); ++i) {
            heights[i] = h[i] * kHeightScale;
            lo = std::min(lo, heights[i]);
            hi = std::max(hi, heights[i]);
        }
        terrainShape = std::make_unique<btHeightfieldTerrainShape>(kRes, kRes, heights.data(), lo,
                                                                   hi, 1, false);
        terrainShape->setLocalScaling(btVector3(kExtent / (kRes - 1), 1, kExtent / (kRes - 1)));
        terrainShape->buildAccelerator();
        btRigidBody::btRigidBodyConstructionInfo ground(0.0f, nullptr, terrainShape.get());
        terrain = std::make_unique<btRigidBody>(ground);
        terrain->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(0, (lo + hi) / 2, 0)));
        world.addRigidBody(terrain.get());

        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        float stiffness =
            kSpringForce / kTravel;  // N/m; Bullet's tuning is per kilogram of chassis
        tuning.m_suspensionStiffness = stiffness / kMass;
        tuning.m_suspensionCompression = kBump / kMass;
        tuning.m_suspensionDamping = kRebound / kMass;
        tuning.m_maxSuspensionTravelCm = kTravel * 100;
        tuning.m_maxSuspensionForce = kSpringForce * 2;
        tuning.m_frictionSlip = 1.0f;
        for (int i = 0; i < kVehicles; ++i) {
            auto shape = std::make_unique<btCompoundShape>();
            shape->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.4f, 0)),
                                 &box);
            btVector3 inertia;
            shape->calculateLocalInertia(kMass, inertia);
            float x = StartX(i);
            btTransform start(btQuaternion::getIdentity(),
                              btVector3(x, GroundAt(h, x, 0) + kTravel + kRadius + 0.1f, 0));
            btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, shape.get(), inertia);
            auto body = std::make_unique<btRigidBody>(info);
            body->setWorldTransform(start);
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), raycaster.get());
            vehicle->setCoordinateSystem(0, 1, 2);
            const btVector3 places[] = {{-kHalfTrack, 0, kHalfBase},
                                        {kHalfTrack, 0, kHalfBase},
                                        {-kHalfTrack, 0, -kHalfBase},
                                        {kHalfTrack, 0, -kHalfBase}};
            for (int w = 0; w < 4; ++w)
                vehicle->addWheel(places[w], btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel,
                                  kRadius, tuning, w < 2);
            world.addAction(vehicle.get());
            chassisShapes.push_back(std::move(shape));
            chassis.push_back(std::move(body));
            vehicles.push_back(std::move(vehicle));
        }
    }
    ~BulletScene() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& b : chassis) world.removeRigidBody(b.get());
        world.removeRigidBody(terrain.get());
    }

    void Step() {
        for (auto& v : vehicles) {
            float speed = v->getCurrentSpeedKmHour() / 3.6f;
            float force = speed < kSpeed ? 4000.0f : 0.0f;
            v->applyEngineForce(force, 2);
            v->applyEngineForce(force, 3);
            v->setSteeringValue(kSteer * 35.0f * SIMD_RADS_PER_DEG, 0);
            v->setSteeringValue(kSteer * 35.0f * SIMD_RADS_PER_DEG, 1);
        }
        world.stepSimulation(0.02f, 0);
    }
};

void BM_BulletRaycastVehicleStep(benchmark::State& state) {
    BulletScene scene;
    for (int i = 0; i < 150; ++i) scene.Step();
    for (auto _ : state) scene.Step();
}

}  // namespace

BENCHMARK(BM_BulletRaycastVehicleStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VehiclePackageStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VehiclePackageStepThreeRays)->Unit(benchmark::kMicrosecond);
