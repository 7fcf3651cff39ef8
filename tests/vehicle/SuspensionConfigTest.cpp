// The suspension set-up from its three sources: the dealership model, an owned slot's stored
// values (with the repairs of missing ones), the workshop's axle and look preview, and a remote
// player's record (with the fall-backs for values no honest player sends); and the axle-set
// look-up of every front and rear type.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/CustomizationNames.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "tests/vehicle/SuspensionFixture.h"
#include "vehicle/TempCustomize.h"

using engine::Transform;
using suspension_testing::Model;
using Type = Suspension::SuspensionType;

namespace cn = customization;

namespace {

// Needs nothing beyond the shared fixture; the class gives these tests their own suite name.
class SuspensionConfigTest : public suspension_testing::SuspensionTest {};

// The five front lists are parallel and indexed by the stored front axle index, so their order has
// to stay that of the truck's front types.
const char* kFrontAxles[] = {"SolidAxleFront", "SolidAxleProFront", "IndependentAxleFront",
                             "TrophyAxleFront", "IbeamAxleFront"};
const char* kFrontSprings[] = {"SolidAxleSpringsFront", "SolidAxleProSpringsFront",
                               "IndependentAxleSpringsFront", "TrophyAxleSpringsFront",
                               "IbeamAxleSpringsFront"};
const char* kFrontBodySets[] = {"SolidAxle", "SolidAxlePro", "IndependentAxle", "TrophyAxle",
                                "IbeamAxle"};
// The truck's rear list is Solid, SolidPro, Trophy.
const char* kRearAxles[] = {"SolidAxleRear", "SolidAxleProRear", "TrophyAxleRear"};
// The rear lists are shorter and count positions in the truck's rear list: index 2 is Trophy here,
// while it is Independent at the front.
const char* kRearSprings[] = {"SolidAxleSpringsRear", "SolidAxleProSpringsRear",
                              "TrophyAxleSpringsRear"};
const char* kRearBodySets[] = {"SolidAxle", "SolidAxlePro", "TrophyAxle"};

// Shared by the tests that count events; each sets it to 0 just before it starts listening.
int refreshRearCount = 0;
// A plain function, so that the same pointer can be given to StartListening and later to
// StopListening.
void CountRefreshRear() {
    ++refreshRearCount;
}

// Gives a readable word for an empty reference or a missing parent, so a failed check prints names
// and does not crash.
std::string ParentName(const engine::Ref<Transform>& t) {
    return t && t->parent() ? t->parent()->name() : "(none)";
}

// Spawned without a slot, the suspension has no store to read: it takes the first type of each
// list and the spring values already on the wheels.
TEST_F(SuspensionConfigTest, ADealershipModelShowsItsFirstTypesAndItsOwnSprings) {
    Model m = Spawn("Truck");
    Suspension& s = *m.suspension;
    // -1 marks a vehicle that belongs to no owned slot.
    EXPECT_EQ(s.index, -1);
    EXPECT_EQ(s.suspensionFront, Type::Solid);
    EXPECT_EQ(s.suspensionRear, Type::Solid);
    // What the wheel controllers carry, not the model's defaults (35000, 0.35).
    EXPECT_EQ(s.front.springForce, 30000.0f);
    EXPECT_EQ(s.rear.springForce, 30000.0f);
    EXPECT_FLOAT_EQ(s.front.travel, 0.3f);
    EXPECT_EQ(s.front.shockSize, s.front.shockSizeDefault);
    EXPECT_EQ(s.front.dampingBump, 1300);
    EXPECT_EQ(s.rear.dampingRebound, 1500);
    // Checked on a wheel too, so the value is known to have been applied and not just held in the
    // settings.
    EXPECT_EQ(m.wheel(3)->damper.reboundForce, 1500.0f);
    // The record stays as it was created, because publishing it is tied to an owned slot.
    EXPECT_EQ(s.MultiplayerDataSuspension.front.springForce, 0.0f) << "no record without a slot";
    EXPECT_TRUE(m.Active("SolidAxleFront"));
    EXPECT_FALSE(m.Active("TrophyAxleFront"));
}

// Runs all fifteen pairs, since the two ends share the body's marker sets and the rig; a mistake
// at one end may show only beside a certain type at the other.
TEST_F(SuspensionConfigTest, EveryStoredAxleTypeShowsItsObjectsAndHandsItsPiecesToTheRig) {
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 3; ++b) {
            SCOPED_TRACE("front " + std::to_string(a) + " rear " + std::to_string(b));
            // Each pair gets its own slot from 0 to 14, for example front 4 and rear 2 give 4 * 3
            // + 2 = 14, so no pair sees values another one stored.
            const int slot = a * 3 + b;
            Store(slot, cn::FrontAxle, a);
            Store(slot, cn::RearAxle, b);
            Model m = Spawn("Truck", slot);
            Suspension& s = *m.suspension;
            Rigging& rig = *m.rig;
            EXPECT_EQ(static_cast<int>(s.suspensionFront), a);
            // The stored rear index is a position in the model's list and not the type's own
            // number, so it has to be looked up there.
            EXPECT_EQ(s.suspensionRear, s.rearSuspensions[static_cast<size_t>(b)]);

            // Checks the hidden sets along with the shown one, because two visible axles at one
            // end would otherwise go unnoticed.
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(m.Active(kFrontAxles[i]), i == a) << kFrontAxles[i];
                EXPECT_EQ(m.Active(kFrontSprings[i]), i == a) << kFrontSprings[i];
            }
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(m.Active(kRearAxles[i]), i == b) << kRearAxles[i];
                EXPECT_EQ(m.Active(kRearSprings[i]), i == b) << kRearSprings[i];
            }
            EXPECT_EQ(ParentName(rig.corners.FL.spring), kFrontSprings[a]);
            EXPECT_EQ(ParentName(rig.corners.FR.spring), kFrontSprings[a]);
            EXPECT_EQ(ParentName(rig.corners.RR.spring), kRearSprings[b]);
            // The top markers come from the body's set of the same type as that end's axle; front
            // and rear can therefore use different sets.
            EXPECT_EQ(ParentName(rig.corners.FL.springDistance), kFrontBodySets[a]);
            EXPECT_EQ(ParentName(rig.corners.RL.springDistance), kRearBodySets[b]);
            // The bottom marker lies under the axle's control bone, so it moves with the axle
            // while the top one moves with the body.
            EXPECT_EQ(rig.corners.RR.springDistanceBottom.Get(),
                      m.Find(std::string(kRearAxles[b]) + "/Control_Rear/SpringDistanceBottomRR"));
            EXPECT_EQ(rig.axleBones[1].Get(), m.Find(std::string(kRearAxles[b]) + "/Control_Rear"));

            // Solid and SolidPro, types 0 and 1, join both front wheels by one bone; the other
            // three carry each wheel on a bone of its own.
            const bool solidFront = a <= 1;
            if (solidFront) {
                EXPECT_EQ(rig.axleBones[0].Get(),
                          m.Find(std::string(kFrontAxles[a]) + "/Control_Front"));
                // The kind of bone that is not used must be null, so that the rig does not move
                // parts of an axle the vehicle does not show.
                EXPECT_EQ(rig.wheelBones[0].Get(), nullptr);
            } else {
                EXPECT_EQ(rig.axleBones[0].Get(), nullptr);
                EXPECT_EQ(rig.wheelBones[0].Get(),
                          m.Find(std::string(kFrontAxles[a]) + "/Control_Box_Left/Control_Left"));
                EXPECT_EQ(rig.wheelBones[1].Get(),
                          m.Find(std::string(kFrontAxles[a]) + "/Control_Box_Right/Control_Right"));
            }
            EXPECT_EQ(rig.corners.FL.springArm != nullptr, a == 1)
                << "arms only on SolidPro at the front";
            EXPECT_EQ(rig.corners.FL.hydro != nullptr, a == 3)
                << "hydraulics only on Trophy at the front";
            // At the rear both SolidPro and Trophy have arms, unlike at the front, where only
            // SolidPro has them.
            EXPECT_EQ(rig.corners.RL.springArm != nullptr, b >= 1);
            EXPECT_EQ(rig.corners.RR.hydro != nullptr, b == 2);
            if (a == 3) {
                EXPECT_EQ(ParentName(rig.corners.FR.hydroDistance), "TrophyAxle");
            }

            // The inner tire shows on the front wheels of solid front axles only; the rear
            // wheels keep the model's own (shown) state.
            for (size_t w = 0; w < 4; ++w) {
                Transform* inner = m.visual(w)->Find("UnutarGume");
                ASSERT_NE(inner, nullptr);
                EXPECT_EQ(inner->gameObject()->activeSelf(), w >= 2 || solidFront) << "wheel " << w;
            }
        }
}

