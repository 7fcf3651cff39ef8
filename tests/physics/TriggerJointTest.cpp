// Trigger reports and joints.

#include <cmath>

#include "tests/physics/PhysicsFixture.h"

using namespace engine;
using physics_testing::PhysicsTest;
using physics_testing::TriggerLog;
using Strings = std::vector<std::string>;

namespace {

class TriggerTest : public PhysicsTest {
protected:
    // A static trigger box at the origin carrying a log.
    TriggerLog* Zone() {
        // The box spans -1 to 1 on each axis. It gets no Rigidbody, so a report needs the other
        // collider to belong to one.
        GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        return zone->AddComponent<TriggerLog>();
    }
};

TEST_F(TriggerTest, EnterStayAndExitArriveInOrderForATeleportedKinematicBody) {
    TriggerLog* zone = Zone();
    GameObject* car = Box("Car", {10, 0, 0}, {1, 1, 1});
    car->tag = "Vehicle";
    // A kinematic body is not moved by gravity, so the car stays exactly where SetPosition puts
    // it.
    Body(car, 1)->isKinematic = true;
    TriggerLog* carLog = car->AddComponent<TriggerLog>();
    Engine::Steps(3);
    EXPECT_TRUE(zone->events.empty());

    car->transform()->SetPosition({0, 0.5f, 0});
    // The step that finds a new overlap reports only the enter; stays begin with the next step,
    // and the step that finds the pair apart reports an exit with no last stay.
    Engine::Step();
    EXPECT_EQ(zone->events, Strings{"enter Car"});
    Engine::Steps(2);
    EXPECT_EQ(zone->events, (Strings{"enter Car", "stay Car", "stay Car"}));
    car->transform()->SetPosition({10, 0, 0});
    Engine::Step();
    EXPECT_EQ(zone->events, (Strings{"enter Car", "stay Car", "stay Car", "exit Car"}));
    Engine::Steps(2);
    EXPECT_EQ(zone->events.size(), 4u) << "nothing after the exit";
    EXPECT_EQ(carLog->events, (Strings{"enter Zone", "stay Zone", "stay Zone", "exit Zone"}))
        << "the body's own object hears the same, naming the trigger";
}

TEST_F(TriggerTest, AFallingBodyPassesThroughATriggerAndReportsWhichOfItsCollidersEntered) {
    TriggerLog* zone = Zone();
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({0, 5, 0});
    // The collider sits on a child while the Rigidbody is on the car, so the log shows whether a
    // report names the collider's object or the body's.
    GameObject* body = Box("body", {0, 5, 0}, {1, 0.5f, 1});
    body->tag = "Vehicle";
    body->transform()->SetParent(car->transform());
    Body(car, 1);
    Engine::Steps(100);
    ASSERT_FALSE(zone->events.empty());
    // Only the first and last events are fixed; the number of stays between them depends on how
    // fast the body falls.
    EXPECT_EQ(zone->events.front(), "enter body");
    EXPECT_EQ(zone->events.back(), "exit body");
    EXPECT_LT(car->transform()->position().y, -3.0f) << "a trigger does not stop a body";
}

TEST_F(TriggerTest, StaticCollidersInsideAStaticTriggerReportNothing) {
    TriggerLog* zone = Zone();
    // The rock lies wholly inside the zone, so only the lack of a Rigidbody on both sides keeps
    // the pair silent.
    Box("Rock", {0, 0, 0}, {1, 1, 1});
    Engine::Steps(3);
    EXPECT_TRUE(zone->events.empty());
}

TEST_F(TriggerTest, ADisabledColliderLeavesWithoutAnExitAndADestroyedLogHearsNothing) {
    TriggerLog* zone = Zone();
    GameObject* car = Box("Car", {0, 0, 0}, {1, 1, 1});
    Body(car, 1)->isKinematic = true;
    Engine::Step();
    EXPECT_EQ(zone->events, Strings{"enter Car"});
    // Disabling forgets the pair silently, and enabling it again inside the zone counts as a new
    // enter. Code that counts enters against exits can therefore end up unbalanced.
    car->GetComponent<BoxCollider>()->SetEnabled(false);
    Engine::Steps(2);
    EXPECT_EQ(zone->events, Strings{"enter Car"});
    car->GetComponent<BoxCollider>()->SetEnabled(true);
    Engine::Step();
    EXPECT_EQ(zone->events, (Strings{"enter Car", "enter Car"}));
    // Destroys the log component, not its object, while the car still overlaps the trigger. The
    // pointer must not be read after this, so the steps only have to run without failing.
    Destroy(zone);
    Engine::Steps(2);  // the log is gone; the zone still works without it
}

// Switches its own object off at the first report, as a collected pick-up does.
class GoneOnEnter : public Behaviour {
public:
    int enters = 0;
    void OnTriggerEnter(Collider*) override {
        // Counts before switching off, so a second report delivered in the same step would show as
        // 2.
        ++enters;
        gameObject()->SetActive(false);
    }
};

TEST_F(TriggerTest, AnObjectSwitchedOffByAReportHearsNoFurtherReportsOfTheSameStep) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* pickup = zone->AddComponent<GoneOnEnter>();
    GameObject* car = Box("Car", {10, 0, 0}, {1, 1, 1});
    GameObject* bumper = Box("Bumper", {10, 0, 0.4f}, {1, 1, 1});
    bumper->transform()->SetParent(car->transform());
    Body(car, 1)->isKinematic = true;
    // Lets the pair be seen apart first, so that the move brings both colliders in during a single
    // step: the car at z 0 and the bumper at z 0.4, each within the zone's reach.
    Engine::Step();
    car->transform()->SetPosition({0, 0, 0});
    Engine::Step();
    EXPECT_EQ(pickup->enters, 1) << "both of the car's colliders entered in this step";
    Engine::Steps(2);
    EXPECT_EQ(pickup->enters, 1);
}

