// Rigid bodies: gravity and resting contact, poses in and out, forces, centre of mass, sleeping.

#include <cmath>

#include "tests/physics/PhysicsFixture.h"

using namespace engine;
using physics_testing::PhysicsTest;

namespace {

class BodyTest : public PhysicsTest {};

// The ground is 1 thick and centred at -0.5, so its top is at y = 0 and a crate of side 1 rests
// with its centre at 0.5. Ten steps are 0.2 s, when the crate must still be falling; the 200 after
// them leave time to land and settle.
TEST_F(BodyTest, FallingBoxComesToRestOnTheGroundAndItsTransformFollows) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
    Rigidbody* rb = Body(crate, 10);
    Engine::Steps(10);
    EXPECT_LT(crate->transform()->position().y, 3.0f) << "the simulated pose reaches the transform";
    EXPECT_LT(rb->velocity().y, -1.0f);
    Engine::Steps(200);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.05f);
}

// Gravity is off, so only the set velocity moves the ball. After the jump to x = 100, one step of
// 0.02 s at speed 1 gives 100.02. A body that ignored the written pose would be near 0, and one
// that lost its velocity would stay at exactly 100.
TEST_F(BodyTest, APoseWrittenByTheGameIsATeleportThatKeepsTheVelocity) {
    Physics::SetGravity({0, 0, 0});
    GameObject* ball = GameObject::Create("Ball");
    ball->AddComponent<SphereCollider>();
    Rigidbody* rb = Body(ball, 1);
    Engine::Step();
    rb->SetVelocity({1, 0, 0});
    Engine::Step();
    ball->transform()->SetPosition({100, 5, 0});
    Engine::Step();
    EXPECT_NEAR(ball->transform()->position().x, 100.02f, 1e-3f);
    EXPECT_NEAR(ball->transform()->position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
}

TEST_F(BodyTest, DragDividesTheSpeedByOnePlusItsValueEachSecond) {
    // Fifty steps make one second, so the speed is 10 / (1 + drag): 5 for drag 1 and 2 for drag 4.
    // Taking drag * 0.02 off the speed in each step would give about 3.6 for drag 1 and fail.
    const struct { float drag, speedAfterASecond; } cases[] = {{0, 10}, {1, 5}, {4, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drag);
        GameObject* ball = GameObject::Create("Ball");
        ball->AddComponent<SphereCollider>();
        Rigidbody* rb = Body(ball, 1);
        rb->useGravity = false;
        rb->drag = c.drag;
        rb->SetVelocity({10, 0, 0});
        Engine::Steps(50);
        EXPECT_NEAR(rb->velocity().x, c.speedAfterASecond, c.speedAfterASecond * 0.01f);
        Destroy(ball);
        Engine::Step();
    }
}

TEST_F(BodyTest, MovingAParentCarriesAChildBodyAlong) {
    Physics::SetGravity({0, 0, 0});
    GameObject* root = GameObject::Create("Root");
    GameObject* child = GameObject::Create("Child", root->transform());
    child->transform()->SetLocalPosition({0, 0, -3});
    child->AddComponent<BoxCollider>();
    Body(child, 1);
    Engine::Step();
    // Only the parent is moved. The child's body has to take over the new world position (10, 0,
    // -3); if it kept its own pose, the following steps would write x = 0 back to the transform.
    root->transform()->SetPosition({10, 0, 0});
    Engine::Step();
    EXPECT_NEAR(child->transform()->position().x, 10.0f, 1e-4f);
    Engine::Steps(5);
    EXPECT_NEAR(child->transform()->position().x, 10.0f, 1e-4f)
        << "the body stays where it was put";
    EXPECT_NEAR(child->transform()->position().z, -3.0f, 1e-4f);
}

TEST_F(BodyTest, KinematicBodyIgnoresGravityAndForcesButPushesOthers) {
    GameObject* lift = Box("Lift", {0, 0, 0}, {4, 0.5f, 4});
    Rigidbody* rb = Body(lift, 100);
    rb->isKinematic = true;
    // On a body of 100 this impulse would give a speed of 10 upwards if it counted. It must not be
    // kept for later either: after the switch back to a physical body below, the lift has to fall.
    rb->AddForce({0, 1000, 0}, ForceMode::Impulse);
    Engine::Steps(20);
    EXPECT_EQ(lift->transform()->position(), Vector3(0, 0, 0));

    GameObject* crate = Box("Crate", {0, 2, 0}, {1, 1, 1});
    Body(crate, 1);
    Engine::Steps(100);
    // The lift's top is at 0.25 and half the crate is 0.5, which makes 0.75.
    EXPECT_NEAR(crate->transform()->position().y, 0.75f, 0.03f) << "the crate rests on the lift";

    rb->isKinematic = false;
    Engine::Steps(30);
    EXPECT_LT(lift->transform()->position().y, -0.5f) << "switched back, the lift falls";
}

// A ragdoll's part: a kinematic body whose collider is off touches nothing; made physical with
// its collider on, it falls and lands on the ground like any other body.
TEST_F(BodyTest, ABodyWhoseColliderComesOnLaterLandsOnTheGround) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* part = Box("Part", {0, 3, 0}, {1, 1, 1});
    auto* collider = part->GetComponent<BoxCollider>();
    // Switched off before the body is added, so the body starts without an active shape and has to
    // take the collider in later.
    collider->SetEnabled(false);
    Rigidbody* rb = Body(part, 10);
    rb->isKinematic = true;
    GameObject* crate = Box("Crate", {0, 5, 0}, {1, 1, 1});
    Body(crate, 1);
    Engine::Steps(100);
    EXPECT_LT(crate->transform()->position().y, 1.0f) << "the crate falls through the part";
    EXPECT_EQ(part->transform()->position(), Vector3(0, 3, 0));

    rb->isKinematic = false;
    collider->SetEnabled(true);
    Engine::Steps(200);
    // The crate already lies below, so the part may end at 0.5 on the ground or at 1.5 on top of
    // the crate; the bound admits both.
    EXPECT_GT(part->transform()->position().y, 0.4f) << "the part rests on the ground or crate";
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.05f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    // Force gives 10 / 2 * 0.02 = 0.1 and Acceleration leaves out the mass: 10 * 0.02 = 0.2.
    // Impulse leaves out the time: 10 / 2 = 5, and VelocityChange leaves out both: 10.
    Vector3 expectedVelocity;  // of a 2 kg body pushed with (10, 0, 0) for one 0.02 s step
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, EachModeChangesTheVelocityByItsOwnRule) {
    Physics::SetGravity({0, 0, 0});
    GameObject* go = GameObject::Create("Puck");
    go->AddComponent<SphereCollider>();
    Rigidbody* rb = Body(go, 2);
    Engine::Step();
    rb->AddForce({10, 0, 0}, GetParam().mode);
    Engine::Step();
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity.x, 1e-4f) << GetParam().name;
    // A second step without a new push: a force that was not cleared after its step would raise
    // the speed again, for Force from 0.1 to 0.2.
    Engine::Step();
    EXPECT_NEAR(rb->velocity().x, GetParam().expectedVelocity.x, 1e-4f)
        << GetParam().name << ": a force lasts one step only";
}

