// What a set-up run does to the vehicle: rim sizes, tire sizes and the visual rescale, track
// width and rear offset, the axle-mesh stretch of first and later runs, the ATV and crawler
// suspension meshes, shock sizes, inner tires; and the builder's wheel operations (spare wheel,
// preview rims, snow tracks, power and grip).

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/CustomizationNames.h"
#include "core/SaveSystem.h"
#include "tests/vehicle/SuspensionFixture.h"

using engine::Transform;
using engine::Vector3;
using suspension_testing::Model;

namespace cn = customization;

namespace {

// Adds stock values for a slot and two readers of a wheel's child objects to the shared fixture.
class SuspensionApplyTest : public suspension_testing::SuspensionTest {
protected:
    // The wheel sizes a bought vehicle has stored.
    static void StoreStockWheels(int slot) {
        // These match the sizes the models are built with, so a wheel left at them keeps a visual
        // scale of 1. Tests call this first and then overwrite the values they are about.
        Store(slot, cn::FrontWheelsWidth, 0.35f);
        Store(slot, cn::RearWheelsWidth, 0.35f);
        Store(slot, cn::FrontWheelsRadius, 0.47f);
        Store(slot, cn::RearWheelsRadius, 0.47f);
        Store(slot, cn::FrontRimsSize, 15);
        Store(slot, cn::RearRimsSize, 15);
    }
    // Reads the child's own flag and ignores hidden parents. A missing child is reported as a
    // failure here, so a check that expects false cannot pass on a wrong name.
    static bool Shown(Transform* wheel, const std::string& child) {
        Transform* t = wheel->Find(child);
        EXPECT_NE(t, nullptr) << child;
        return t && t->gameObject()->activeSelf();
    }
    // Returns -1 without a skinned mesh, a value that none of the expected weights has.
    static float Blend(Transform* t) {
        auto* skin = t->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
        EXPECT_NE(skin, nullptr);
        return skin ? skin->GetBlendShapeWeight(0) : -1.0f;
    }
};

// Below 50 the rim scale is 1.14 - size / 100, so 15 gives 0.99 and 49 gives 0.65. From 50 it is
// 1.16 - size / 100, so 50 gives 0.66 and 70 gives 0.46. That makes 50 slightly larger than 49.
TEST_F(SuspensionApplyTest, RimSizeIsTheTireBlendWeightAndShrinksTheRimWithAStepAtFifty) {
    const struct {
        int size;
        float rimYZ;
    } cases[] = {{4, 1.1f}, {15, 0.99f}, {49, 0.65f}, {50, 0.66f}, {70, 0.46f}};
    int slot = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        StoreStockWheels(slot);
        BuyAllStages(slot);
        Store(slot, cn::FrontRimsSize, c.size);
        Store(slot, cn::RearRimsSize, c.size);
        // Each case gets a slot of its own, so no value stored for an earlier size is left over.
        Model m = Spawn("Truck", slot++);
        // One front and one rear wheel, since the two ends read separate stored sizes.
        for (size_t w : {0u, 3u}) {
            Transform* rim = m.visual(w)->Find("Tuba-0");
            // Only the two directions across the rim shrink; its width stays.
            EXPECT_FLOAT_EQ(rim->localScale().x, 1.0f);
            EXPECT_NEAR(rim->localScale().y, c.rimYZ, 1e-6f);
            EXPECT_NEAR(rim->localScale().z, c.rimYZ, 1e-6f);
            EXPECT_EQ(Blend(m.visual(w)->Find("Tire-0")), static_cast<float>(c.size));
        }
    }
}

