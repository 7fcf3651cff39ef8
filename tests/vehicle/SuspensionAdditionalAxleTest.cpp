// The third axle of the six-wheel model: built on the first frame from copies of the rear end,
// rebuilt on "RefreshRear", "MakeCarDirty" and "MakeCarClean", placed in the vehicle's own frame.

#include <cmath>
#include <string>
#include <vector>

#include "core/CustomizationNames.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "tests/vehicle/SuspensionFixture.h"
#include "vehicle/SuspensionAdditionalAxle.h"

using engine::Engine;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using suspension_testing::Model;

namespace cn = customization;

namespace {

// Adds stateless helpers to the shared fixture; what a test changes lives in its models and in the
// save store.
class SuspensionAdditionalAxleTest : public suspension_testing::SuspensionTest {
protected:
    // The callers dereference the result at once, so ask only for models that carry the component
    // on their root.
    static SuspensionAdditionalAxle* Third(const Model& m) {
        return m.root->GetComponent<SuspensionAdditionalAxle>();
    }
    // One distance covers all three axes, so the tolerance bounds the whole error and not each
    // coordinate by itself.
    static void ExpectNear(Vector3 a, Vector3 b, const std::string& what) {
        EXPECT_NEAR(Vector3::Distance(a, b), 0.0f, 1e-4f) << what;
    }
    // Where a point of the vehicle sits in its own frame.
    static Vector3 Local(const Model& m, Vector3 world) {
        // Takes out the vehicle's own position and rotation, so that points of two vehicles
        // standing differently can be compared.
        return m.root->transform()->InverseTransformPoint(world);
    }
    // Counts direct children only. A copy already marked for destruction may still be in the list,
    // so it is left out of the count.
    static int ChildrenNamed(const Transform* parent, const std::string& name) {
        int n = 0;
        for (const auto& child : parent->children())
            if (child->name == name && !child->isDestroyPending()) ++n;
        return n;
    }
};

// The store is filled before Spawn because the first frame reads it: the suspension sets up the
// rear end, and the third axle copies the result.
TEST_F(SuspensionAdditionalAxleTest, TheFirstFrameBuildsTheAxleFromCopiesOfTheRearEnd) {
    // Stored tuning is held to the range of the bought stages, so the larger values below need
    // every stage to arrive unchanged.
    BuyAllStages(0);
    SaveSystem::OwnedVehicleSetCustomization(0, cn::AxleKey(cn::RearAxle, 0, cn::AxisWidth), 0.4f);
    SaveSystem::OwnedVehicleSetCustomization(0, cn::AxleKey(cn::RearAxle, 0, cn::Travel), 0.45f);
    SaveSystem::OwnedVehicleSetCustomization(0, cn::AxleKey(cn::RearAxle, 0, cn::Damping), 50);
    SaveSystem::OwnedVehicleSetCustomization(0, cn::AxleKey(cn::RearAxle, 0, cn::Steering), -0.2f);
    SaveSystem::OwnedVehicleSetCustomization(0, cn::AxleKey(cn::RearAxle, 0, cn::ShockSize), 0.1f);
    Model m = Spawn("SixWheel", 0);
    SuspensionAdditionalAxle& third = *Third(m);
    EXPECT_TRUE(third.initialized);
    ASSERT_NE(third.axleRear, nullptr);
    ASSERT_NE(third.wheelL, nullptr);
    ASSERT_NE(third.springRR, nullptr);

    // Wheels 4 and 5 take the rear track, keep their place along the vehicle and their height.
    EXPECT_FLOAT_EQ(m.wheel(4)->transform()->localPosition().x, -1.0f);
    // The stock wheel stands 0.8 from the middle and each side gets half of the added width: 0.8 +
    // 0.4 / 2 = 1.0.
    EXPECT_FLOAT_EQ(m.wheel(5)->transform()->localPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(m.wheel(4)->transform()->localPosition().z, -2.8f);
    EXPECT_FLOAT_EQ(m.wheel(5)->transform()->localPosition().y, 0.0f);
    // ... and the rear suspension settings.
    for (size_t w : {4u, 5u}) {
        EXPECT_FLOAT_EQ(m.wheel(w)->spring.maxLength, 0.45f) << w;
        // No spring force was stored, so this is the rear default passing through to the third
        // axle.
        EXPECT_EQ(m.wheel(w)->spring.maxForce, 36000.0f) << w;
        // One stored damping value shifts both directions: 1300 + 50 on bump, 1500 + 50 on
        // rebound.
        EXPECT_EQ(m.wheel(w)->damper.bumpForce, 1350.0f) << w;
        EXPECT_EQ(m.wheel(w)->damper.reboundForce, 1550.0f) << w;
    }
    // Axle 2 is the additional one; it takes the rear steering with its sign.
    EXPECT_FLOAT_EQ(m.vc->axles[2].steerCoefficient, -0.2f);

    // Its wheels are copies of the rear wheels.
    EXPECT_EQ(m.wheel(4)->visual.Get(), third.wheelL->transform());
    // The wheel controllers must point at the copies, otherwise they would go on driving some
    // other visual.
    EXPECT_EQ(m.wheel(5)->visual.Get(), third.wheelR->transform());
    EXPECT_EQ(third.wheelL->transform()->parent(), m.root->transform());
    EXPECT_EQ(third.wheelL->transform()->localScale(), m.visual(2)->localScale());

    // The rear axle bone stood at z -1.4 and wheel 4 at -2.8: the copies sit 1.4 m further back.
    Transform* rearBone = m.rig->axleBones[1].Get();
    // The position of this bone is the reference for the copies, so the test stops here if the rig
    // never got it.
    ASSERT_NE(rearBone, nullptr);
    EXPECT_EQ(third.axleRear->parent(), m.root->transform());
    // The gap is -2.8 - (-1.4) = -1.4. It can be subtracted along world z because this vehicle has
    // not been turned.
    ExpectNear(third.axleRear->position(), rearBone->position() - Vector3(0, 0, 1.4f), "axle copy");
    ExpectNear(third.springTopRL->position(),
               m.rig->corners.RL.springDistance->position() - Vector3(0, 0, 1.4f), "top copy RL");
    ExpectNear(third.springTopRR->position(),
               m.rig->corners.RR.springDistance->position() - Vector3(0, 0, 1.4f), "top copy RR");
    // The top ends hang on the body and the bottom ends on the copied axle, so the distance
    // between them follows the suspension.
    EXPECT_EQ(third.springTopRL->parent(), m.suspension->body.Get());
    EXPECT_EQ(third.springRL->localScale().x, m.rig->corners.RL.spring->localScale().x)
        << "rear thickness";
    // Two levels up, because the bottom marker is a child of the control bone, which is itself a
    // child of the axle copy.
    EXPECT_EQ(third.springBottomRL->parent()->parent(), third.axleRear.Get());

    // The rig moves the copied bone between wheels 4 and 5; the copied springs follow it.
    ASSERT_EQ(m.rig->axleBones.size(), 3u);
    ASSERT_NE(m.rig->axleBones[2], nullptr);
    // The rig's third entry has to be the bone inside the copy; the original rear bone stays in
    // entry 1.
    EXPECT_EQ(m.rig->axleBones[2]->parent(), third.axleRear.Get());
    // Shortening only the left spring sets the two hubs at different heights, which tilts the axle
    // and gives the camber checks something to see.
    m.wheel(4)->spring.length = 0.2f;
    Engine::Step();
    ExpectNear(m.rig->axleBones[2]->position(),
               (m.wheel(4)->hubPoint() + m.wheel(5)->hubPoint()) * 0.5f, "third bone");
    EXPECT_LT(m.wheel(4)->camber, 0.0f);
    // Both wheels sit on one rigid axle, so the tilt shows with opposite signs on the left and the
    // right.
    EXPECT_NEAR(m.wheel(5)->camber, -m.wheel(4)->camber, 1e-4f);
    // The bone moved in the frame before; one more frame lets the copied springs be checked
    // against its new place.
    Engine::Step();
    ExpectNear(third.springRL->position(), third.springBottomRL->position(), "copied spring");
    // The z scale is twice the gap between the spring's ends: a gap of 0.4 gives a scale of 0.8.
    EXPECT_NEAR(third.springRL->localScale().z,
                2.0f * Vector3::Distance(third.springRL->position(), third.springTopRL->position()),
                1e-5f);
    EXPECT_FLOAT_EQ(third.sizeRL, third.springRL->localScale().z);
}

// All three events must lead to the same full rebuild: old copies destroyed, new ones made from
// the present rear wheels, and the rig pointed at the new bone.
TEST_F(SuspensionAdditionalAxleTest, EachRearEventRebuildsFromTheRearEndAsItLooksNow) {
    Model m = Spawn("SixWheel", 0);
    SuspensionAdditionalAxle& third = *Third(m);
    for (const char* event : {events::RefreshRear, events::MakeCarDirty, events::MakeCarClean}) {
        SCOPED_TRACE(event);
        // A Ref turns false once its object is destroyed. Keeping separate ones matters because
        // the component's own fields are overwritten by the rebuild.
        const engine::Ref<GameObject> oldWheel = third.wheelL;
        const engine::Ref<Transform> oldAxle = third.axleRear;
        // Without live references here the two checks after the event would pass on empty ones and
        // prove nothing.
        ASSERT_TRUE(oldWheel && oldAxle);
        // Dirt (or a wash) changes the rear wheels' look before the event.
        for (Transform* rear : {m.visual(2), m.visual(3)}) {
            // The tires are switched by hand on the rear wheels alone, so the copies can show
            // Tire-1 only by being taken from them.
            rear->Find("Tire-0")->gameObject()->SetActive(false);
            rear->Find("Tire-1")->gameObject()->SetActive(true);
        }
        // No frame runs between the trigger and the checks, so the rebuild has to be complete when
        // Trigger returns.
        EventManager::Trigger(event);
        EXPECT_FALSE(oldWheel) << "the old copy is gone";
        EXPECT_FALSE(oldAxle);
        ASSERT_NE(third.wheelL, nullptr);
        EXPECT_TRUE(third.wheelL->transform()->Find("Tire-1")->gameObject()->activeSelf());
        EXPECT_FALSE(third.wheelR->transform()->Find("Tire-0")->gameObject()->activeSelf());
        // The old bone went with the old axle, so the rig would be left with a dead reference if
        // this entry were not replaced.
        EXPECT_EQ(m.rig->axleBones[2]->parent(), third.axleRear.Get());
        Engine::Step();
        // One set of copies at a time.
        EXPECT_EQ(ChildrenNamed(m.root->transform(), "SolidAxleRear(Clone)"), 1);
        EXPECT_EQ(ChildrenNamed(m.root->transform(), "WheelRL(Clone)"), 1);
        EXPECT_EQ(ChildrenNamed(m.suspension->body.Get(), "SpringDistanceTopRR(Clone)"), 1);
        // Puts the first tire back, so that the next event again meets a rear end whose look
        // really changes.
        for (Transform* rear : {m.visual(2), m.visual(3)}) {
            rear->Find("Tire-1")->gameObject()->SetActive(false);
            rear->Find("Tire-0")->gameObject()->SetActive(true);
        }
    }
}

// The new values take the path store, Suspension::Refresh, rear event, rebuild; nothing here calls
// the third axle directly.
TEST_F(SuspensionAdditionalAxleTest, ANewRearTravelFromTheWorkshopReachesTheThirdAxle) {
    BuyAllStages(0);
    Model m = Spawn("SixWheel", 0);
    SaveSystem::OwnedVehicleSetCustomization(0, cn::AxleKey(cn::RearAxle, 0, cn::Travel), 0.55f);
    SaveSystem::OwnedVehicleSetCustomization(0, cn::AxleKey(cn::RearAxle, 0, cn::AxisWidth), 0.2f);
    // With false the saved values are read and not a preview.
    m.suspension->Refresh(false, 0, 0);
    EXPECT_FLOAT_EQ(m.wheel(4)->spring.maxLength, 0.55f);
    EXPECT_FLOAT_EQ(m.wheel(5)->spring.maxLength, 0.55f);
    // 0.8 + 0.2 / 2 = 0.9, measured from the stock place and not from an earlier track.
    EXPECT_FLOAT_EQ(m.wheel(5)->transform()->localPosition().x, 0.9f) << "the new rear track";
}

TEST_F(SuspensionAdditionalAxleTest, ARemoteRecordsRearTravelReachesTheThirdAxle) {
    Model m = Spawn("SixWheel");
    MultiplayerDataSuspension record;
    // Only the travel is set; the other fields stay as a new record has them.
    record.rear.travel = 0.25f;
    m.suspension->RefreshMultiplayer(record);
    // Wheels 2 and 3 are checked along with the copies' wheels, so a record that was refused as a
    // whole would show too.
    for (size_t w : {2u, 3u, 4u, 5u}) EXPECT_FLOAT_EQ(m.wheel(w)->spring.maxLength, 0.25f) << w;
}

// The second rear axle rolls on the rear tires as tuned and takes the rear springs and dampers,
// from the store through the workshop's refresh and from a remote record, which raises no event.
TEST_F(SuspensionAdditionalAxleTest, TheThirdAxleTakesTheTunedRearTiresSpringsAndDampers) {
    BuyAllStages(0);
    Model m = Spawn("SixWheel", 0);
    const SuspensionEnd& rear = m.suspension->rear;
    // Tuned values are built from the model's defaults, so they differ from stock for certain and
    // the test survives a change of the defaults.
    const float radius = rear.wheelRadiusDefault + 0.05f;
    const float width = rear.wheelWidthDefault + 0.04f;
    SaveSystem::OwnedVehicleSetCustomization(0, cn::RearWheelsRadius, radius);
    SaveSystem::OwnedVehicleSetCustomization(0, cn::RearWheelsWidth, width);
    SaveSystem::OwnedVehicleSetCustomization(0, cn::AxleKey(cn::RearAxle, 0, cn::SpringForce),
                                             rear.springForceDefault + 500.0f);
    SaveSystem::OwnedVehicleSetCustomization(0, cn::AxleKey(cn::RearAxle, 0, cn::Damping), 40);
    m.suspension->Refresh(false, 0, 0);
    // The lambda holds m by reference, so assigning another model to m later points the same
    // checks at that vehicle.
    const auto expectLikeRear = [&](const std::string& how) {
        for (size_t w : {4u, 5u}) {
            SCOPED_TRACE(how + ", wheel " + std::to_string(w));
            EXPECT_FLOAT_EQ(m.wheel(w)->tire.radius, m.wheel(2)->tire.radius);
            EXPECT_FLOAT_EQ(m.wheel(w)->tire.width, m.wheel(2)->tire.width);
            EXPECT_FLOAT_EQ(m.wheel(w)->spring.maxForce, m.wheel(2)->spring.maxForce);
            EXPECT_FLOAT_EQ(m.wheel(w)->damper.bumpForce, m.wheel(2)->damper.bumpForce);
            EXPECT_FLOAT_EQ(m.wheel(w)->damper.reboundForce, m.wheel(2)->damper.reboundForce);
        }
    };
    // Wheel 2 is first checked against the tuned numbers. Comparing wheels 4 and 5 with it would
    // otherwise also pass if nothing had been applied.
    EXPECT_FLOAT_EQ(m.wheel(2)->tire.radius, radius);
    EXPECT_FLOAT_EQ(m.wheel(2)->tire.width, width);
    EXPECT_FLOAT_EQ(m.wheel(2)->spring.maxForce, rear.springForceDefault + 500.0f);
    EXPECT_FLOAT_EQ(m.wheel(2)->damper.bumpForce, static_cast<float>(rear.dampingBumpDefault + 40));
    expectLikeRear("stored");

    Model remote = Spawn("SixWheel");
    MultiplayerDataSuspension record;
    record.rear.travel = 0.3f;
    record.rear.springForce = remote.suspension->rear.springForceDefault + 800.0f;
    record.rear.wheelRadius = remote.suspension->rear.wheelRadiusDefault + 0.03f;
    record.rear.wheelWidth = remote.suspension->rear.wheelWidthDefault + 0.02f;
    remote.suspension->RefreshMultiplayer(record);
    // From here expectLikeRear looks at the remote vehicle; rear, above, still refers to the first
    // one.
    m = remote;
    EXPECT_FLOAT_EQ(m.wheel(2)->spring.maxForce, record.rear.springForce);
    EXPECT_FLOAT_EQ(m.wheel(2)->tire.radius, record.rear.wheelRadius);
    expectLikeRear("remote");
}

TEST_F(SuspensionAdditionalAxleTest, ATurnedVehicleBuildsTheSameAxleInItsOwnFrame) {
    // Place runs no frame, unlike Spawn, so the vehicle can be moved and turned before the axle is
    // built.
    Model straight = Place("SixWheel");
    Model turned = Place("SixWheel");
    turned.root->transform()->SetPosition({20.0f, 1.0f, 5.0f});
    turned.root->transform()->SetRotation(Quaternion::Euler(0.0f, 120.0f, 0.0f));
    // A single frame builds both axles, one on a straight vehicle and one on a turned one.
    Engine::Step();
    const SuspensionAdditionalAxle& a = *Third(straight);
    const SuspensionAdditionalAxle& b = *Third(turned);
    ExpectNear(Local(turned, b.axleRear->position()), Local(straight, a.axleRear->position()),
               "axle");
    ExpectNear(Local(turned, b.springTopRL->position()), Local(straight, a.springTopRL->position()),
               "top RL");
    ExpectNear(Local(turned, b.wheelR->transform()->position()),
               Local(straight, a.wheelR->transform()->position()), "wheel 5 copy");
    ExpectNear(turned.wheel(4)->transform()->localPosition(),
               straight.wheel(4)->transform()->localPosition(), "wheel 4");
}

// With inGame set, the build must not leave its mark on the vehicle's rotation, whether an axle is
// built or, on the plain truck, none.
TEST_F(SuspensionAdditionalAxleTest, InADriveTheBuildHappensUprightAndTheTiltIsKept) {
    const Quaternion tilt = Quaternion::Euler(8.0f, 30.0f, -12.0f);
    Model six = Place("SixWheel");
    // Has to be set before the first frame, which is when the build happens.
    Third(six)->inGame = true;
    six.root->transform()->SetRotation(tilt);
    Model four = Place("Truck");
    auto* plain = four.root->AddComponent<SuspensionAdditionalAxle>();
    plain->inGame = true;  // isRearAxle off
    four.root->transform()->SetRotation(tilt);
    Engine::Step();
    EXPECT_NEAR(Quaternion::Angle(six.root->transform()->rotation(), tilt), 0.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(four.root->transform()->rotation(), tilt), 0.0f, 1e-3f);
    // The component was added to a four-wheel truck with isRearAxle off, so it must leave the
    // vehicle without an axle copy.
    EXPECT_EQ(plain->axleRear.Get(), nullptr);
    // Built upright: the axle copy is 1.4 m behind the rear bone in the vehicle's frame.
    const SuspensionAdditionalAxle& third = *Third(six);
    ASSERT_NE(third.axleRear, nullptr);
    // Measured in the vehicle's frame: -1.4 - (-2.8) = 1.4. An offset laid along world axes under
    // this tilt would give another number.
    const Vector3 bone = Local(six, six.rig->axleBones[1]->position());
    const Vector3 copy = Local(six, third.axleRear->position());
    EXPECT_NEAR(bone.z - copy.z, 1.4f, 1e-3f);
}

// Covers the two states in which a rebuild request has to be ignored, and checks that listening
// resumes afterwards.
TEST_F(SuspensionAdditionalAxleTest, ARebuildBeforeStartOrWithTheComponentDisabledBuildsNothing) {
    Model m = Place("SixWheel");
    SuspensionAdditionalAxle& third = *Third(m);
    third.Refresh();  // not started: no controller or suspension yet
    EXPECT_EQ(third.axleRear.Get(), nullptr);
    Engine::Step();
    // Kept as a plain pointer for comparing identity only; it must not be dereferenced after a
    // rebuild.
    Transform* built = third.axleRear.Get();
    ASSERT_NE(built, nullptr);

    third.SetEnabled(false);
    EventManager::Trigger(events::RefreshRear);
    EXPECT_EQ(third.axleRear.Get(), built) << "a disabled component does not listen";
    third.SetEnabled(true);
    EventManager::Trigger(events::MakeCarClean);
    EXPECT_NE(third.axleRear.Get(), built);
}

// The event carries no vehicle, so each listening component answers it, whichever suspension
// raised it.
TEST_F(SuspensionAdditionalAxleTest, OneVehiclesEventRebuildsTheThirdAxleOfEveryVehicle) {
    Model a = Spawn("SixWheel", 0);
    Model b = Spawn("SixWheel", 1);
    Transform* axleA = Third(a)->axleRear.Get();
    Transform* axleB = Third(b)->axleRear.Get();
    // Only the first vehicle is refreshed; the second can change only through the shared event.
    a.suspension->Refresh(false, 0, 0);
    EXPECT_NE(Third(a)->axleRear.Get(), axleA);
    EXPECT_NE(Third(b)->axleRear.Get(), axleB);
    // A different pointer could also be null, so this shows that the second axle was built again
    // and not just removed.
    EXPECT_NE(Third(b)->axleRear.Get(), nullptr);
}

}  // namespace