// Nothing is stored, so both ends use type 0 and therefore the one SolidAxle set, which holds the
// markers of all four corners.
TEST_F(SuspensionConfigTest, TheSameSolidTypeAtBothEndsHidesAllFourTopMarkersOfItsBodySet) {
    Model m = Spawn("Truck", 0);
    for (const char* corner : {"FL", "FR", "RL", "RR"})
        EXPECT_FALSE(m.Active(std::string("body/SolidAxle/SpringDistanceTop") + corner)) << corner;
    // Hidden markers still serve as points.
    EXPECT_EQ(m.rig->corners.FL.springDistance.Get(), m.Find("body/SolidAxle/SpringDistanceTopFL"));
}

// The axle index is part of each tuning key, so the stored types must be known before any width,
// force or travel can be read.
TEST_F(SuspensionConfigTest, StoredValuesAreReadUnderTheNamesOfTheStoredAxleIndices) {
    const int slot = 3;
    // Every stage bought for the two axle types, so that every value below is in range.
    for (int i = 0; i < 4; ++i) {
        // Bought stages are counted per axle type too: the names carry the same indices, 1 and 2,
        // as the axles stored below.
        SaveSystem::OwnedVehicleCustomStageSet(slot, "FrontAxle1");
        SaveSystem::OwnedVehicleCustomStageSet(slot, "RearAxle2");
    }
    Store(slot, cn::FrontAxle, 1);
    Store(slot, cn::RearAxle, 2);
    Store(slot, cn::AxleKey(cn::FrontAxle, 1, cn::AxisWidth), 0.2f);
    Store(slot, cn::AxleKey(cn::RearAxle, 2, cn::AxisWidth), 0.4f);
    Store(slot, cn::AxleKey(cn::FrontAxle, 1, cn::SpringForce), 40000.0f);
    Store(slot, cn::AxleKey(cn::RearAxle, 2, cn::Travel), 0.5f);
    Store(slot, cn::AxleKey(cn::FrontAxle, 1, cn::ShockSize), 0.3f);
    // Front and rear get different signs, which shows that the stored number is a shift of the
    // defaults and may lower them.
    Store(slot, cn::AxleKey(cn::FrontAxle, 1, cn::Damping), -200);
    Store(slot, cn::AxleKey(cn::RearAxle, 2, cn::Damping), 100);
    Store(slot, cn::AxleKey(cn::RearAxle, 2, cn::Steering), 0.25f);
    Store(slot, cn::AxleKey(cn::RearAxle, 2, cn::Offset), 0.1f);
    Store(slot, cn::AxleKey(cn::FrontAxle, 0, cn::SpringForce),
          11111.0f);  // another index: not read
    Store(slot, cn::FrontRimsSize, 20);
    Store(slot, cn::RearRimsSize, 30);
    Store(slot, cn::FrontWheelsWidth, 0.4f);
    Store(slot, cn::RearWheelsWidth, 0.45f);
    Store(slot, cn::FrontWheelsRadius, 0.5f);
    Store(slot, cn::RearWheelsRadius, 0.55f);
    // Only one end is stored for tires and for rims, so a value that reached the wrong end would
    // show.
    Store(slot, cn::FrontTires, 1);
    Store(slot, cn::RearRims, 1);

    Model m = Spawn("Truck", slot);
    const Suspension& s = *m.suspension;
    EXPECT_EQ(s.index, slot);
    EXPECT_EQ(s.suspensionFront, Type::SolidPro);
    EXPECT_EQ(s.suspensionRear, Type::Trophy);
    EXPECT_FLOAT_EQ(s.front.axleWidth, 0.2f);
    EXPECT_FLOAT_EQ(s.rear.axleWidth, 0.4f);
    EXPECT_EQ(s.front.springForce, 40000.0f);
    // Never stored: the defaults, written to the store for the index in use.
    EXPECT_EQ(s.rear.springForce, 36000.0f);
    // Reading has a side effect here: a missing value is repaired by writing the default under the
    // key of the axle in use, index 2.
    EXPECT_EQ(StoredFloat(slot, cn::AxleKey(cn::RearAxle, 2, cn::SpringForce)), 36000.0f);
    EXPECT_FLOAT_EQ(s.front.travel, 0.35f);
    EXPECT_FLOAT_EQ(StoredFloat(slot, cn::AxleKey(cn::FrontAxle, 1, cn::Travel)), 0.35f);
    EXPECT_FLOAT_EQ(s.rear.travel, 0.5f);
    EXPECT_FLOAT_EQ(s.front.shockSize, 0.3f);
    EXPECT_EQ(s.rear.shockSize, 0.0f) << "a shock size of 0 stays 0";
    // 1300 - 200 = 1100 on bump and 1500 - 200 = 1300 on rebound.
    EXPECT_EQ(s.front.dampingBump, 1100);
    EXPECT_EQ(s.front.dampingRebound, 1300);
    // The rear shift of 100 gives 1300 + 100 and 1500 + 100.
    EXPECT_EQ(s.rear.dampingBump, 1400);
    EXPECT_EQ(s.rear.dampingRebound, 1600);
    EXPECT_FLOAT_EQ(s.rearSteering, 0.25f);
    EXPECT_FLOAT_EQ(s.rearAxleOffset, 0.1f);
    EXPECT_EQ(s.front.wheelTire, 1);
    EXPECT_EQ(s.rear.wheelRim, 1);

    // On the wheel controllers.
    EXPECT_EQ(m.wheel(1)->spring.maxForce, 40000.0f);
    EXPECT_EQ(m.wheel(2)->spring.maxForce, 36000.0f);
    EXPECT_FLOAT_EQ(m.wheel(3)->spring.maxLength, 0.5f);
    EXPECT_EQ(m.wheel(0)->damper.bumpForce, 1100.0f);
    EXPECT_EQ(m.wheel(2)->damper.reboundForce, 1600.0f);
    EXPECT_FLOAT_EQ(m.vc->axles[1].steerCoefficient, 0.25f);
    EXPECT_FLOAT_EQ(m.wheel(1)->tire.width, 0.4f);
    EXPECT_FLOAT_EQ(m.wheel(3)->tire.radius, 0.55f);

    // The published record: everything but the look and the damping and steering.
    const MultiplayerDataSuspension& r = s.MultiplayerDataSuspension;
    EXPECT_EQ(r.suspensionFront, 1);
    EXPECT_EQ(r.suspensionRear, 2);
    // The repaired default is published as well, so a remote vehicle gets the force in use and not
    // a missing one.
    EXPECT_EQ(r.rear.springForce, 36000.0f);
    EXPECT_FLOAT_EQ(r.rear.travel, 0.5f);
    EXPECT_FLOAT_EQ(r.front.shockSize, 0.3f);
    EXPECT_EQ(r.rear.rimSize, 30);
    EXPECT_FLOAT_EQ(r.front.wheelRadius, 0.5f);
    EXPECT_FLOAT_EQ(r.rearAxleOffset, 0.1f);
    EXPECT_EQ(r.front.wheelTire, 0) << "tires and rims travel in the look record";
}