// The tires grow by 0.5 - 0.35 = 0.15, which is taken off the axle meshes. The reference width is
// the last one applied, so the same stored value gives another axle scale on the second run.
TEST_F(SuspensionApplyTest, WiderTiresRescaleTheVisualsAndStretchTheAxlesDifferentlyOnLaterRuns) {
    // The semi truck's two solid axles are both 1.6 wide.
    StoreStockWheels(0);
    Store(0, cn::FrontWheelsWidth, 0.5f);
    Store(0, cn::RearWheelsWidth, 0.5f);
    Model m = Spawn("SemiTruck", 0);
    for (size_t w = 0; w < 4; ++w) {
        EXPECT_FLOAT_EQ(m.wheel(w)->tire.width, 0.5f);
        // The visual grows by new width over old width, about 1.43, and only along x because the
        // radius stayed at stock.
        EXPECT_FLOAT_EQ(m.visual(w)->localScale().x, 0.5f / 0.35f) << w;
        EXPECT_FLOAT_EQ(m.visual(w)->localScale().y, 1.0f) << w;
    }
    Transform* front = m.Find("SolidAxleFront");
    Transform* rear = m.Find("SolidAxleRear");
    // Half the tire change at the front (-0.075), all of it at the rear (-0.15).
    EXPECT_FLOAT_EQ(front->localScale().x, 1.6f - 0.075f);
    EXPECT_FLOAT_EQ(rear->localScale().x, 1.6f - 0.15f);

    // The next run measures from the width the first one applied.
    m.suspension->Refresh(false, 0, 0);
    // Now the change is 0.5 - 0.5 = 0, nothing is taken off, and both axles return to their full
    // 1.6.
    EXPECT_FLOAT_EQ(front->localScale().x, 1.6f);
    EXPECT_FLOAT_EQ(rear->localScale().x, 1.6f);
    EXPECT_FLOAT_EQ(m.visual(0)->localScale().x, 0.5f / 0.35f) << "a kept width keeps the scale";
}

// The base scale is a single value shared by all axles: the first run leaves the last axle's scale
// in it, and later runs start every axle from there.
TEST_F(SuspensionApplyTest, LaterRunsStretchEveryAxleFromTheScaleOfTheLastAxleTheFirstRunSaw) {
    // The truck's Trophy rear axle (1.2 wide) comes last in the first run.
    StoreStockWheels(0);
    // With no stage bought the front width would be held to 0.16 and the 0.2 below would not
    // arrive.
    BuyAllStages(0);
    Store(0, cn::AxleKey(cn::FrontAxle, 0, cn::AxisWidth), 0.2f);
    Model m = Spawn("Truck", 0);
    Transform* front = m.Find("SolidAxleFront");
    // 1.6 + 0.14 = 1.74 on the first run, from the axle's own scale.
    EXPECT_FLOAT_EQ(front->localScale().x, 1.6f + 0.2f * 0.5f * 1.4f);
    EXPECT_FLOAT_EQ(m.Find("TrophyAxleRear")->localScale().x, 1.2f) << "hidden, still stretched";
    m.suspension->Refresh(false, 0, 0);
    // The same added 0.14, but on the Trophy axle's 1.2, which makes 1.34.
    EXPECT_FLOAT_EQ(front->localScale().x, 1.2f + 0.2f * 0.5f * 1.4f);
}

// Height and depth are multiplied by new radius over old radius, 0.6 / 0.47 or about 1.28; the
// width belongs to another setting and stays.
TEST_F(SuspensionApplyTest, TireRadiusRescalesHeightAndDepthOfTheVisuals) {
    StoreStockWheels(0);
    Store(0, cn::RearWheelsRadius, 0.6f);
    Model m = Spawn("Truck", 0);
    for (size_t w : {2u, 3u}) {
        EXPECT_FLOAT_EQ(m.wheel(w)->tire.radius, 0.6f);
        EXPECT_FLOAT_EQ(m.visual(w)->localScale().y, 0.6f / 0.47f);
        EXPECT_FLOAT_EQ(m.visual(w)->localScale().z, 0.6f / 0.47f);
        EXPECT_FLOAT_EQ(m.visual(w)->localScale().x, 1.0f);
    }
    // The front radius was left at stock, so a change at the rear must not reach the front
    // visuals.
    EXPECT_FLOAT_EQ(m.visual(0)->localScale().y, 1.0f);
}