// The last argument names each test after its case; GoogleTest accepts only letters, digits and
// underscores there, and the names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, {0.1f, 0, 0}},
                      ForceCase{"Acceleration", ForceMode::Acceleration, {0.2f, 0, 0}},
                      ForceCase{"Impulse", ForceMode::Impulse, {5, 0, 0}},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, {10, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BodyTest, PushOffTheCentreOfMassTurnsTheBodyUnlessRotationIsFrozen) {
    Physics::SetGravity({0, 0, 0});
    GameObject* a = Box("A", {0, 0, 0}, {1, 1, 1});
    GameObject* b = Box("B", {5, 0, 0}, {1, 1, 1});
    Rigidbody* ra = Body(a, 1);
    Rigidbody* rbb = Body(b, 1);
    rbb->freezeRotation = true;
    Engine::Step();
    // Both pushes act 0.5 beside the centre of their box, so the two bodies differ only in the
    // frozen rotation. The push along +z at +x turns the body about negative y, hence the absolute
    // value in the check.
    ra->AddForceAtPosition({0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);
    rbb->AddForceAtPosition({0, 0, 1}, {5.5f, 0, 0}, ForceMode::Impulse);
    Engine::Step();
    EXPECT_GT(std::fabs(ra->angularVelocity().y), 0.5f);
    EXPECT_EQ(rbb->angularVelocity(), Vector3::zero());
    // Freezing the rotation must not swallow the push: an impulse of 1 on a mass of 1 still gives
    // a speed of 1.
    EXPECT_NEAR(rbb->velocity().z, 1.0f, 1e-4f);
}

TEST_F(BodyTest, CentreOfMassOffsetMovesThePointForcesTurnAbout) {
    Physics::SetGravity({0, 0, 0});
    GameObject* go = Box("Bar", {0, 0, 0}, {4, 0.2f, 0.2f});
    Rigidbody* rb = Body(go, 1);
    // Moves the centre of mass to one side of the bar while the object's origin stays in the
    // middle. A push at x = 1 then has no lever arm, and a push at the origin has one of about 1.
    rb->centerOfMass = {1, 0, 0};
    Engine::Step();
    EXPECT_NEAR(rb->worldCenterOfMass().x, 1.0f, 1e-5f);
    EXPECT_EQ(go->transform()->position(), Vector3(0, 0, 0)) << "the object stays put";
    rb->AddForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
    Engine::Step();
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 0.0f, 1e-5f) << "a push at the centre of mass";
    rb->AddForceAtPosition({0, 0, 1}, {0, 0, 0}, ForceMode::Impulse);
    Engine::Step();
    EXPECT_GT(rb->angularVelocity().magnitude(), 0.1f) << "a push at the object's origin";
}