// A damaged or edited store: each stored tuning value is held to the range the bought stages
// give it (the front axle and the rear wheels at stage 0, the rear axle at stage 2, the front
// wheels at a stage count past the last, which counts as the last), so the sums of the damping
// cannot overflow and the wheels get usable forces and sizes.
TEST_F(SuspensionConfigTest, StoredTuningIsHeldToTheRangeOfTheBoughtStages) {
    // The stage key written by hand below contains this slot number, so the two have to be changed
    // together.
    const int slot = 1;
    const auto axle = [](const char* end, const char* option) {
        return cn::AxleKey(end, 0, option);
    };
    // Each call adds one stage, so two calls put this axle at stage 2.
    SaveSystem::OwnedVehicleCustomStageSet(slot, "RearAxle0");
    SaveSystem::OwnedVehicleCustomStageSet(slot, "RearAxle0");
    // Written straight to the preferences, because reaching this count through the stage call
    // would take one call for each stage.
    engine::PlayerPrefs::SetInt("owned_vehicle_1_custom_stage_FrontWheels", 2147483647);
    // The value must be limited before it is added to 1300, since the sum would not fit in an int.
    Store(slot, axle(cn::FrontAxle, cn::Damping), 2147483647);
    // The lowest int is written as a difference because 2147483648 by itself does not fit in an
    // int.
    Store(slot, axle(cn::RearAxle, cn::Damping), -2147483647 - 1);
    Store(slot, axle(cn::FrontAxle, cn::AxisWidth), 1e30f);
    Store(slot, axle(cn::RearAxle, cn::AxisWidth), -1.0f);
    Store(slot, axle(cn::FrontAxle, cn::SpringForce), -5e6f);
    Store(slot, axle(cn::RearAxle, cn::SpringForce), 1e9f);
    Store(slot, axle(cn::FrontAxle, cn::Travel), std::numeric_limits<float>::infinity());
    Store(slot, axle(cn::FrontAxle, cn::ShockSize), -3.0f);
    Store(slot, axle(cn::RearAxle, cn::ShockSize), 50.0f);
    Store(slot, axle(cn::RearAxle, cn::Steering), 50.0f);
    Store(slot, axle(cn::RearAxle, cn::Offset), -7.0f);
    Store(slot, cn::FrontRimsSize, -2147483647 - 1);
    Store(slot, cn::RearRimsSize, 2147483647);
    Store(slot, cn::FrontWheelsWidth, 100.0f);
    Store(slot, cn::RearWheelsRadius, -1.0f);

    Model m = Spawn("Truck", slot);
    const Suspension& s = *m.suspension;
    // The shift may reach 100 either way at stage 0, and 300 at stage 2, as the rear shows.
    EXPECT_EQ(s.front.dampingBump, 1300 + 100);
    EXPECT_EQ(s.front.dampingRebound, 1500 + 100);
    EXPECT_EQ(s.rear.dampingBump, 1300 - 300);
    EXPECT_EQ(s.rear.dampingRebound, 1500 - 300);
    // Stage 0 opens one fifth of the model's maximum width: 0.8 / 5 = 0.16.
    EXPECT_FLOAT_EQ(s.front.axleWidth, 0.16f);
    EXPECT_FLOAT_EQ(s.rear.axleWidth, 0.0f);
    // The lower limit of the front spring is 34000, which is below its default of 35000.
    EXPECT_FLOAT_EQ(s.front.springForce, 34000.0f);
    // Three of the five steps are open at stage 2: 36000 + 14400 = 50400.
    EXPECT_FLOAT_EQ(s.rear.springForce, 36000.0f + 24000.0f * 3 / 5);
    // Infinity ends at the upper limit like any number that is too large; at stage 0 that is 0.42,
    // against a default of 0.35.
    EXPECT_FLOAT_EQ(s.front.travel, 0.42f);
    EXPECT_FLOAT_EQ(s.front.shockSize, 0.0f);
    EXPECT_FLOAT_EQ(s.rear.shockSize, 1.2f);
    EXPECT_FLOAT_EQ(s.rearSteering, 0.6f);
    EXPECT_FLOAT_EQ(s.rearAxleOffset, 0.0f);
    // Rim sizes run from 0 to 70. The rear reaches 70 although no rear wheel stage was bought.
    EXPECT_EQ(s.front.rimSize, 0);
    EXPECT_EQ(s.rear.rimSize, 70);
    EXPECT_FLOAT_EQ(s.front.wheelWidth, 0.7f);
    // The lower limit of the radius is the stock one, so a negative value cannot shrink the tire
    // below it.
    EXPECT_FLOAT_EQ(s.rear.wheelRadius, 0.47f);
    // The limited numbers, and not the stored ones, have to be what the wheels receive.
    EXPECT_EQ(m.wheel(0)->damper.bumpForce, 1400.0f);
    EXPECT_EQ(m.wheel(3)->damper.reboundForce, 1200.0f);
    EXPECT_FLOAT_EQ(m.wheel(0)->spring.maxForce, 34000.0f);
    EXPECT_FLOAT_EQ(m.wheel(1)->spring.maxLength, 0.42f);
    EXPECT_FLOAT_EQ(m.wheel(1)->tire.width, 0.7f);
}