// The visual scale is a ratio of new to last size, so a 0 on either side has to be skipped: as the
// new size it would flatten the wheel, as the last size it would divide by zero.
TEST_F(SuspensionApplyTest, ASizeOfZeroReachesTheWheelsButNeverTheVisualsAndIsNoReferenceLater) {
    StoreStockWheels(0);
    Store(0, cn::FrontWheelsWidth, 0.0f);
    Store(0, cn::FrontWheelsRadius, 0.0f);
    Model m = Spawn("Truck", 0);
    EXPECT_EQ(m.wheel(0)->tire.width, 0.0f);
    EXPECT_EQ(m.wheel(1)->tire.radius, 0.0f);
    EXPECT_EQ(m.visual(0)->localScale(), Vector3::one());

    // With 0 as the reference there is nothing to scale from: the visuals stay as they are.
    Store(0, cn::FrontWheelsWidth, 0.5f);
    Store(0, cn::FrontWheelsRadius, 0.6f);
    m.suspension->Refresh(false, 0, 0);
    // The wheels still take the new sizes; it is only the visual rescale that is left out on this
    // run.
    EXPECT_FLOAT_EQ(m.wheel(0)->tire.width, 0.5f);
    EXPECT_FLOAT_EQ(m.wheel(1)->tire.radius, 0.6f);
    EXPECT_EQ(m.visual(0)->localScale(), Vector3::one());
    EXPECT_EQ(m.visual(1)->localScale(), Vector3::one());
}

// The first run remembers the wheels' places, and every run computes from those. Computing from
// the current places would add up the widths run after run.
TEST_F(SuspensionApplyTest, TrackWidthAndRearOffsetMoveTheWheelsFromWhereTheFirstRunFoundThem) {
    StoreStockWheels(0);
    BuyAllStages(0);
    // Type 2 also changes the index in the keys, so its width is stored under FrontAxle 2 while
    // the rear stays at 0.
    Store(0, cn::FrontAxle, 2);  // independent: its wheel carriers move too
    Store(0, cn::AxleKey(cn::FrontAxle, 2, cn::AxisWidth), 0.2f);
    Store(0, cn::AxleKey(cn::RearAxle, 0, cn::AxisWidth), 0.4f);
    Store(0, cn::AxleKey(cn::RearAxle, 0, cn::Offset), 0.3f);
    Model m = Spawn("Truck", 0);
    // Each side moves by half the width: 0.8 + 0.1 at the front, 0.8 + 0.2 at the rear. The offset
    // pushes only the rear back, -1.4 - 0.3 = -1.7.
    const struct {
        size_t wheel;
        float x, z;
    } expected[] = {{0, -0.9f, 1.4f}, {1, 0.9f, 1.4f}, {2, -1.0f, -1.7f}, {3, 1.0f, -1.7f}};
    for (const auto& e : expected) {
        const Vector3 p = m.wheel(e.wheel)->transform()->localPosition();
        EXPECT_FLOAT_EQ(p.x, e.x) << e.wheel;
        EXPECT_FLOAT_EQ(p.y, 0.0f) << e.wheel;
        EXPECT_FLOAT_EQ(p.z, e.z) << e.wheel;
    }
    // The carriers stand 0.4 from the middle and move out by the same 0.1 as their wheels.
    EXPECT_FLOAT_EQ(m.Find("IndependentAxleFront/Control_Box_Left")->localPosition().x, -0.5f);
    EXPECT_FLOAT_EQ(m.Find("IndependentAxleFront/Control_Box_Right")->localPosition().x, 0.5f);

    // Narrower again: the same first-run places, nothing compounds.
    Store(0, cn::AxleKey(cn::FrontAxle, 2, cn::AxisWidth), 0.0f);
    Store(0, cn::AxleKey(cn::RearAxle, 0, cn::Offset), 0.0f);
    m.suspension->Refresh(false, 0, 0);
    // Had the run started from the current -0.9, a width of 0 would have left the wheel there.
    EXPECT_FLOAT_EQ(m.wheel(0)->transform()->localPosition().x, -0.8f);
    EXPECT_FLOAT_EQ(m.wheel(3)->transform()->localPosition().z, -1.4f);
    EXPECT_FLOAT_EQ(m.Find("IndependentAxleFront/Control_Box_Left")->localPosition().x, -0.4f);
}

TEST_F(SuspensionApplyTest, AtvAndCrawlerWidenTheirSuspensionMeshes) {
    StoreStockWheels(0);
    BuyAllStages(0);
    Store(0, cn::AxleKey(cn::RearAxle, 0, cn::AxisWidth), 0.3f);
    Model atv = Spawn("ATV", 0);
    EXPECT_FLOAT_EQ(Blend(atv.Find("Suspension")), 30.0f);

    StoreStockWheels(1);
    BuyAllStages(1);
    Store(1, cn::AxleKey(cn::FrontAxle, 0, cn::AxisWidth), 0.2f);
    Store(1, cn::AxleKey(cn::RearAxle, 0, cn::AxisWidth), 0.4f);
    Model crawler = Spawn("Crawler", 1);
    EXPECT_FLOAT_EQ(Blend(crawler.Find("Suspension_Front")), 10.0f);
    EXPECT_FLOAT_EQ(Blend(crawler.Find("Suspension_Rear")), 20.0f);
}

