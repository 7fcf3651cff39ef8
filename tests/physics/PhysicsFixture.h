#pragma once
// A fresh world per test, one physics step per frame, and builders for small bodies.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "tests/support/FixedStepTest.h"

namespace physics_testing {

class PhysicsTest : public test_support::FixedStepTest {
protected:
    static engine::GameObject* Box(const std::string& name, engine::Vector3 position,
                                   engine::Vector3 size) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(position);
        go->AddComponent<engine::BoxCollider>()->size = size;
        return go;
    }
    static engine::Rigidbody* Body(engine::GameObject* go, float mass) {
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->mass = mass;
        return rb;
    }
};

// Records the trigger hooks it receives, with the other collider's object name.
class TriggerLog : public engine::Behaviour {
public:
    std::vector<std::string> events;
    void OnTriggerEnter(engine::Collider* other) override { Add("enter", other); }
    void OnTriggerStay(engine::Collider* other) override { Add("stay", other); }
    void OnTriggerExit(engine::Collider* other) override { Add("exit", other); }

private:
    void Add(const char* what, engine::Collider* other) {
        events.push_back(std::string(what) + " " + other->gameObject()->name);
    }
};

}  // namespace physics_testing