// A preview takes its tuning from the indices in the call, its types from the fields the caller
// has set, and its published indices from the store.
TEST_F(SuspensionConfigTest, AnAxlePreviewReadsThePreviewedIndicesButPublishesTheStoredOnes) {
    const int slot = 0;
    // Holds a value the default could never be, so reading the wrong index would show at once.
    Store(slot, cn::AxleKey(cn::FrontAxle, 1, cn::SpringForce), 1.0f);  // another index: not read
    // Stored for the installed axle; the preview of another one must not pick it up.
    Store(slot, cn::AxleKey(cn::FrontAxle, 0, cn::ShockSize), 0.5f);
    Store(slot, cn::AxleKey(cn::RearAxle, 1, cn::Travel), 0.42f);
    Model m = Spawn("Truck", slot);
    // Counting starts after Spawn, so events from the first set-up are not included.
    refreshRearCount = 0;
    EventManager::StartListening(events::RefreshRear, &CountRefreshRear);

    Suspension& s = *m.suspension;
    // The axle shop sets the types, then previews their indices.
    s.suspensionFront = s.frontSuspensions[2];
    s.suspensionRear = s.rearSuspensions[1];
    s.Refresh(true, 2, 1);
    // Stops listening before the checks, so the function does not stay registered for the tests
    // that follow.
    EventManager::StopListening(events::RefreshRear, &CountRefreshRear);

    // One refresh raises the event once, even though both ends changed.
    EXPECT_EQ(refreshRearCount, 1);
    EXPECT_EQ(s.suspensionFront, Type::Independent) << "the stored index does not replace it";
    EXPECT_EQ(s.suspensionRear, Type::SolidPro);
    EXPECT_TRUE(m.Active("IndependentAxleFront"));
    EXPECT_EQ(s.front.springForce, 35000.0f);
    // A preview also repairs missing values, so the store gains a default for an axle that has not
    // been installed.
    EXPECT_EQ(StoredFloat(slot, cn::AxleKey(cn::FrontAxle, 2, cn::SpringForce)), 35000.0f);
    EXPECT_FLOAT_EQ(s.front.travel, 0.35f) << "the default, not 0";
    EXPECT_FLOAT_EQ(s.rear.travel, 0.42f);
    EXPECT_EQ(s.front.shockSize, 0.0f) << "a preview shows the bare springs";
    // The record keeps the stored 0 and 0, so a type that is only being looked at is not sent to
    // other players.
    EXPECT_EQ(s.MultiplayerDataSuspension.suspensionFront, 0);
    EXPECT_EQ(s.MultiplayerDataSuspension.suspensionRear, 0);
}