// Sixteen pieces are four corners with a spring, an arm, a top and a bottom marker each. The
// checks sample each kind of piece at a different corner, which would show swapped corners as
// well.
TEST_F(SuspensionApplyTest, CornerModelsTakeTheirBonesAndSixteenCornerPieces) {
    const struct {
        const char* model;
        const char* axleFront;  // "" for none
        const char* axleRear;
        const char* wheelFL;
    } kinds[] = {{"ATV", "", "Frame/Control_Rear", "Frame/Control_Left"},
                 {"Crawler", "Frame/Control_Front", "Frame/Control_Rear", ""},
                 {"SxS", "", "", "Frame/Control_Front_Left"}};
    int slot = 0;
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.model);
        Model m = Spawn(k.model, slot++);
        // An empty path stands for a bone the model does not use, and the rig's entry is then
        // expected to be null.
        auto bone = [&](const char* path) { return *path ? m.Find(path) : nullptr; };
        EXPECT_EQ(m.rig->axleBones[0].Get(), bone(k.axleFront));
        EXPECT_EQ(m.rig->axleBones[1].Get(), bone(k.axleRear));
        EXPECT_EQ(m.rig->wheelBones[0].Get(), bone(k.wheelFL));
        EXPECT_EQ(m.rig->corners.RR.spring.Get(), m.Find("Springs/SpringRR"));
        EXPECT_EQ(m.rig->corners.FL.springArm.Get(), m.Find("Springs/SpringArmFL"));
        EXPECT_EQ(m.rig->corners.RL.springDistance.Get(),
                  m.Find("body/Markers/SpringDistanceTopRL"));
        EXPECT_NE(m.rig->corners.FR.springDistanceBottom.Get(), nullptr);
    }
}

TEST_F(SuspensionApplyTest, InnerTiresShowOnlyOnSolidFrontsAndNeverOnAnSxsOrTheSpareWheel) {
    StoreStockWheels(0);
    Model sxs = Spawn("SxS", 0);
    // Checked on all four wheels, because on this model the rear ones are hidden too.
    for (size_t w = 0; w < 4; ++w) EXPECT_FALSE(Shown(sxs.visual(w), "UnutarGume")) << w;

    StoreStockWheels(1);
    // The rear choices differ from the front's 0, which shows that the spare wheel is dressed like
    // the rear.
    Store(1, cn::RearTires, 1);
    Store(1, cn::RearRims, 1);
    Model truck = Spawn("Truck", 1);
    EXPECT_TRUE(Shown(truck.visual(0), "UnutarGume"));
    engine::GameObject* spare =
        engine::Instantiate(engine::Resources::LoadPrefab("Suspension/Wheel"));
    Transform* wheel = spare->transform();
    // -1 means no choice of its own: the suspension's current rear tire and rim are used.
    truck.suspension->SetSpareWheel(wheel, -1, -1);
    EXPECT_FALSE(Shown(wheel, "UnutarGume"));
    EXPECT_TRUE(Shown(wheel, "Tire-1")) << "the rear tire";
    EXPECT_TRUE(Shown(wheel, "Tuba-1")) << "the rear rim";
    // The stored size 15 gives 1.14 - 0.15 = 0.99, as on the mounted wheels.
    EXPECT_NEAR(wheel->Find("Tuba-1")->localScale().y, 0.99f, 1e-6f) << "the rear rim size";

    // A preview's choice sticks to the suspension's rear fields.
    truck.suspension->SetSpareWheel(wheel, 0, -1);
    // The tire passed as 0 overwrites the field, while the -1 for the rim leaves the stored 1 in
    // place.
    EXPECT_EQ(truck.suspension->rear.wheelTire, 0);
    EXPECT_EQ(truck.suspension->rear.wheelRim, 1);
    EXPECT_TRUE(Shown(wheel, "Tire-0"));
}