TEST_F(BodyTest, ABodyAtRestFallsAsleepAndAPushWakesIt) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = Body(crate, 1);
    // The crate starts at its resting height, so these five seconds serve only to let it fall
    // asleep.
    Engine::Steps(250);
    EXPECT_TRUE(rb->IsSleeping());
    rb->AddForce({0, 0, 100});
    // Checked before any step: the push itself wakes the body. If it did not, the force could be
    // lost on a sleeping body.
    EXPECT_FALSE(rb->IsSleeping());
    Engine::Steps(10);
    EXPECT_GT(crate->transform()->position().z, 0.01f);
}

TEST_F(BodyTest, MassSetAfterEnablingIsUsed) {
    Physics::SetGravity({0, 0, 0});
    GameObject* go = GameObject::Create("Heavy");
    go->AddComponent<SphereCollider>();
    Rigidbody* rb = go->AddComponent<Rigidbody>();
    // Set after the component was added, so the mass must be picked up late. The impulse gives 100
    // / 50 = 2.
    rb->mass = 50;
    Engine::Step();
    rb->AddForce({100, 0, 0}, ForceMode::Impulse);
    // Read without a step after the push, so an impulse has to show in the velocity at once.
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);
}

// Its collider stays where it stands, as a static one: a ray meets it and a crate lands on it.
TEST_F(BodyTest, ABodyWhoseRigidbodyIsDestroyedLeavesItsCollidersStanding) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* table = Box("Table", {0, 2, 0}, {4, 0.5f, 4});
    Rigidbody* rb = Body(table, 10);
    // Kinematic, so the table hangs at its height until the body goes and the numbers below stay
    // exact.
    rb->isKinematic = true;
    Engine::Steps(5);
    // Destroys the component only, not the table object, whose collider has to go on without a
    // body.
    Destroy(rb);
    Engine::Steps(5);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject(), table);
    // The table's top is 2 + 0.25 = 2.25, and the crate's centre rests half a unit higher, at
    // 2.75. Had the collider gone too, the crate would end on the ground at 0.5.
    EXPECT_NEAR(hit.point.y, 2.25f, 1e-4f);
    GameObject* crate = Box("Crate", {0, 4, 0}, {1, 1, 1});
    Body(crate, 1);
    Engine::Steps(150);
    EXPECT_NEAR(crate->transform()->position().y, 2.75f, 0.05f) << "the crate lands on the table";
}

TEST_F(BodyTest, ResetLeavesNothingToCollideWith) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    RaycastHit hit;
    // The first ray proves that the ground can be hit, without any step before it, so the miss
    // after the reset means something.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    Engine::Reset();
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
}

}  // namespace