TEST_F(SuspensionConfigTest, ALookPreviewDressesTheWheelsWithItsTiresAndRims) {
    Model m = Spawn("Truck", 0);
    engine::GameObject* shop = engine::GameObject::Create("Shop");
    auto* preview = shop->AddComponent<TempCustomize>();
    // The component registers itself as the instance during this frame; the suspension finds the
    // preview through it.
    engine::Engine::Step();
    ASSERT_EQ(TempCustomize::instance.Get(), preview);
    // One front and one rear choice, so a look applied to the wrong end would show.
    preview->look.frontTires = 1;
    preview->look.rearRims = 1;

    m.suspension->Refresh(true, 0, 0);
    // The preview object exists but is not marked as modified, so the look still comes from the
    // store.
    EXPECT_EQ(m.suspension->front.wheelTire, 0) << "an unmodified preview is not used";

    preview->modified = true;
    preview->slot = 0;  // the preview of this vehicle's slot
    m.suspension->Refresh(true, 0, 0);
    // The same call as before gives another result, because the preview now counts as modified and
    // belongs to slot 0.
    EXPECT_EQ(m.suspension->front.wheelTire, 1);
    EXPECT_EQ(m.suspension->rear.wheelRim, 1);
    EXPECT_TRUE(m.visual(0)->Find("Tire-1")->gameObject()->activeSelf());
    EXPECT_FALSE(m.visual(0)->Find("Tire-0")->gameObject()->activeSelf());
    EXPECT_TRUE(m.visual(3)->Find("Tuba-1")->gameObject()->activeSelf());

    // The preview is still marked as modified; passing false is enough to leave it out.
    m.suspension->Refresh(false, 0, 0);
    EXPECT_EQ(m.suspension->front.wheelTire, 0) << "the saved source reads the store";
}