TEST_F(SuspensionApplyTest, PreviewRimsShowOnTheWheelsWithoutChangingTheStoredChoice) {
    StoreStockWheels(0);
    Store(0, cn::FrontRimsSize, 50);
    Model m = Spawn("Truck", 0);
    // The two 1s dress the front wheels with their second tire and rim; the 0s keep the rear on
    // the first.
    m.suspension->SetRimSizeTemp(1, 0, 1, 0);
    EXPECT_TRUE(Shown(m.visual(1), "Tire-1"));
    EXPECT_FALSE(Shown(m.visual(1), "Tire-0"));
    EXPECT_TRUE(Shown(m.visual(0), "Tuba-1"));
    EXPECT_FALSE(Shown(m.visual(0), "Tuba-0"));
    // The preview rim is scaled for the stored size of 50, not for a stock one: 1.16 - 0.5 = 0.66.
    EXPECT_NEAR(m.visual(0)->Find("Tuba-1")->localScale().z, 0.66f, 1e-6f);
    EXPECT_TRUE(Shown(m.visual(2), "Tire-0"));
    // Unlike SetSpareWheel, this preview leaves the fields alone, so they still hold the choice
    // from the store.
    EXPECT_EQ(m.suspension->front.wheelTire, 0);
    EXPECT_EQ(m.suspension->front.wheelRim, 0);

    m.suspension->HideAllTiresRims();
    for (size_t w = 0; w < 4; ++w)
        for (const char* child : {"Tire-0", "Tire-1", "Tuba-0", "Tuba-1"})
            EXPECT_FALSE(Shown(m.visual(w), child)) << w << child;
    EXPECT_FALSE(Shown(m.visual(1), "UnutarGume"));
    EXPECT_TRUE(Shown(m.visual(2), "UnutarGume")) << "rear inner tires are the model's";
}

// The thickness is a base plus the shock size. Saved runs keep the base, while a preview takes the
// present scale as the new base, so the order of the calls decides the result.
TEST_F(SuspensionApplyTest, ShockSizeThickensFromBasesThatAPreviewTakesAgain) {
    StoreStockWheels(0);
    BuyAllStages(0);
    Store(0, cn::AxleKey(cn::FrontAxle, 0, cn::ShockSize), 0.5f);
    Model m = Spawn("Truck", 0);
    Transform* spring = m.Find("SolidAxleSpringsFront/SpringFR");
    // The model's own thickness is 0.2: 0.2 + 0.5 = 0.7.
    EXPECT_FLOAT_EQ(spring->localScale().x, 0.7f);
    EXPECT_FLOAT_EQ(spring->localScale().y, 0.7f);
    m.suspension->Refresh(false, 0, 0);
    EXPECT_FLOAT_EQ(spring->localScale().x, 0.7f) << "saved runs keep the first bases";

    // Previewing the installed axle shows it bare, from its thickened scale.
    m.suspension->Refresh(true, 0, 0);
    // The preview uses a shock size of 0 on the new base of 0.7, so nothing changes to the eye.
    EXPECT_FLOAT_EQ(spring->localScale().x, 0.7f);
    m.suspension->Refresh(false, 0, 0);
    // The saved 0.5 now goes on top of the base the preview took: 0.7 + 0.5 = 1.2.
    EXPECT_FLOAT_EQ(spring->localScale().x, 1.2f);
}

// SetupTracks sets the mode, radius, material and visual outright but adds to the friction and the
// centre of mass, so calling it twice is not the same as calling it once.
TEST_F(SuspensionApplyTest, TracksReplaceTheWheelsAndAddGripAndLowerTheCentreOfMassOnEveryCall) {
    Model m = Spawn("Truck");
    std::vector<std::shared_ptr<engine::Material>> materials;
    std::vector<engine::Ref<engine::GameObject>> tracks;
    for (int i = 0; i < 4; ++i) {
        materials.push_back(std::make_shared<engine::Material>());
        tracks.emplace_back(
            engine::GameObject::Create("Track" + std::to_string(i), m.root->transform()));
    }
    m.suspension->SetupTracks(0.48f, materials, tracks);
    m.suspension->SetupTracks(0.48f, materials, tracks);
    for (size_t w = 0; w < 4; ++w) {
        const engine::WheelController* wc = m.wheel(w);
        EXPECT_TRUE(wc->trackMode);
        EXPECT_TRUE(wc->singleRay);
        EXPECT_FLOAT_EQ(wc->tire.radius, 0.48f);
        // Lists and wheels are matched by position: entry w belongs to wheel w.
        EXPECT_EQ(wc->trackMaterial, materials[w]);
        EXPECT_EQ(wc->nonRotatingVisual.Get(), tracks[w]->transform());
        // Each of the two calls adds 0.1 to the starting 1.0.
        EXPECT_FLOAT_EQ(wc->forwardFriction.forceCoefficient, 1.2f);
    }
    EXPECT_FLOAT_EQ(m.root->GetComponent<engine::CenterOfMass>()->offset.y, -0.4f);
    // A later set-up run gives the wheels their radius again and nothing else.
    m.suspension->Refresh(false, 0, 0);
    // The tire radius goes back to 0.47 although the track mode stays on, so whoever refreshes a
    // tracked vehicle has to set the track radius again.
    EXPECT_FLOAT_EQ(m.wheel(0)->tire.radius, 0.47f);
    EXPECT_TRUE(m.wheel(0)->trackMode);
}

