// The driver figure on a vehicle made in code: a violent loss of speed in one frame throws an
// ATV's rider (and only an ATV's) as a ragdoll for 90 frames, then the rider is back in the
// captured pose; the IK pass pins hands and feet to their points while the animator runs; a
// vehicle without a suspension or a figure without an animator is handled as no ATV and no IK.

#include <string>
#include <utility>

#include "platform/engine.h"
#include "platform/engine/Animator.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/MemoryStore.h"
#include "vehicle/DriverAnimation.h"
#include "vehicle/Suspension.h"

namespace {

using engine::Animator;
using engine::AvatarIKGoal;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// The defaults describe a vehicle whose rider can be thrown, and a case switches off one part of
// it. `atv` has no effect without `suspension`, because the flag is stored on the Suspension
// component.
struct Options {
    bool suspension = true;
    bool atv = true;
    bool animator = true;
};

class DriverAnimationTest : public testing_support::EngineTest {
protected:
    // A vehicle floating where it is put, with a figure on its seat: a torso body with a box and
    // a head, both colliders, and the grips.
    void Make(Options o) {
        // A test may call this more than once, and without an animator in the options the pointer
        // would still hold the one of the previous vehicle.
        animator = nullptr;
        vehicle = GameObject::Create("Vehicle");
        // Kept inactive until everything is wired, so that DriverAnimation does not start with its
        // controller, figure and grips still unset.
        vehicle->SetActive(false);
        if (o.suspension) vehicle->AddComponent<Suspension>()->isATV = o.atv;
        body = vehicle->AddComponent<engine::Rigidbody>();
        // Without gravity and with the controller not simulating, the vehicle's speed is the one
        // that Drive sets.
        body->useGravity = false;
        auto* vc = vehicle->AddComponent<engine::VehicleController>();
        vc->simulate = false;
        vc->axles.resize(2);

        GameObject* figure = GameObject::Create("Driver", vehicle->transform());
        figure->transform()->SetLocalPosition(kSeat);
        if (o.animator) animator = figure->AddComponent<Animator>();
        torso = GameObject::Create("Torso", figure->transform())->transform();
        torso->SetLocalPosition(kTorso);
        // The seated state is a kinematic torso with both colliders off, the opposite of what
        // Ragdoll() asks for.
        torso->gameObject()->AddComponent<engine::Rigidbody>()->isKinematic = true;
        torso->gameObject()->AddComponent<engine::BoxCollider>()->SetEnabled(false);
        GameObject* head = GameObject::Create("Head", torso);
        head->transform()->SetLocalPosition({0, 0.4f, 0});
        head->AddComponent<engine::SphereCollider>()->SetEnabled(false);

        leftGrip = GameObject::Create("LeftGrip", vehicle->transform())->transform();
        leftGrip->SetLocalPosition({-0.3f, 1.2f, 0.3f});
        rightGrip = GameObject::Create("RightGrip", vehicle->transform())->transform();
        rightGrip->SetLocalPosition({0.3f, 1.2f, 0.3f});

        driver = vehicle->AddComponent<DriverAnimation>();
        driver->vc = vc;
        driver->driver = figure->transform();
        driver->ikActive = true;
        driver->IKPoints.leftHand = leftGrip;
        driver->IKPoints.rightHand = rightGrip;
        vehicle->SetActive(true);
    }
    // One frame at `speed` m/s forwards.
    void Drive(float speed, int frames = 1) {
        // The velocity is set once, before the first frame, so a change of speed falls into that
        // one frame and any further frames only hold it.
        body->SetVelocity({0, 0, speed});
        for (int i = 0; i < frames; ++i) engine::Engine::Step();
    }
    // True only when the torso is dynamic and both colliders are on. A figure switched halfway
    // counts as no ragdoll, so a false result alone does not prove that all three are back in the
    // seated state.
    bool Ragdoll() const {
        return !torso->GetComponent<engine::Rigidbody>()->isKinematic &&
               torso->GetComponent<engine::BoxCollider>()->enabled() &&
               torso->Find("Head")->GetComponent<engine::SphereCollider>()->enabled();
    }