// A record with every value inside the limits, some right at the maximum. Front and rear differ
// almost everywhere, so mixed-up ends show. The tests start from it and spoil one field at a time.
MultiplayerDataSuspension HonestRecord() {
    MultiplayerDataSuspension d;
    d.suspensionFront = 3;
    d.suspensionRear = 2;
    d.front.axleWidth = 0.8f;  // the model's maximum
    d.rear.axleWidth = 0.1f;
    d.front.springForce = 50000.0f;
    d.rear.springForce = 32000.0f;
    d.front.travel = 0.5f;
    d.rear.travel = 0.25f;
    d.front.shockSize = 0.2f;
    d.rear.shockSize = 0.0f;
    // The highest rim size, which must be accepted and not treated as out of range.
    d.front.rimSize = 70;
    d.rear.rimSize = 10;
    d.front.wheelWidth = 0.7f;
    d.rear.wheelWidth = 0.4f;
    d.front.wheelRadius = 0.6f;
    d.rear.wheelRadius = 0.5f;
    d.front.wheelTire = 1;
    d.rear.wheelRim = 1;
    d.rearAxleOffset = 0.3f;
    return d;
}

TEST_F(SuspensionConfigTest,
       AnHonestRemoteRecordIsAppliedAsSentWithDefaultDampingAndNoRearSteering) {
    // The record carries no steering and no damping. These stored values are here to show that the
    // slot's own are not used to fill the gap.
    Store(0, cn::AxleKey(cn::RearAxle, 0, cn::Steering), 0.5f);
    Store(0, cn::AxleKey(cn::FrontAxle, 0, cn::Damping), 300);
    Model m = Spawn("Truck", 0);
    refreshRearCount = 0;
    // Listens only around the call, since the set-up in Spawn is not what is counted.
    EventManager::StartListening(events::RefreshRear, &CountRefreshRear);
    m.suspension->RefreshMultiplayer(HonestRecord());
    EventManager::StopListening(events::RefreshRear, &CountRefreshRear);

    const Suspension& s = *m.suspension;
    // Applying a record raises no rear event, so a part that waits for one has to be updated in
    // some other way.
    EXPECT_EQ(refreshRearCount, 0);
    // The flag is down again after the call, so a later Refresh is not taken for a remote one.
    EXPECT_FALSE(s.refreshMultiplayer);
    EXPECT_EQ(s.suspensionFront, Type::Trophy);
    // Index 2 in the rear list and index 3 in the front list both mean Trophy.
    EXPECT_EQ(s.suspensionRear, Type::Trophy);
    EXPECT_FLOAT_EQ(s.front.axleWidth, 0.8f);
    EXPECT_EQ(s.front.springForce, 50000.0f);
    EXPECT_FLOAT_EQ(s.rear.travel, 0.25f);
    EXPECT_EQ(s.front.rimSize, 70);
    EXPECT_FLOAT_EQ(s.front.wheelWidth, 0.7f);
    EXPECT_FLOAT_EQ(s.rear.wheelRadius, 0.5f);
    EXPECT_FLOAT_EQ(s.rearAxleOffset, 0.3f);
    EXPECT_EQ(s.front.wheelTire, 1);
    // The default, and not the 1300 + 300 that the stored shift would give.
    EXPECT_EQ(s.front.dampingBump, 1300);
    EXPECT_EQ(s.rearSteering, 0.0f);
    EXPECT_EQ(m.vc->axles[1].steerCoefficient, 0.0f);
    EXPECT_TRUE(m.Active("TrophyAxleFront"));
    // Remote springs grow from a thickness of 1.
    Transform* spring = m.rig->corners.FL.spring.Get();
    ASSERT_NE(spring, nullptr);
    // 1 + 0.2 = 1.2, from the sent shock size. A locally saved spring starts from the model's own
    // thickness instead.
    EXPECT_FLOAT_EQ(spring->localScale().x, 1.2f);
    EXPECT_FLOAT_EQ(spring->localScale().y, 1.2f);
}

