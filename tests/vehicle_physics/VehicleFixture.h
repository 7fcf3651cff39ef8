#pragma once
// A fresh world per test with one physics step per frame, a flat terrain and a small four-wheel
// vehicle built the way models are: a body with a collider, wheel controllers at the top of
// their travel, visuals beside them.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"
#include "tests/support/FixedStepTest.h"

namespace vehicle_testing {

struct TestVehicle {
    engine::GameObject* root = nullptr;
    engine::VehicleController* vc = nullptr;
    engine::Rigidbody* rb = nullptr;
    std::vector<engine::WheelController*> wheels;  // FL, FR, RL, RR
    std::vector<engine::Transform*> visuals;
};

struct VehicleSetup {
    float mass = 1200.0f;
    float springForce = 30000.0f;
    float travel = 0.3f;
    float radius = 0.4f;
    float halfTrack = 0.8f;
    float halfBase = 1.4f;
    bool withBody = true;  // a rigid body and its collider
    std::string name = "Truck";
};

class VehicleTest : public test_support::FixedStepTest {
protected:
    // Wheels are attached at the root's height; the body box sits on top of them.
    static TestVehicle Vehicle(engine::Vector3 position, const VehicleSetup& setup = {}) {
        using namespace engine;
        TestVehicle v;
        v.root = GameObject::Create(setup.name);
        v.root->transform()->SetPosition(position);
        const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
        const Vector3 places[] = {{-setup.halfTrack, 0, setup.halfBase},
                                  {setup.halfTrack, 0, setup.halfBase},
                                  {-setup.halfTrack, 0, -setup.halfBase},
                                  {setup.halfTrack, 0, -setup.halfBase}};
        GameObject* holder = GameObject::Create("Wheel Controllers", v.root->transform());
        for (int i = 0; i < 4; ++i) {
            GameObject* go = GameObject::Create(names[i], holder->transform());
            go->transform()->SetLocalPosition(places[i]);
            auto* w = go->AddComponent<WheelController>();
            w->spring.maxForce = setup.springForce;
            w->spring.maxLength = setup.travel;
            w->spring.length = setup.travel;
            w->tire.radius = setup.radius;
            GameObject* visual =
                GameObject::Create(std::string(names[i]) + "Visual", v.root->transform());
            w->visual = visual->transform();
            v.wheels.push_back(w);
            v.visuals.push_back(visual->transform());
        }
        if (setup.withBody) {
            GameObject* body = GameObject::Create("body", v.root->transform());
            auto* box = body->AddComponent<BoxCollider>();
            box->size = {setup.halfTrack * 2.2f, 0.8f, setup.halfBase * 2.8f};
            box->center = {0, 0.4f, 0};
            v.rb = v.root->AddComponent<Rigidbody>();
            v.rb->mass = setup.mass;
        }
        v.vc = v.root->AddComponent<VehicleController>();
        Axle front, rear;
        front.leftWheel = v.wheels[0];
        front.rightWheel = v.wheels[1];
        front.powerCoefficient = 0;
        front.steerCoefficient = 1;
        rear.leftWheel = v.wheels[2];
        rear.rightWheel = v.wheels[3];
        rear.handbrakeCoefficient = 1;
        v.vc->axles = {front, rear};
        return v;
    }

    // The resting height of the root above flat ground at 0: spring length plus radius.
    static float RestHeight(const VehicleSetup& setup) {
        float compression = setup.mass * 9.81f / 4.0f / (setup.springForce / setup.travel);
        return setup.travel - compression + setup.radius;
    }

    static bool Finite(engine::Vector3 v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }
};

}  // namespace vehicle_testing