    static constexpr Vector3 kSeat{0, 0.95f, -0.25f};
    static constexpr Vector3 kTorso{0, 0.45f, 0};
    GameObject* vehicle = nullptr;
    engine::Rigidbody* body = nullptr;
    Animator* animator = nullptr;
    Transform* torso = nullptr;
    Transform* leftGrip = nullptr;
    Transform* rightGrip = nullptr;
    DriverAnimation* driver = nullptr;
    // As a member it is made before SetUp and destroyed after TearDown, so the store in memory is
    // in use for the whole test.
    test_support::MemoryStore store_;
};

TEST_F(DriverAnimationTest, OnlyAViolentLossOfSpeedOnAnAtvThrowsTheRider) {
    struct Case {
        const char* name;
        Options options;
        float from, to;
        bool thrown;
    };
    // The limit is exclusive: losing 19 (20 to 1) throws an ATV's rider, losing exactly 18 does
    // not, and gaining 19 does not either. The truck keeps its driver even when it loses 40.
    const Case cases[] = {
        {"atv 20 to 1", {}, 20, 1, true},
        {"atv 18 to 0, exactly the threshold", {}, 18, 0, false},
        {"atv speeding up", {}, 1, 20, false},
        {"truck 20 to 1", {.atv = false}, 20, 1, false},
        {"truck 40 to 0", {.atv = false}, 40, 0, false},
        {"no suspension", {.suspension = false}, 20, 1, false},
        {"atv without animator", {.animator = false}, 20, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh engine within one test. Tearing down first keeps the calls
        // paired with the SetUp before the test body and the TearDown after it.
        TearDown();
        SetUp();
        Make(c.options);
        // Getting from rest to the starting speed is a gain, so it must not throw the rider, and
        // the further frames leave a steady speed to drop from.
        Drive(c.from, 3);
        EXPECT_FALSE(driver->crashed);
        EXPECT_FALSE(Ragdoll());
        Drive(c.to);
        EXPECT_EQ(driver->crashed, c.thrown);
        EXPECT_EQ(Ragdoll(), c.thrown);
        if (animator) {
            EXPECT_EQ(animator->enabled(), !c.thrown);
        }
    }
}

TEST_F(DriverAnimationTest, RiderLiesNinetyFramesThenSitsInTheCapturedPose) {
    Make({});
    Drive(20);
    Drive(1);
    ASSERT_TRUE(driver->crashed);
    // The ragdoll falls; the figure's root is moved away too.
    driver->driver->SetLocalPosition({2, 0, 0});
    // The grip is raised from 1.2 to 1.5 after this reading, so an IK pass running during the
    // ragdoll would show up as a changed goal.
    const Vector3 handBefore = animator->GetIKGoal(AvatarIKGoal::LeftHand).position;
    leftGrip->SetLocalPosition({-0.3f, 1.5f, 0.3f});
    // The frame of the throw does not count: after 89 more the rider still lies, and the 90th, run
    // further down, seats him.
    Drive(1, 89);
    EXPECT_TRUE(driver->crashed);
    EXPECT_TRUE(Ragdoll());
    EXPECT_EQ(animator->GetIKGoal(AvatarIKGoal::LeftHand).position, handBefore);
    // The torso has really left its pose, so finding it at kTorso again later proves that the pose
    // was restored.
    EXPECT_NE(torso->localPosition(), kTorso);

    Drive(1);
    EXPECT_FALSE(driver->crashed);
    EXPECT_FALSE(Ragdoll());
    EXPECT_TRUE(animator->enabled());
    EXPECT_EQ(driver->driver->localPosition(), kSeat);
    EXPECT_EQ(torso->localPosition(), kTorso);
    // IK resumes in the very frame that ends the ragdoll and already uses the raised grip.
    EXPECT_EQ(animator->GetIKGoal(AvatarIKGoal::LeftHand).position, leftGrip->position());
}

TEST_F(DriverAnimationTest, AnotherViolentDropDuringTheRagdollStartsTheCountAgain) {
    Make({});
    Drive(20);
    Drive(1);
    Drive(1, 50);
    Drive(25);
    Drive(0);
    // Without a new start the first count would stand at 52 here (50 + 1 + 1) and run out after 38
    // of these frames.
    Drive(0, 89);
    EXPECT_TRUE(driver->crashed);
    Drive(0);
    EXPECT_FALSE(driver->crashed);
}

TEST_F(DriverAnimationTest, IkPinsHandsToTheirPointsOnlyWhileActive) {
    Make({});
    engine::Engine::Step();
    for (AvatarIKGoal goal : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand,
                              AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
        EXPECT_EQ(animator->GetIKGoal(goal).positionWeight, 1.0f);
        EXPECT_EQ(animator->GetIKGoal(goal).rotationWeight, 1.0f);
    }
    EXPECT_EQ(animator->GetIKGoal(AvatarIKGoal::LeftHand).position, leftGrip->position());
    EXPECT_EQ(animator->GetIKGoal(AvatarIKGoal::RightHand).position, rightGrip->position());
    // The feet have no points: only their weights are set.
    EXPECT_EQ(animator->GetIKGoal(AvatarIKGoal::LeftFoot).position, Vector3{});

    driver->ikActive = false;
    // The grip moves while IK is off, so a goal that was still being written would follow it; the
    // check below expects the two to differ.
    rightGrip->SetLocalPosition({0.5f, 1.0f, 0.3f});
    engine::Engine::Step();
    EXPECT_EQ(animator->GetIKGoal(AvatarIKGoal::RightHand).positionWeight, 0.0f);
    EXPECT_EQ(animator->GetIKGoal(AvatarIKGoal::RightHand).rotationWeight, 0.0f);
    EXPECT_NE(animator->GetIKGoal(AvatarIKGoal::RightHand).position, rightGrip->position());
    EXPECT_EQ(animator->GetIKGoal(AvatarIKGoal::LeftHand).positionWeight, 1.0f);
}

// Grips on one holder each reach with their own turn: the turn made for one is not the other's.
TEST_F(DriverAnimationTest, IkTurnsEachHandAsItsPointIsTurned) {
    Make({});
    vehicle->transform()->SetRotation(engine::Quaternion::Euler(0, 30, 10));
    leftGrip->SetLocalRotation(engine::Quaternion::Euler(0, 0, 40));
    engine::Engine::Step();
    const std::pair<AvatarIKGoal, Transform*> hands[] = {{AvatarIKGoal::LeftHand, leftGrip},
                                                         {AvatarIKGoal::RightHand, rightGrip}};
    for (const auto& [goal, grip] : hands)
        EXPECT_LT(engine::Quaternion::Angle(animator->GetIKGoal(goal).rotation, grip->rotation()),
                  0.01f)
            << grip->name();
    EXPECT_GT(engine::Quaternion::Angle(leftGrip->rotation(), rightGrip->rotation()), 30.0f);
}

}  // namespace