TEST_F(SuspensionApplyTest, TracksGoOnlyToWheelsThatHaveATrackAndAMaterial) {
    Model m = Spawn("Truck");
    // Three materials but two tracks: wheel 2 has a material and no track, wheel 3 has neither, so
    // both must stay ordinary wheels.
    std::vector<std::shared_ptr<engine::Material>> materials(3,
                                                             std::make_shared<engine::Material>());
    std::vector<engine::Ref<engine::GameObject>> tracks = {engine::GameObject::Create("TrackFL"),
                                                           engine::GameObject::Create("TrackFR")};
    m.suspension->SetupTracks(0.48f, materials, tracks);
    for (size_t w = 0; w < 4; ++w) {
        EXPECT_EQ(m.wheel(w)->trackMode, w < 2) << w;
        EXPECT_FLOAT_EQ(m.wheel(w)->tire.radius, w < 2 ? 0.48f : 0.47f) << w;
        EXPECT_FLOAT_EQ(m.wheel(w)->forwardFriction.forceCoefficient, w < 2 ? 1.1f : 1.0f) << w;
    }
}

// The second argument of the stage call selects what is bought: 0 counts for power and 3 for grip.
// Two stages of the first and one of the second are bought for slot 0.
TEST_F(SuspensionApplyTest, PowerFollowsTheBoughtStagesAndGripAddsToTheFrictionOnEveryCall) {
    SaveSystem::OwnedVehiclePowerStageSet(0, 0);
    SaveSystem::OwnedVehiclePowerStageSet(0, 0);
    SaveSystem::OwnedVehiclePowerStageSet(0, 3);
    Model m = Spawn("Truck", 0);
    // (200 - 100) / 3 = 33 a third, in four stages: two bought give 16.5.
    m.suspension->SetPower(0, 100, 200, 4);
    // The third is a whole number, 33. Over four stages that is 8.25 each, so two add 16.5 to the
    // 100.
    EXPECT_FLOAT_EQ(m.vc->engine.maxPower, 116.5f);
    // One grip stage of four from 0.8 to 1.3 gives 0.925: half of 0.125 over the model's 0.8.
    m.suspension->SetGrip(0, 0.8f, 1.3f, 4);
    m.suspension->SetGrip(0, 0.8f, 1.3f, 4);
    // Each call adds 0.125 / 2 = 0.0625 to the friction, so two calls take it from 1.0 to 1.125.
    for (size_t w = 0; w < 4; ++w)
        EXPECT_FLOAT_EQ(m.wheel(w)->forwardFriction.forceCoefficient, 1.125f) << w;
}

// The hand-over fills the entries that exist and never grows the lists, so a rig with fewer bones
// is not written past its end.
TEST_F(SuspensionApplyTest, RigListsShorterThanTheHandOverGetOnlyTheEntriesTheyHave) {
    Model m = Place("Truck", 0);
    StoreStockWheels(0);
    // The lists are cut before the first frame, because that frame does the hand-over.
    m.rig->axleBones.resize(1);
    m.rig->wheelBones.clear();
    engine::Engine::Step();
    ASSERT_EQ(m.rig->axleBones.size(), 1u);
    EXPECT_TRUE(m.rig->wheelBones.empty());
    EXPECT_EQ(m.rig->axleBones[0].Get(), m.Find("SolidAxleFront/Control_Front"));
    // One more frame makes the rig work with the short lists, not just receive them.
    engine::Engine::Step();
}

}  // namespace
