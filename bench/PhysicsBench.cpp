// One fixed step of five four-wheel vehicles driving on a 257 x 257 height field: the engine's
// frame with the vehicle package on Bullet, against Bullet's own ray-cast vehicle with the same
// chassis, wheels and terrain.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/BareBulletWorld.h"
#include "bench/BenchTerrain.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"

using namespace engine;
using namespace bench_terrain;

namespace {

constexpr int kVehicles = 5;
constexpr float kMass = 1200.0f;
constexpr float kSpringForce = 30000.0f;  // at full compression
constexpr float kTravel = 0.3f;
constexpr float kRadius = 0.4f;
constexpr float kHalfTrack = 0.8f, kHalfBase = 1.4f;
constexpr float kBump = 1300.0f, kRebound = 1500.0f;
constexpr float kSpeed = 10.0f;  // both kinds hold this speed
constexpr float kSteer = 0.3f;   // of 35 degrees: circles of some 15 m

// 40 m apart: the circles they drive never meet.
float StartX(int i) {
    // Gives x = -80, -40, 0, 40 and 80 for i = 0 to 4, a row centred on x = 0; both kinds of
    // vehicle start from these places.
    return -80.0f + 40.0f * static_cast<float>(i);
}

// ---------------- the engine and the vehicle package ----------------

void BuildOwnScene(bool singleRay) {
    // Reset comes first, so that the clock, the terrain and the vehicles are all set up on an
    // emptied engine.
    Engine::Reset();
    Engine::SetClock(std::make_unique<VirtualClock>(0.02));
    const std::shared_ptr<TerrainData> data = CreateTerrain();

    for (int i = 0; i < kVehicles; ++i) {
        float x = StartX(i);
        GameObject* root = GameObject::Create("Vehicle");
        // The root starts 0.3 + 0.4 + 0.1 = 0.8 m above the ground, so a wheel hanging at full
        // travel has 0.1 m to fall. The ground is sampled at the vehicle's centre only; under the
        // wheels it may be higher or lower.
        root->transform()->SetPosition(
            {x, GroundAt(data->heights, x, 0) + kTravel + kRadius + 0.1f, 0});
        GameObject* holder = GameObject::Create("Wheel Controllers", root->transform());
        // The order is front left, front right, rear left, rear right. The axles below pick the
        // wheels by these indices, so the two must change together.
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
        // Full size, 1.76 x 0.8 x 3.92 m. The Bullet chassis below takes half extents, 0.88 x 0.4
        // x 1.96, so a change here needs half of it there.
        box->size = {kHalfTrack * 2.2f, 0.8f, kHalfBase * 2.8f};
        box->center = {0, 0.4f, 0};
        root->AddComponent<Rigidbody>()->mass = kMass;
        auto* vc = root->AddComponent<VehicleController>();
        Axle front, rear;
        front.leftWheel = wheels[0];
        front.rightWheel = wheels[1];
        // The front axle steers and gets no power.
        front.powerCoefficient = 0;
        front.steerCoefficient = 1;
        rear.leftWheel = wheels[2];
        rear.rightWheel = wheels[3];
        // The axles go in by value, so they must be filled in before this line.
        vc->axles = {front, rear};
        vc->speedLimiter = kSpeed;
        // Full throttle throughout; the limiter set above is what keeps the speed at kSpeed.
        vc->input.vertical = 1;
        vc->input.steering = kSteer;
    }
    // 150 steps of 0.02 s make 3 s of driving, outside the timed loop.
    Engine::Steps(150);  // settled and under way
}

// Only Engine::Step is timed. The engine is global to the process, so the scene and the 0.02 s
// clock are replaced afterwards, or the next benchmark would start with them.
void OwnStep(benchmark::State& state, bool singleRay) {
    BuildOwnScene(singleRay);
    for (auto _ : state) Engine::Step();
    Engine::Reset();
    Engine::SetClock(std::make_unique<VirtualClock>());
}

void BM_VehiclePackageStep(benchmark::State& state) {
    // One ray per wheel, as Bullet's ray-cast vehicle casts, which makes this the closer
    // comparison of the two.
    OwnStep(state, true);
}
void BM_VehiclePackageStepThreeRays(benchmark::State& state) {
    OwnStep(state, false);
}

// ---------------- Bullet's ray-cast vehicle ----------------

void BM_BulletRaycastVehicleStep(benchmark::State& state) {
    BareBulletWorld world;
    const std::vector<float> h = Heights();
    for (int i = 0; i < kVehicles; ++i) {
        BareVehicle v;
        v.mass = kMass;
        const float x = StartX(i);
        // The same 0.8 m above the ground as the engine's vehicles.
        v.start = btVector3(x, GroundAt(h, x, 0) + kTravel + kRadius + 0.1f, 0);
        v.halfExtents = btVector3(kHalfTrack * 1.1f, 0.4f, kHalfBase * 1.4f);
        const btVector3 places[] = {{-kHalfTrack, 0, kHalfBase},
                                    {kHalfTrack, 0, kHalfBase},
                                    {-kHalfTrack, 0, -kHalfBase},
                                    {kHalfTrack, 0, -kHalfBase}};
        // The last field is true for wheels 0 and 1, the front pair.
        for (int w = 0; w < 4; ++w)
            v.wheels.push_back({places[w], kRadius, kTravel, kSpringForce, kBump, kRebound, w < 2});
        world.Add(v);
    }
    // The same 150 steps of warm-up as the engine's scene gets, so both are timed while already
    // driving.
    for (int i = 0; i < 150; ++i) world.Step(kSpeed, kSteer);
    for (auto _ : state) world.Step(kSpeed, kSteer);
}

}  // namespace

BENCHMARK(BM_BulletRaycastVehicleStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VehiclePackageStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VehiclePackageStepThreeRays)->Unit(benchmark::kMicrosecond);
