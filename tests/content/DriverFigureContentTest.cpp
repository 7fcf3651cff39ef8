// The driver figures of the shipped models, on their own scenes' ground: the Quad's rider sits
// still as kinematic bodies without working colliders and the trucks' drivers have no ragdoll
// parts, so that a model drives exactly as it does without its figure; each reaches for its
// grips and pedals; against a wall at speed the Quad throws its rider for 90 frames and sits it
// back, the Pickup never does.

#include <string>
#include <vector>

#include "platform/engine/Animator.h"
#include "platform/physics.h"
#include "tests/content/ContentFixture.h"
#include "vehicle/DriverAnimation.h"

namespace content_testing {
namespace {

using engine::Engine;
using engine::Vector3;

struct Figure {
    const char* model;
    bool ragdoll;
};
const Figure kFigures[] = {{"Quad", true}, {"Pickup", false}, {"Suv", false}};

class DriverFigureContentTest : public ContentTest {
protected:
    static DriverAnimation* Driver(GameObject* vehicle) {
        auto* driver = vehicle ? vehicle->GetComponent<DriverAnimation>() : nullptr;
        EXPECT_NE(driver, nullptr);
        return driver;
    }
    // Every ragdoll body physical and every collider working, or none; `parts` says whether
    // the figure has a ragdoll's bodies and colliders at all.
    static void ExpectRagdoll(const DriverAnimation& d, bool on, bool parts = true) {
        const auto bodies = d.driver->GetComponentsInChildren<engine::Rigidbody>(true);
        const auto colliders = d.driver->GetComponentsInChildren<engine::Collider>(true);
        EXPECT_EQ(bodies.size(), parts ? 2u : 0u);
        EXPECT_EQ(colliders.size(), parts ? 3u : 0u);
        for (auto* body : bodies) EXPECT_EQ(body->isKinematic, !on) << body->gameObject()->name;
        for (auto* collider : colliders)
            EXPECT_EQ(collider->enabled(), on) << collider->gameObject()->name;
    }
    // Where the model is after two seconds of full throttle from its scene's ground.
    static Vector3 DriveOff(const std::string& model, bool withFigure) {
        Engine::Reset();
        GameObject* vehicle = Vehicle(model, 60);
        if (!vehicle) return {};
        if (!withFigure) {
            engine::Destroy(vehicle->transform()->Find("Driver")->gameObject());
            engine::Destroy(vehicle->GetComponent<DriverAnimation>());
        }
        vehicle->GetComponent<engine::VehicleController>()->input.vertical = 1.0f;
        for (int i = 0; i < 120; ++i) Engine::Step();
        return vehicle->transform()->position();
    }
};

TEST_F(DriverFigureContentTest, FiguresSitStillAsKinematicBodiesAndReachForTheirGrips) {
    for (const auto& [model, ragdoll] : kFigures) {
        SCOPED_TRACE(model);
        GameObject* vehicle = Vehicle(model);
        DriverAnimation* d = Driver(vehicle);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->animator.Get(), nullptr);
        EXPECT_EQ(d->animator->GetCurrentState(), "Drive");
        EXPECT_TRUE(d->ikActive);
        ExpectRagdoll(*d, false, ragdoll);
        for (auto [point, goal] : {std::pair{d->IKPoints.leftHand, engine::AvatarIKGoal::LeftHand},
                                   {d->IKPoints.rightHand, engine::AvatarIKGoal::RightHand},
                                   {d->IKPoints.leftFoot, engine::AvatarIKGoal::LeftFoot},
                                   {d->IKPoints.rightFoot, engine::AvatarIKGoal::RightFoot}}) {
            ASSERT_NE(point.Get(), nullptr);
            EXPECT_EQ(d->animator->GetIKGoal(goal).position, point->position());
            EXPECT_EQ(d->animator->GetIKGoal(goal).positionWeight, 1.0f);
        }
        Engine::Reset();
    }
}

TEST_F(DriverFigureContentTest, AFigureLeavesItsModelsDrivingAsItWas) {
    for (const auto& [model, ragdoll] : kFigures) {
        SCOPED_TRACE(model);
        const Vector3 with = DriveOff(model, true), without = DriveOff(model, false);
        EXPECT_GT(with.z, 2.0f);
        EXPECT_NEAR(with.x, without.x, 1e-4f);
        EXPECT_NEAR(with.y, without.y, 1e-4f);
        EXPECT_NEAR(with.z, without.z, 1e-4f);
    }
}

TEST_F(DriverFigureContentTest, OnlyTheQuadThrowsItsRiderAgainstAWall) {
    for (auto [model, thrown] : {std::pair{"Quad", true}, {"Pickup", false}}) {
        SCOPED_TRACE(model);
        Engine::Reset();
        GameObject* vehicle = Vehicle(model, 60);
        DriverAnimation* d = Driver(vehicle);
        ASSERT_NE(d, nullptr);
        const Vector3 seat = d->driver->localPosition();
        // A wall 9 m ahead of its middle, and the vehicle arriving at 20 m/s.
        GameObject* wall = GameObject::Create("Wall");
        wall->transform()->SetPosition(vehicle->transform()->position() + Vector3{0, 1, 9});
        wall->AddComponent<engine::BoxCollider>()->size = {20, 4, 1};
        auto* body = vehicle->GetComponent<engine::Rigidbody>();
        body->SetVelocity({0, 0, 20});
        int frames = 0;
        while (!d->crashed && frames < 60) {
            Engine::Step();
            ++frames;
        }
        EXPECT_LT(body->velocity().magnitude(), 5.0f) << "it hit the wall";
        EXPECT_EQ(d->crashed, thrown);
        if (!thrown) {
            ExpectRagdoll(*d, false, false);
            continue;
        }
        ExpectRagdoll(*d, true);
        EXPECT_FALSE(d->animator->enabled());
        for (int i = 0; i < 89; ++i) Engine::Step();
        EXPECT_TRUE(d->crashed);
        Engine::Step();
        EXPECT_FALSE(d->crashed);
        ExpectRagdoll(*d, false);
        EXPECT_TRUE(d->animator->enabled());
        EXPECT_EQ(d->driver->localPosition(), seat);
    }
}

}  // namespace
}  // namespace content_testing