// Values outside the accepted range are replaced by a default and not moved to the nearest limit.
// Up to twice the model's maximum is accepted. NaN has cases of its own because it compares false
// with any limit, so a test for too small or too large would let it through.
TEST_F(SuspensionConfigTest, RemoteValuesNoHonestPlayerSendsFallBackToTheModelsDefaults) {
    // Handed to the cases as arguments, because a lambda that captures them could not be stored in
    // a plain function pointer.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    using D = MultiplayerDataSuspension;
    // Each case spoils one field and checks that same field; the two numbers are there for the
    // cases that need NaN or infinity.
    const struct Case {
        const char* what;
        void (*spoil)(D&, float, float);
        bool (*check)(const Suspension&);
    } cases[] = {
        {"front index past the list", [](D& d, float, float) { d.suspensionFront = 9; },
         [](const Suspension& s) { return s.suspensionFront == Type::Solid; }},
        {"negative rear index", [](D& d, float, float) { d.suspensionRear = -1; },
         [](const Suspension& s) { return s.suspensionRear == Type::Solid; }},
        {"front width not a number", [](D& d, float n, float) { d.front.axleWidth = n; },
         [](const Suspension& s) { return s.front.axleWidth == s.front.axleWidthMin; }},
        {"rear width past twice the maximum", [](D& d, float, float) { d.rear.axleWidth = 1.7f; },
         [](const Suspension& s) { return s.rear.axleWidth == s.rear.axleWidthMin; }},
        {"infinite front spring", [](D& d, float, float i) { d.front.springForce = i; },
         [](const Suspension& s) { return s.front.springForce == 35000.0f; }},
        {"negative rear spring", [](D& d, float, float) { d.rear.springForce = -1.0f; },
         [](const Suspension& s) { return s.rear.springForce == 36000.0f; }},
        {"front travel past twice the maximum", [](D& d, float, float) { d.front.travel = 1.5f; },
         [](const Suspension& s) { return s.front.travel == s.front.travelDefault; }},
        {"rear travel not a number", [](D& d, float n, float) { d.rear.travel = n; },
         [](const Suspension& s) { return s.rear.travel == s.rear.travelDefault; }},
        {"huge front shock", [](D& d, float, float) { d.front.shockSize = 100.0f; },
         [](const Suspension& s) { return s.front.shockSize == s.front.shockSizeDefault; }},
        {"minus infinite rear shock", [](D& d, float, float i) { d.rear.shockSize = -i; },
         [](const Suspension& s) { return s.rear.shockSize == s.rear.shockSizeDefault; }},
        {"huge front rim", [](D& d, float, float) { d.front.rimSize = 1000000; },
         [](const Suspension& s) { return s.front.rimSize == s.front.rimSizeDefault; }},
        {"negative rear rim", [](D& d, float, float) { d.rear.rimSize = -5; },
         [](const Suspension& s) { return s.rear.rimSize == s.rear.rimSizeDefault; }},
        {"front tire width 0", [](D& d, float, float) { d.front.wheelWidth = 0.0f; },
         [](const Suspension& s) { return s.front.wheelWidth == s.front.wheelWidthDefault; }},
        {"rear tire width not a number", [](D& d, float n, float) { d.rear.wheelWidth = n; },
         [](const Suspension& s) { return s.rear.wheelWidth == s.rear.wheelWidthDefault; }},
        {"negative front radius", [](D& d, float, float) { d.front.wheelRadius = -0.5f; },
         [](const Suspension& s) { return s.front.wheelRadius == s.front.wheelRadiusDefault; }},
        {"rear radius past twice the maximum",
         [](D& d, float, float) { d.rear.wheelRadius = 1.5f; },
         [](const Suspension& s) { return s.rear.wheelRadius == s.rear.wheelRadiusDefault; }},
        {"offset not a number", [](D& d, float n, float) { d.rearAxleOffset = n; },
         [](const Suspension& s) { return s.rearAxleOffset == 0.0f; }},
        {"offset past twice the tuning maximum",
         [](D& d, float, float) { d.rearAxleOffset = 1.3f; },
         [](const Suspension& s) { return s.rearAxleOffset == 0.0f; }},
    };
    // A new vehicle for each case, so that what one bad record did cannot help or disturb the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model m = Spawn("Truck");
        // An earlier record leaves types other than the first, so a fall-back to them shows.
        m.suspension->RefreshMultiplayer(HonestRecord());
        // Starts again from a good record, so the spoiled field is the only possible cause of a
        // fall-back.
        D d = HonestRecord();
        c.spoil(d, nan, inf);
        m.suspension->RefreshMultiplayer(d);
        // Looks at the suspension's settings; the loop below looks at what reached the wheels.
        EXPECT_TRUE(c.check(*m.suspension));
        // Whatever was sent, the vehicle is built of finite numbers.
        for (size_t w = 0; w < 4; ++w) {
            // Position, scale, spring and tire are all computed from the settings, so one NaN that
            // slipped through would spread into them.
            const engine::WheelController* wc = m.wheel(w);
            const engine::Vector3 p = wc->transform()->localPosition();
            const engine::Vector3 scale = m.visual(w)->localScale();
            for (float v : {p.x, p.z, scale.x, scale.y, wc->spring.maxForce, wc->spring.maxLength,
                            wc->tire.width, wc->tire.radius})
                EXPECT_TRUE(std::isfinite(v)) << "wheel " << w;
        }
        // A frame on the result shows that the rig can work with it too.
        engine::Engine::Step();
    }
}