TEST_F(TriggerTest, ATriggerOnABodyMovesWithItAndIgnoresTheBodysOwnColliders) {
    Box("Wall", {0, 0, 10}, {10, 10, 1});
    Physics::SetGravity({0, 0, 0});
    GameObject* car = Box("Car", {0, 0, 0}, {1, 1, 1});
    // Spans z 0.5 to 2.5, touching the car's front face, so a pair with its own body would show up
    // at once.
    GameObject* sensor = Box("Sensor", {0, 0, 1.5f}, {1, 1, 2});
    sensor->transform()->SetParent(car->transform());
    sensor->GetComponent<BoxCollider>()->isTrigger = true;
    TriggerLog* log = sensor->AddComponent<TriggerLog>();
    Rigidbody* rb = Body(car, 1);
    Engine::Step();
    rb->SetVelocity({0, 0, 5});
    Engine::Steps(30);  // the sensor's front reaches z 5.5, short of the wall
    EXPECT_TRUE(log->events.empty()) << "no pair with its own body";
    // Ninety steps of 0.02 s at 5 m/s make 9 m. The sensor's front needs 7 m to get from 2.5 to
    // the wall's face at 9.5.
    Engine::Steps(60);
    ASSERT_FALSE(log->events.empty());
    EXPECT_EQ(log->events.front(), "enter Wall");
}

// ---------------- joints ----------------

class JointTest : public PhysicsTest {};

