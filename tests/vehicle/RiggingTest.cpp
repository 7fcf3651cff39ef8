// The per-frame rig on models that do not simulate: the wheels keep the spring lengths a test
// gives them, and the rig places bones, cambers and springs from the hubs those lengths give.

#include <cmath>
#include <string>

#include "core/CustomizationNames.h"
#include "tests/vehicle/SuspensionFixture.h"

using engine::Engine;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;
using suspension_testing::Model;

namespace cn = customization;

namespace {

// Each test changes spring lengths, markers or bones on a model, steps the engine, then compares
// the scene with positions worked out from the wheels' hubs. The expectations chain: a spring
// length sets a hub, hubs place axle and wheel bones, bones carry the bottom markers, and springs
// stretch from those to their top markers. Changes made after the model is built show only after a
// step, and where a spring hangs on a wheel bone the tests take two. The shared helpers check a
// point or direction, a whole spring piece, and whether a marker's mesh is drawn.
class RiggingTest : public suspension_testing::SuspensionTest {
protected:
    // One distance covers all three components, so this serves for positions and for unit
    // direction vectors alike.
    static void ExpectNear(Vector3 a, Vector3 b, const std::string& what) {
        EXPECT_NEAR(Vector3::Distance(a, b), 0.0f, 1e-5f) << what;
    }
    // A spring piece stands on `bottom`, is twice as long as the way to `top` and points there.
    static void ExpectRigged(Transform* piece, Transform* bottom, Transform* top,
                             const std::string& what) {
        // A fatal assertion leaves only this helper, so a missing piece is reported without being
        // dereferenced and the calling test carries on with its next check.
        ASSERT_TRUE(piece && bottom && top) << what;
        ExpectNear(piece->position(), bottom->position(), what + " on its bottom marker");
        const Vector3 toTop = top->position() - piece->position();
        // Only the z scale carries length: a top marker 0.5 away asks for a z scale of 1.0.
        EXPECT_NEAR(piece->localScale().z, 2.0f * toTop.magnitude(), 1e-5f) << what;
        ExpectNear(piece->forward(), toTop.normalized(), what + " aimed at its top marker");
    }
    // False means either a disabled renderer or none at all; true proves that there is one and
    // that it is on. The marker itself must exist, since it is dereferenced unchecked.
    static bool MeshShown(const engine::Ref<Transform>& t) {
        auto* mesh = t->gameObject()->GetComponent<engine::MeshRenderer>();
        return mesh && mesh->enabled();
    }
};

TEST_F(RiggingTest, SolidAxleBonesSitBetweenTheirHubsAndTiltWithThem) {
    Model m = Spawn("Truck");
    // The rear hubs now hang 0.2 and 0.3 below their mounts, so their middle is at -0.25 and the
    // right one is 0.1 lower across a 1.6 track. The front pair stays level at -0.3.
    m.wheel(2)->spring.length = 0.2f;  // left rear compressed more than the right
    Engine::Step();
    Rigging& rig = *m.rig;
    ASSERT_NE(rig.axleBones[0], nullptr);
    ASSERT_NE(rig.axleBones[1], nullptr);
    ExpectNear(rig.axleBones[0]->position(), {0.0f, -0.3f, 1.4f}, "front bone");
    ExpectNear(rig.axleBones[1]->position(), {0.0f, -0.25f, -1.4f}, "rear bone");
    ExpectNear(rig.axleBones[1]->right(), Vector3(1.6f, -0.1f, 0.0f).normalized(),
               "the rear bone runs to the right wheel");

    EXPECT_NEAR(m.wheel(0)->camber, 0.0f, 1e-4f) << "level front";
    EXPECT_NEAR(m.wheel(1)->camber, 0.0f, 1e-4f);
    // atan2(0.1, 1.6) is about 3.58 degrees; 57.29578 turns radians into degrees. With the right
    // hub lower, the left wheel gets the negative camber and the right wheel the same amount
    // positive.
    const float tilt = std::atan2(0.1f, 1.6f) * 57.29578f;
    EXPECT_NEAR(m.wheel(2)->camber, -tilt, 1e-3f);
    EXPECT_NEAR(m.wheel(3)->camber, tilt, 1e-3f);

    // The springs follow the bottom markers on the axles.
    ExpectRigged(rig.corners.FL.spring.Get(), rig.corners.FL.springDistanceBottom.Get(),
                 rig.corners.FL.springDistance.Get(), "FL");
    // RL's axle moved in this very step, so the check holds only if axle bones are placed before
    // these springs are rigged; the other order would leave the spring at the marker's old place.
    ExpectRigged(rig.corners.RL.spring.Get(), rig.corners.RL.springDistanceBottom.Get(),
                 rig.corners.RL.springDistance.Get(), "RL");
    ExpectRigged(rig.corners.RR.spring.Get(), rig.corners.RR.springDistanceBottom.Get(),
                 rig.corners.RR.springDistance.Get(), "RR");
    EXPECT_NEAR(rig.corners.FL.spring->localScale().z, 1.0f, 1e-5f) << "0.5 m from bottom to top";
    EXPECT_FLOAT_EQ(rig.corners.FL.spring->localScale().x, 0.2f) << "the rig sets only the length";
    // The stored size is the z scale, twice the distance, and not the distance itself; the
    // hydraulics reuse it.
    EXPECT_FLOAT_EQ(rig.sizeFL, rig.corners.FL.spring->localScale().z);
}

TEST_F(RiggingTest, ATurnedVehicleRigsInItsOwnFrame) {
    Model m = Place("Truck");
    m.root->transform()->SetPosition({10.0f, 2.0f, -5.0f});
    // A quarter turn swaps the world's x and z for the vehicle, so a rig that mixed up world and
    // local axes would put the bone or its right direction visibly wrong.
    m.root->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    Engine::Steps(2);
    const Vector3 mid = (m.wheel(0)->hubPoint() + m.wheel(1)->hubPoint()) * 0.5f;
    ExpectNear(m.rig->axleBones[0]->position(), mid, "front bone");
    ExpectNear(m.rig->axleBones[0]->right(), m.root->transform()->right(), "along the axle");
    EXPECT_NEAR(m.wheel(0)->camber, 0.0f, 1e-3f);
    ExpectRigged(m.rig->corners.FR.spring.Get(), m.rig->corners.FR.springDistanceBottom.Get(),
                 m.rig->corners.FR.springDistance.Get(), "FR");
}

TEST_F(RiggingTest, SingleWheelBonesSitOnTheirHubsAndAnAtvRearBoneBetweenItsWheels) {
    Model m = Spawn("ATV");
    Rigging& rig = *m.rig;
    // Entries are indexed by axle and by wheel, so a place without a bone stays as an empty entry:
    // here no front axle bone and no left rear wheel bone.
    EXPECT_EQ(rig.axleBones[0].Get(), nullptr);
    ASSERT_NE(rig.wheelBones[0], nullptr);
    EXPECT_EQ(rig.wheelBones[2].Get(), nullptr);
    m.wheel(0)->spring.length = 0.1f;
    m.wheel(1)->spring.length = 0.2f;
    // Wheel 2 keeps its 0.3, which puts the right rear hub 0.2 higher and gives about 7.1 degrees
    // of camber, positive on the left this time.
    m.wheel(3)->spring.length = 0.1f;
    // The front springs follow their bones a frame later: they are rigged before the bones move.
    Engine::Steps(2);
    ExpectNear(rig.wheelBones[0]->position(), m.wheel(0)->hubPoint(), "left bone");
    ExpectNear(rig.wheelBones[1]->position(), m.wheel(1)->hubPoint(), "right bone");
    ExpectNear(rig.axleBones[1]->position(),
               (m.wheel(2)->hubPoint() + m.wheel(3)->hubPoint()) * 0.5f, "rear bone");
    // The right rear hub stands 0.2 higher: the axle tilts up to the right.
    EXPECT_NEAR(m.wheel(2)->camber, std::atan2(0.2f, 1.6f) * 57.29578f, 1e-3f);
    EXPECT_NEAR(m.wheel(3)->camber, -m.wheel(2)->camber, 1e-4f);
    // The front hubs differ by 0.1 in height, so an axle bone here would have tilted both wheels.
    EXPECT_EQ(m.wheel(0)->camber, 0.0f) << "single-wheel bones set no camber";
    ExpectRigged(rig.corners.FL.spring.Get(), rig.corners.FL.springDistanceBottom.Get(),
                 rig.corners.FL.springDistance.Get(), "FL");
    // The arm is a second piece between the same two markers as the corner's spring, and obeys the
    // same length and aim rule.
    ExpectRigged(rig.corners.FR.springArm.Get(), rig.corners.FR.springDistanceBottom.Get(),
                 rig.corners.FR.springDistance.Get(), "arm FR");
    ExpectRigged(rig.corners.RR.spring.Get(), rig.corners.RR.springDistanceBottom.Get(),
                 rig.corners.RR.springDistance.Get(), "RR");
}

TEST_F(RiggingTest, AnSxsRigsAllFourCornersFromItsWheelBones) {
    Model m = Spawn("SxS");
    // Lengths of 0.1, 0.15, 0.2 and 0.25 give every hub its own height, so a bone placed on the
    // wrong wheel's hub fails.
    for (size_t w = 0; w < 4; ++w) m.wheel(w)->spring.length = 0.1f + 0.05f * static_cast<float>(w);
    Engine::Steps(2);
    for (size_t w = 0; w < 4; ++w)
        ExpectNear(m.rig->wheelBones[w]->position(), m.wheel(w)->hubPoint(),
                   "bone " + std::to_string(w));
    ExpectRigged(m.rig->corners.RL.spring.Get(), m.rig->corners.RL.springDistanceBottom.Get(),
                 m.rig->corners.RL.springDistance.Get(), "RL");
}

TEST_F(RiggingTest, HydraulicsTakeTheirSpringsLengthButAimAtTheirOwnTopMarker) {
    // The choice is stored before the model is spawned with the same slot, 0; the assertion below
    // confirms that it brought the hydraulic piece.
    SaveSystem::OwnedVehicleSetCustomization(0, cn::FrontAxle, 3);  // Trophy front
    Model m = Spawn("Truck", 0);
    Rigging& rig = *m.rig;
    ASSERT_NE(rig.corners.FL.hydro, nullptr);
    // Moving only the hydraulic's top marker separates the two sources: its own markers would now
    // give another length, while the spring's size is unaffected.
    rig.corners.FL.hydroDistance->SetPosition(rig.corners.FL.hydroDistance->position() +
                                              Vector3(0.0f, 0.4f, 0.1f));
    Engine::Step();
    ExpectNear(rig.corners.FL.hydro->position(), rig.corners.FL.hydroDistanceBottom->position(),
               "on its marker");
    EXPECT_FLOAT_EQ(rig.corners.FL.hydro->localScale().z, rig.sizeFL);
    const Vector3 aim =
        (rig.corners.FL.hydroDistance->position() - rig.corners.FL.hydro->position()).normalized();
    ExpectNear(rig.corners.FL.hydro->forward(), aim, "aimed at its own top");
}

TEST_F(RiggingTest, ASpringATopMarkerAQuarterMetreAboveIsHalfAUnitLong) {
    Model m = Spawn("Truck");
    Rigging& rig = *m.rig;
    // Straight above makes both results plain: 2 x 0.25 = 0.5 for the length, and up for the
    // direction.
    rig.corners.FR.springDistance->SetPosition(rig.corners.FR.springDistanceBottom->position() +
                                               Vector3(0.0f, 0.25f, 0.0f));
    Engine::Step();
    EXPECT_NEAR(rig.corners.FR.spring->localScale().z, 0.5f, 1e-5f);
    ExpectNear(rig.corners.FR.spring->forward(), Vector3::up(), "pointing up");
}

TEST_F(RiggingTest, ARigSwitchedOffInTheModelMovesNothingButStillHidesTheMarkers) {
    Model m = Place("TruckRigOff");
    ASSERT_FALSE(m.rig->enabled);
    m.wheel(0)->spring.length = 0.1f;
    // The first step lets start-up finish, so the values read next are a settled baseline for the
    // two frames that follow.
    Engine::Step();
    Rigging& rig = *m.rig;
    const Vector3 bone = rig.axleBones[0]->position();
    const Vector3 spring = rig.corners.FL.spring->position();
    const Vector3 scale = rig.corners.FL.spring->localScale();
    Engine::Steps(2);
    EXPECT_EQ(rig.axleBones[0]->position(), bone);
    EXPECT_EQ(rig.corners.FL.spring->position(), spring);
    EXPECT_EQ(rig.corners.FL.spring->localScale(), scale);
    // The shortened left spring raises that hub, which a running rig would answer with a camber on
    // the front axle.
    EXPECT_EQ(m.wheel(0)->camber, 0.0f);
    // Start-up and the hiding of markers do not depend on the enabled switch; only the per-frame
    // work does.
    EXPECT_TRUE(rig.started);
    EXPECT_FALSE(MeshShown(rig.corners.FL.springDistance));
    EXPECT_FALSE(MeshShown(rig.corners.RR.springDistanceBottom));
}

TEST_F(RiggingTest, MarkersAreHiddenOnceAndLaterHandedOverMarkersKeepTheirMeshes) {
    Model m = Spawn("Truck", 0);
    EXPECT_FALSE(MeshShown(m.rig->corners.FL.springDistance));
    EXPECT_FALSE(MeshShown(m.rig->corners.FL.springDistanceBottom));
    // Changing the type and refreshing hands the corner a different axle's top marker after the
    // hiding has already run, and that marker's mesh stays on.
    m.suspension->suspensionFront = Suspension::SuspensionType::SolidPro;
    m.suspension->Refresh(true, 1, 0);
    Engine::Step();
    EXPECT_EQ(m.rig->corners.FL.springDistance.Get(),
              m.Find("body/SolidAxlePro/SpringDistanceTopFL"));
    EXPECT_TRUE(MeshShown(m.rig->corners.FL.springDistance));
}

TEST_F(RiggingTest, PiecesDestroyedOrHandedOverBetweenFramesAreRiggedAsTheyNowStand) {
    Model m = Spawn("Truck");
    Rigging& rig = *m.rig;
    Engine::Step();
    // Gone since the last frame: the rig skips them, and rigs the rest as before.
    engine::Destroy(rig.corners.FL.spring->gameObject());
    // The destroyed bone's entry stays in the list and reads as null, so the front axle keeps
    // index 0.
    engine::Destroy(rig.axleBones[1]->gameObject());
    m.wheel(0)->spring.length = 0.2f;
    Engine::Steps(2);
    EXPECT_EQ(rig.corners.FL.spring.Get(), nullptr);
    EXPECT_EQ(rig.axleBones[1].Get(), nullptr);
    ExpectRigged(rig.corners.FR.spring.Get(), rig.corners.FR.springDistanceBottom.Get(),
                 rig.corners.FR.springDistance.Get(), "FR");
    const Vector3 mid = (m.wheel(0)->hubPoint() + m.wheel(1)->hubPoint()) * 0.5f;
    ExpectNear(rig.axleBones[0]->position(), mid, "front bone");
    EXPECT_GT(std::fabs(m.wheel(0)->camber), 1.0f) << "the front axle tilts with its left hub";

    // A piece handed over in place of one gone is rigged from the next frame on.
    Transform* fresh =
        GameObject::Create("NewSpringFL", rig.corners.FR.spring->parent())->transform();
    // Replacing the reference is all that is needed, as the rig reads it afresh each frame. The
    // axle is already at rest after the steps above, so one step suffices.
    rig.corners.FL.spring = fresh;
    Engine::Step();
    ExpectRigged(fresh, rig.corners.FL.springDistanceBottom.Get(),
                 rig.corners.FL.springDistance.Get(), "the new FL spring");
}

TEST_F(RiggingTest, BonesBeyondTheControllersAxlesAndWheelsAreLeftAlone) {
    Model m = Spawn("Truck");
    Rigging& rig = *m.rig;
    std::vector<Transform*> extra;
    for (int i = 0; i < 8; ++i)
        extra.push_back(
            GameObject::Create("Bone" + std::to_string(i), m.root->transform())->transform());
    // These two land behind the existing axle bones, at indices for which the controller has no
    // axle.
    rig.axleBones.push_back(extra[0]);
    rig.axleBones.push_back(extra[1]);
    // Six wheel bones for four wheels: extra[2] to extra[5] belong to wheels 0 to 3, while
    // extra[6] and extra[7] have no wheel. Existing entries are overwritten first so that the
    // indices line up.
    for (size_t i = 0; i < 6; ++i)
        if (i < rig.wheelBones.size())
            rig.wheelBones[i] = extra[2 + i];
        else
            rig.wheelBones.push_back(extra[2 + i]);
    Engine::Step();
    for (size_t w = 0; w < 4; ++w)
        ExpectNear(rig.wheelBones[w]->position(), m.wheel(w)->hubPoint(),
                   "bone " + std::to_string(w));
    // Untouched bones are still at the origin where they were created, whereas a bone the rig had
    // placed would sit at hub height.
    for (Transform* t : {extra[0], extra[1], extra[6], extra[7]})
        EXPECT_EQ(t->position(), Vector3::zero()) << t->name();
}

}  // namespace