// The stock semi truck takes type 0 at both ends and must fill the rig from the same object names
// as the truck.
TEST_F(SuspensionConfigTest, ASemiTruckBuildsLikeAnyTruckWithSolidAxles) {
    Model m = Spawn("SemiTruck", 0);
    EXPECT_TRUE(m.Active("SolidAxleFront"));
    EXPECT_TRUE(m.Active("SolidAxleSpringsFront"));
    EXPECT_TRUE(m.Active("SolidAxleSpringsRear"));
    EXPECT_EQ(ParentName(m.rig->corners.FL.spring), "SolidAxleSpringsFront");
    EXPECT_EQ(m.rig->axleBones[0].Get(), m.Find("SolidAxleFront/Control_Front"));
    EXPECT_EQ(m.rig->axleBones[1].Get(), m.Find("SolidAxleRear/Control_Rear"));
    engine::Engine::Step();
}

TEST_F(SuspensionConfigTest, AModelWithOneSetOfAxlesKeepsItsTypesWhateverIsStoredOrReceived) {
    // Index 3 would be Trophy on the truck; this model has no such choice and must ignore it.
    Store(0, cn::FrontAxle, 3);
    Model m = Spawn("Car", 0);
    EXPECT_TRUE(m.suspension->isCar);
    // The types come from the model itself and are not the first entry of the truck's lists.
    EXPECT_EQ(m.suspension->suspensionFront, Type::Independent);
    EXPECT_EQ(m.suspension->suspensionRear, Type::SolidPro);
    EXPECT_TRUE(m.Active("IndependentAxleFront"));
    EXPECT_TRUE(m.Active("SolidAxleProRear"));
    MultiplayerDataSuspension d = HonestRecord();
    // 0 is a valid index and means Solid on a truck, so the record is ignored because of the model
    // and not because the value is bad.
    d.suspensionFront = 0;
    m.suspension->RefreshMultiplayer(d);
    // The rest of the record may be applied, but the type must stay, since the model has no other
    // axle objects to show.
    EXPECT_EQ(m.suspension->suspensionFront, Type::Independent);
}

}  // namespace