TEST_F(JointTest, APointJointHoldsAPendulumAtItsLength) {
    GameObject* rod = Box("Rod", {1, 0, 0}, {2, 0.2f, 0.2f});
    Body(rod, 1);
    auto* joint = rod->AddComponent<PointJoint>();
    // With no connectedBody the joint pins the rod to a fixed point in the world.
    joint->anchor = {-1, 0, 0};  // the world origin
    float lowest = 0;
    for (int i = 0; i < 150; ++i) {
        Engine::Step();
        Vector3 pivot = rod->transform()->TransformPoint({-1, 0, 0});
        // Checked after every step, because a joint that gives way for a moment and recovers would
        // pass a check made only at the end.
        ASSERT_NEAR(pivot.magnitude(), 0.0f, 0.02f) << "step " << i;
        // Follows the free end, 2 m from the pivot, so -2 is the lowest it can hang.
        lowest = std::min(lowest, rod->transform()->TransformPoint({1, 0, 0}).y);
    }
    EXPECT_TRUE(joint->isConnected());
    EXPECT_LT(lowest, -1.9f) << "it swings down";
}

TEST_F(JointTest, AHingeJointTurnsAboutItsAxisWithinItsLimits) {
    GameObject* door = Box("Door", {0.5f, 0, 0}, {1, 2, 0.1f});
    Rigidbody* rb = Body(door, 10);
    auto* hinge = door->AddComponent<HingeJoint>();
    hinge->anchor = {-0.5f, 0, 0};
    hinge->axis = {0, 1, 0};
    hinge->useLimits = true;
    hinge->minAngle = -45;
    hinge->maxAngle = 45;
    Physics::SetGravity({0, 0, 0});
    Engine::Step();
    for (int i = 0; i < 100; ++i) {
        // The push keeps to world z while the door turns, so without limits it would carry the
        // door past 45 degrees towards 90.
        rb->AddForceAtPosition({0, 0, 50}, door->transform()->TransformPoint({0.5f, 0, 0}));
        Engine::Step();
    }
    Vector3 along = door->transform()->right();
    float angle = std::atan2(along.z, along.x) * Mathf::Rad2Deg;
    // The limits are symmetric, so the absolute value leaves the test independent of which way
    // counts as positive.
    EXPECT_NEAR(std::fabs(angle), 45.0f, 3.0f);
    EXPECT_NEAR(along.y, 0.0f, 0.01f) << "it turns about the axis only";
    EXPECT_NEAR(door->transform()->TransformPoint({-0.5f, 0, 0}).magnitude(), 0.0f, 0.02f);
}

TEST_F(JointTest, JoinedBodiesDoNotCollideAndFollowEachOther) {
    Physics::SetGravity({0, 0, 0});
    GameObject* truck = Box("Truck", {0, 0, 0}, {2, 1, 4});
    GameObject* trailer = Box("Trailer", {0, 0, -4.2f}, {2, 1, 4.2f});  // overlaps the truck
    Rigidbody* rt = Body(truck, 1000);
    Body(trailer, 500);
    auto* hitch = trailer->AddComponent<PointJoint>();
    hitch->connectedBody = rt;
    hitch->anchor = {0, 0, 2.1f};
    Engine::Step();
    EXPECT_NEAR(trailer->transform()->position().z, -4.2f, 1e-3f) << "no push apart";
    // Only the truck is given speed; the trailer can gain its share through the hitch alone.
    rt->SetVelocity({0, 0, 5});
    Engine::Steps(50);
    // The test never sets connectedAnchor, so this also relies on the joint having worked out the
    // matching point on the truck.
    EXPECT_NEAR(trailer->transform()->TransformPoint({0, 0, 2.1f}).z,
                truck->transform()->TransformPoint(hitch->connectedAnchor).z, 0.05f);
    // Shared speed is 5 * 1000 / 1500, about 3.33 m/s, for 50 steps of 0.02 s, so the trailer ends
    // near z -0.87. The float factor comes early in the product, which keeps the division from
    // truncating.
    EXPECT_NEAR(trailer->transform()->position().z, -4.2f + 50 * 0.02f * 5 * 1000 / 1500, 0.05f)
        << "the two share the truck's momentum";
    hitch->SetEnabled(false);
    // Disabling takes effect at once, with no step in between.
    EXPECT_FALSE(hitch->isConnected());
}

}  // namespace
