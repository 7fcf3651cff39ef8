// The builder model (tests/fixtures/suspension, MainVehicles/Builder) dressed from an owned
// slot's keys, from the workshop preview and from another player's record, hostile ones
// included; dirt laid and washed off with its events.

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/CustomizationNames.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Helper.h"
#include "tests/vehicle/BuilderFixture.h"
#include "vehicle/SuspensionAdditionalAxle.h"
#include "vehicle/TempCustomize.h"
#include "vehicle/VehicleBuilder.h"
#include "vehicle/WrapHolder.h"

using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::Material;
using engine::Texture;
using engine::Transform;
using engine::Vector2;
using suspension_testing::Model;

namespace cn = customization;

namespace {

// Builds the fixture vehicle from three sources, a slot's stored keys, the workshop's
// TempCustomize and a MultiplayerDataVB record, and compares the parts, materials, wheels and
// published record that result. Stored values and previews have to be in place before Spawn, since
// the vehicle builds itself while spawning; later changes show after Refresh,
// SetSavedModifications, RefreshTempData or SetMultiplayerBuild. Three plain listener functions
// count global events in one static map, which the fixture empties before a test. A name the map
// has not heard reads as 0, because operator[] creates the entry.
std::map<std::string, int>& Heard() {
    static std::map<std::string, int> heard;
    return heard;
}
void HeardRefreshRear() {
    ++Heard()[events::RefreshRear];
}
void HeardDirty() {
    ++Heard()[events::MakeCarDirty];
}
void HeardClean() {
    ++Heard()[events::MakeCarClean];
}

// The order matters: entry k of a record's bodyMods belongs to category k here. So {1, 2, 1, 1, 1}
// reads as Bull, Big, Roof1, Empty, Wide.
const char* const kCategories[] = {"Front_Bumpers", "Winch", "Lights", "Spare_Wheel", "Fenders"};
const Color kModelGrey = Helper::StringToColor("#808080");

// Adds to the builder fixture a tally of three global events and one ready-made look that several
// tests put into a slot of their choice.
class VehicleBuilderTest : public builder_testing::BuilderTest {
protected:
    // The tally is static and outlives a test, so it is emptied before the listeners go in. They
    // must be in before a test spawns a vehicle, because a build can raise events itself: a slot
    // stored as dirty raises MakeCarDirty during Spawn.
    void SetUp() override {
        BuilderTest::SetUp();
        Heard().clear();
        EventManager::StartListening(events::RefreshRear, &HeardRefreshRear);
        EventManager::StartListening(events::MakeCarDirty, &HeardDirty);
        EventManager::StartListening(events::MakeCarClean, &HeardClean);
    }
    // Takes out the same function pointers that SetUp put in, while the base fixture is still up.
    void TearDown() override {
        EventManager::StopListening(events::RefreshRear, &HeardRefreshRear);
        EventManager::StopListening(events::MakeCarDirty, &HeardDirty);
        EventManager::StopListening(events::MakeCarClean, &HeardClean);
        BuilderTest::TearDown();
    }

    // Stores a look that differs from the defaults and differs front to rear (rims 2 and 1, tires
    // 1 and 2), so a default or a swapped axle shows up in the checks. Lights, Spare_Wheel and
    // Fenders get a part but no colour, which is how the tests see the white used when none is
    // stored.
    static void StoreLook(int slot) {
        Store(slot, "Front_Bumpers", 1);
        SaveSystem::OwnedVehicleSetModPartColor(slot, "Front_Bumpers", 1, "#FF0000");
        Store(slot, "Winch", 2);
        SaveSystem::OwnedVehicleSetModPartColor(slot, "Winch", 2, "#00FF00");
        Store(slot, "Lights", 1);
        Store(slot, "Spare_Wheel", 1);
        Store(slot, "Fenders", 1);
        SaveSystem::OwnedVehicleSetBodyColor(slot, "#0000FF");
        SaveSystem::OwnedVehicleMetallicActiveSet(slot, 1);
        SaveSystem::OwnedVehicleSetWindowsTint(slot, 0.6f);
        Store(slot, cn::FrontRims, 2);
        Store(slot, cn::RearRims, 1);
        SaveSystem::OwnedVehicleSetCustomizationString(slot, cn::FrontRimsColor, "#112233");
        SaveSystem::OwnedVehicleSetCustomizationString(slot, cn::RearRimsColor, "#445566");
        Store(slot, cn::FrontTires, 1);
        Store(slot, cn::RearTires, 2);
        Store(slot, cn::Wrap, 1);
        SaveSystem::OwnedVehicleSetWrapColor(slot, "#ABCDEF");
        SaveSystem::OwnedVehicleSetWrapSettings(slot, cn::TileX, 2.0f);
        SaveSystem::OwnedVehicleSetWrapSettings(slot, cn::TileY, 3.0f);
        SaveSystem::OwnedVehicleSetWrapSettings(slot, cn::OffsetX, 0.25f);
        SaveSystem::OwnedVehicleSetWrapSettings(slot, cn::OffsetY, -0.5f);
        SaveSystem::SetTrailer(slot, 2);
        // Cargo is stored per trailer, so it goes under trailer 2, the one chosen just above;
        // under another number it would not be the load of this look.
        SaveSystem::SetCargo(slot, 2, 1);
    }
};

// Follows the stored keys to both ends of a build: what the model shows, and what the builder
// publishes in its record for other players.
TEST_F(VehicleBuilderTest, ASpawnedOwnedVehicleIsBuiltFromItsSlotsKeys) {
    StoreLook(3);
    Model m = Spawn("Builder", 3);
    VehicleBuilder& b = Builder(m);
    EXPECT_EQ(b.index, 3);

    EXPECT_EQ(ShownPart(m, "Front_Bumpers"), "Bull");
    EXPECT_EQ(ShownPart(m, "Winch"), "Big");
    EXPECT_EQ(ShownPart(m, "Lights"), "Roof1");
    EXPECT_EQ(ShownPart(m, "Spare_Wheel"), "Empty");
    EXPECT_EQ(ShownPart(m, "Fenders"), "Wide");
    ExpectColor(Mat(m, "body/BodyMods/Front_Bumpers/Bull")->color(), "#FF0000", "bumper");
    // A winch keeps its own colour whatever is stored for it.
    ExpectColor(Mat(m, "body/BodyMods/Winch/Big")->color(), "#808080", "winch");
    ExpectColor(Mat(m, "body/BodyMods/Fenders/Wide")->color(), "#FFFFFF", "fender, nothing stored");
    // The spare wheel stays the last non-empty one chosen: none here.
    EXPECT_EQ(b.spareWheel, nullptr);

    // Of the five chosen parts just the bumper and the fender count as taking dirt; the winch, the
    // roof light and the empty spare wheel stay out of the list.
    EXPECT_EQ(Names(b.dirtyParts), (std::vector<std::string>{"Bull", "Wide"}));
    EXPECT_EQ(Names(b.lights), (std::vector<std::string>{"Lights", "Roof1"}));
    EXPECT_EQ(Names(b.smokes), (std::vector<std::string>{"Smoke_L", "ExhaustSMOKE"}));

    // Slots 0 and 2 of the body are paint. Slot 1 is skipped because it is a window material, read
    // for its tint below.
    for (size_t slot : {0u, 2u}) ExpectColor(Mat(m, "body", slot)->color(), "#0000FF", "paint");
    ExpectFinish(m, true);
    EXPECT_EQ(Mat(m, "body", 0)->GetTexture("_CubeTex"), b.cubemap);
    EXPECT_FLOAT_EQ(Mat(m, "body", 1)->GetFloat("_Transparency"), 0.6f);
    EXPECT_FLOAT_EQ(Mat(m, "body/windows2")->GetFloat("_Transparency"), 0.6f);

    for (const char* w : {"WheelFL", "WheelFR"}) {
        EXPECT_EQ(Shown(m, w, "Tuba-"), "Tuba-2") << w;
        EXPECT_EQ(Shown(m, w, "Tire-"), "Tire-1") << w;
        ExpectColor(Mat(m, std::string("Wheels/") + w + "/Tuba-2/Rim")->color(), "#112233", w);
    }
    for (const char* w : {"WheelRL", "WheelRR"}) {
        EXPECT_EQ(Shown(m, w, "Tuba-"), "Tuba-1") << w;
        EXPECT_EQ(Shown(m, w, "Tire-"), "Tire-2") << w;
        ExpectColor(Mat(m, std::string("Wheels/") + w + "/Tuba-1/Rim")->color(), "#445566", w);
    }
    EXPECT_EQ(b.currentTiresFront, 1);
    EXPECT_EQ(b.currentTiresRear, 2);

    // The wrap lies on the last paint material.
    auto wrapped = Mat(m, "body", 2);
    EXPECT_EQ(b.bodyColorMaterial, wrapped);
    EXPECT_EQ(wrapped->GetTexture("_DecalTex"), Tex("Builder/Wrap1"));
    ExpectColor(wrapped->GetColor("_ColorDecal"), "#ABCDEF", "wrap colour");
    EXPECT_EQ(wrapped->GetTextureScale("_DecalTex"), (Vector2{2.0f, 3.0f}));
    EXPECT_EQ(wrapped->GetTextureOffset("_DecalTex"), (Vector2{0.25f, -0.5f}));
    // The first paint slot takes the colour but not the wrap, so the two paint slots are not
    // interchangeable.
    EXPECT_EQ(Mat(m, "body", 0)->GetTexture("_DecalTex"), nullptr);

    const MultiplayerDataVB& r = b.MultiplayerDataVB;
    EXPECT_EQ(r.bodyMods, (std::vector<int>{1, 2, 1, 1, 1}));
    // The record carries the winch's stored green although the winch itself stays grey, and white
    // stands in for the three categories with no stored colour.
    EXPECT_EQ(r.bodyModColors,
              (std::vector<std::string>{"#FF0000", "#00FF00", "#FFFFFF", "#FFFFFF", "#FFFFFF"}));
    EXPECT_EQ(r.bodyColor, "#0000FF");
    EXPECT_FLOAT_EQ(r.windowTint, 0.6f);
    EXPECT_EQ(r.frontRims, 2);
    EXPECT_EQ(r.rearRims, 1);
    EXPECT_EQ(r.frontRimsColor, "#112233");
    EXPECT_EQ(r.rearRimsColor, "#445566");
    EXPECT_EQ(r.frontTires, 1);
    EXPECT_EQ(r.rearTires, 2);
    EXPECT_EQ(r.wrap, 1);
    EXPECT_EQ(r.wrapColor, "#ABCDEF");
    EXPECT_FLOAT_EQ(r.wrapTileX, 2.0f);
    EXPECT_FLOAT_EQ(r.wrapTileY, 3.0f);
    EXPECT_FLOAT_EQ(r.wrapOffsetX, 0.25f);
    EXPECT_FLOAT_EQ(r.wrapOffsetY, -0.5f);
    EXPECT_EQ(r.trailer, 2);
    EXPECT_EQ(r.cargo, 1);
    EXPECT_FALSE(r.tracksEnabled);

    // Stage-free weight of the model; no preview, so no "RefreshRear" from the builder.
    EXPECT_FLOAT_EQ(m.root->GetComponent<engine::Rigidbody>()->mass, 1500.0f);
    EXPECT_FALSE(b.isDirty);
}

// Both vehicles come from the same model and share its material assets. The dressed one is built
// first, so a change written to a shared material would already be there when the plain one is
// checked.
TEST_F(VehicleBuilderTest, EveryChangeStaysOnTheVehiclesOwnMaterials) {
    StoreLook(3);
    Model dressed = Spawn("Builder", 3);
    Model plain = Spawn("Builder");
    ExpectColor(Mat(plain, "body")->color(), "#808080", "the other vehicle's paint");
    ExpectColor(Mat(plain, "body/BodyMods/Front_Bumpers/Stock")->color(), "#FFFFFF", "part");
    // No slot, so no stored rim colour: the model's rim colour, not transparent black.
    ExpectColor(Mat(plain, "Wheels/WheelFL/Tuba-0/Rim")->color(), "#808080", "no rim colour");
    EXPECT_FLOAT_EQ(Mat(plain, "Wheels/WheelFL/Tuba-0/Rim")->color().a, 1.0f);
    // The assets are read after both builds. The plain vehicle's bumper is white while the part
    // asset is still grey, so even a default colour is painted on a copy.
    for (const char* asset : {"Builder/bodycolor", "Builder/part", "Builder/rim"})
        ExpectColor(engine::Resources::Load<Material>(asset)->color(), "#808080", asset);
    EXPECT_FLOAT_EQ(engine::Resources::Load<Material>("Builder/windows")->GetFloat("_Transparency"),
                    0.1f);
    ExpectColor(Mat(dressed, "body")->color(), "#0000FF", "own paint");
}

// The look goes into slot 0 while the vehicle has index -1, so a missing slot that was read as
// slot 0 would show here as Bull, blue paint and the rest.
TEST_F(VehicleBuilderTest, AVehicleWithoutASlotTakesTheDefaults) {
    StoreLook(0);
    Model m = Spawn("Builder");
    VehicleBuilder& b = Builder(m);
    EXPECT_EQ(b.index, -1);
    for (const char* c : kCategories) {
        // The expected part is the category's first child, looked up in the model, which is what
        // part number 0 stands for.
        const std::string first =
            m.Find(std::string("body/BodyMods/") + c)->GetChild(0)->gameObject()->name;
        EXPECT_EQ(ShownPart(m, c), first) << c;
    }
    // Nothing stored: the paint keeps the model's colour, with the normal finish.
    ExpectColor(Mat(m, "body")->color(), "#808080", "paint");
    ExpectFinish(m, false);
    EXPECT_EQ(Shown(m, "WheelFL", "Tuba-"), "Tuba-0");
    EXPECT_EQ(Shown(m, "WheelRR", "Tire-"), "Tire-0");
    // The reference is wrapped in a list of one or none, so a null spare wheel fails the
    // comparison and is not dereferenced.
    EXPECT_EQ(Names(b.spareWheel ? std::vector<engine::Ref<Transform>>{b.spareWheel}
                                 : std::vector<engine::Ref<Transform>>{}),
              (std::vector<std::string>{"Spare"}));
}

// Spawn builds once and the two calls below build again. A list that was appended to and not
// restarted would hold 15 entries after three builds of five categories.
TEST_F(VehicleBuilderTest, RebuildsKeepOneRecordEntryPerCategory) {
    StoreLook(2);
    Store(2, "Fenders", 7);  // past the end of its category
    SaveSystem::OwnedVehicleSetModPartColor(2, "Fenders", 7, "#123456");
    Model m = Spawn("Builder", 2);
    VehicleBuilder& b = Builder(m);
    b.Refresh();
    b.SetSavedModifications();
    // The 7 is published as stored, not clamped, along with its colour, although no fender is
    // shown for it and none joins the dirty parts.
    EXPECT_EQ(b.MultiplayerDataVB.bodyMods, (std::vector<int>{1, 2, 1, 1, 7}));
    EXPECT_EQ(b.MultiplayerDataVB.bodyModColors.size(), 5u);
    EXPECT_EQ(b.MultiplayerDataVB.bodyModColors[4], "#123456");
    EXPECT_EQ(ShownPart(m, "Fenders"), "");
    EXPECT_EQ(Names(b.dirtyParts), (std::vector<std::string>{"Bull"}));
    EXPECT_EQ(b.lights.size(), 2u);
    EXPECT_EQ(b.smokes.size(), 2u);
}

// Store and preview disagree on nearly every value for the same slot, so a value taken from the
// wrong source is noticed: bumper 1 is stored and 2 previewed, rims are 2 and 1 against 1 and 2.
TEST_F(VehicleBuilderTest, APreviewBuildShowsTheWorkshopPreview) {
    StoreLook(0);
    // The preview's look sets no rim size, so this stored 30 is the size the suspension holds and
    // the one the tire's blend weight is checked against at the end.
    Store(0, cn::FrontRimsSize, 30);
    GameObject* workshop = GameObject::Create("TempCustomize");
    auto* t = workshop->AddComponent<TempCustomize>();
    t->modified = true;
    t->slot = 0;
    // Traced through the categories: 2 is the bumper's Empty, 1 the Small winch, 1 the light
    // Roof1; the two missing entries become 0, Spare and Stock.
    t->look.bodyMods = {2, 1, 1};  // shorter than the categories: the rest take part 0
    // Two colours for five categories: the fender has no entry and comes out white, while the
    // winch ignores its own and stays grey.
    t->look.bodyModColors = {"#00FFFF", "#FF00FF"};
    t->look.bodyColor = "#FF0000";
    t->bodyColorMetallic = 0;  // the store says metallic
    t->look.windowTint = 0.9f;
    t->look.frontRims = 1;
    t->look.rearRims = 2;
    t->look.frontRimsColor = "#010203";
    t->look.frontTires = 2;
    t->look.rearTires = 1;
    t->look.wrap = 0;
    t->look.wrapColor = "#FFFF00";
    t->look.wrapTileX = 1.0f;
    t->look.wrapTileY = 1.0f;
    Model m = Spawn("Builder", 0);
    VehicleBuilder& b = Builder(m);

    EXPECT_EQ(ShownPart(m, "Front_Bumpers"), "Empty");
    EXPECT_EQ(ShownPart(m, "Winch"), "Small");
    ExpectColor(Mat(m, "body/BodyMods/Winch/Small")->color(), "#808080", "winch");
    EXPECT_EQ(ShownPart(m, "Lights"), "Roof1");
    EXPECT_EQ(ShownPart(m, "Spare_Wheel"), "Spare");
    EXPECT_EQ(ShownPart(m, "Fenders"), "Stock");
    ExpectColor(Mat(m, "body/BodyMods/Fenders/Stock")->color(), "#FFFFFF", "fender");
    EXPECT_EQ(Names(b.dirtyParts), (std::vector<std::string>{"Stock"}));
    ExpectColor(Mat(m, "body", 0)->color(), "#FF0000", "paint");
    ExpectFinish(m, false);
    EXPECT_FLOAT_EQ(Mat(m, "body/windows2")->GetFloat("_Transparency"), 0.9f);
    EXPECT_EQ(Shown(m, "WheelFR", "Tuba-"), "Tuba-1");
    EXPECT_EQ(Shown(m, "WheelRL", "Tuba-"), "Tuba-2");
    EXPECT_EQ(Shown(m, "WheelFL", "Tire-"), "Tire-2");
    EXPECT_EQ(Shown(m, "WheelRR", "Tire-"), "Tire-1");
    ExpectColor(Mat(m, "Wheels/WheelFR/Tuba-1/Rim")->color(), "#010203", "rim");
    EXPECT_EQ(Mat(m, "body", 2)->GetTexture("_DecalTex"), Tex("Builder/Wrap0"));
    EXPECT_EQ(b.currentTiresFront, 2);
    // The preview's tires take the current rim size as their blend weight.
    auto* tire =
        m.Find("Wheels/WheelFL/Tire-2")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
    // The first check ties the weight to the suspension's value, the second pins that value to the
    // stored 30; without it both could be equally wrong.
    EXPECT_FLOAT_EQ(tire->GetBlendShapeWeight(0), static_cast<float>(m.suspension->front.rimSize));
    EXPECT_FLOAT_EQ(tire->GetBlendShapeWeight(0), 30.0f);
    // The preview publishes nothing.
    EXPECT_TRUE(b.MultiplayerDataVB.bodyMods.empty());
    EXPECT_TRUE(b.MultiplayerDataVB.bodyColor.empty());

    // Lights start afresh on every preview; the exhaust points stay the saved build's.
    b.SetSavedModifications();
    EXPECT_EQ(Names(b.smokes), (std::vector<std::string>{"Smoke_L", "ExhaustSMOKE"}));
    // The build during Spawn has already raised events, so the count restarts here. Two previews
    // follow, each raising RefreshRear twice, which gives the 4 below.
    Heard().clear();
    b.RefreshTempData(false);
    b.RefreshTempData(false);
    // A part of the "Lights" category is itself the light, once however often it is built.
    EXPECT_EQ(Names(b.lights), (std::vector<std::string>{"Roof1"}));
    EXPECT_EQ(Names(b.smokes), (std::vector<std::string>{"Smoke_L", "ExhaustSMOKE"}));
    // One "RefreshRear" from the builder and one from the suspension, per build.
    EXPECT_EQ(Heard()[events::RefreshRear], 4);
}

// Runs true first and then false, so the second pass also shows that an earlier choice does not
// stick.
TEST_F(VehicleBuilderTest, APreviewPassesItsAxleChoiceToTheSuspension) {
    Model m = Spawn("Builder", 0);
    GameObject* workshop = GameObject::Create("TempCustomize");
    auto* t = workshop->AddComponent<TempCustomize>();
    t->modified = true;
    t->slot = 0;
    for (bool tempAxle : {true, false}) {
        Builder(m).RefreshTempData(tempAxle);
        EXPECT_EQ(m.suspension->tempAxle, tempAxle);
    }
}

TEST_F(VehicleBuilderTest, TheEmptySpareWheelKeepsTheLastSpareWheelHidden) {
    Model m = Spawn("Builder", 0);
    VehicleBuilder& b = Builder(m);
    ASSERT_NE(b.spareWheel, nullptr);
    EXPECT_EQ(b.spareWheel->gameObject()->name, "Spare");
    // Part 1 of this category is Empty. Choosing it after Spare leaves spareWheel on the hidden
    // Spare; a vehicle whose first build already chose Empty has a null spareWheel instead.
    Store(0, "Spare_Wheel", 1);
    b.Refresh();
    ASSERT_NE(b.spareWheel, nullptr);
    EXPECT_EQ(b.spareWheel->gameObject()->name, "Spare");
    EXPECT_FALSE(b.spareWheel->gameObject()->activeSelf());
    EXPECT_EQ(ShownPart(m, "Spare_Wheel"), "Empty");
}

TEST_F(VehicleBuilderTest, ADroppedPreviewFallsBackToTheStore) {
    StoreLook(1);
    GameObject* workshop = GameObject::Create("TempCustomize");
    auto* t = workshop->AddComponent<TempCustomize>();
    t->modified = true;
    t->RemoveCustomized();
    Model m = Spawn("Builder", 1);
    // Bull is part 1, as stored. The preview's look was never filled in, and a preview without
    // part numbers would show part 0, Stock.
    EXPECT_EQ(ShownPart(m, "Front_Bumpers"), "Bull");
    EXPECT_EQ(Heard()[events::RefreshRear], 0);  // a preview build would have raised it
}

// One record and what the vehicle must show for it. The parts follow the order of kCategories,
// with an empty name where no part is shown; wrap is the path of the expected texture.
struct RemoteCase {
    const char* name;
    MultiplayerDataVB data;
    std::vector<std::string> parts;  // shown part per category
    std::string frontRim, rearRim, frontTire, rearTire;
    const char* wrap;
};

// Numbers outside our lists end in two ways: a body part shows nothing, while rims, tires and wrap
// fall back to entry 0. Categories the record does not reach take part 0, and entries past the
// last category are ignored.
TEST_F(VehicleBuilderTest, ARemoteBuildShowsTheOtherPlayersRecordWithinOurLists) {
    MultiplayerDataVB good;
    good.bodyMods = {1, 2, 0, 0, 1};
    good.bodyModColors = {"#FF0000", "#00FF00", "#0000FF", "#FFFFFF", "#00FFFF"};
    good.bodyColor = "#FF0000";
    good.frontRims = 2;
    good.rearRims = 1;
    good.frontTires = 1;
    good.rearTires = 2;
    good.wrap = 1;
    good.wrapColor = "#FFFFFF";
    good.wrapTileX = good.wrapTileY = 1.0f;

    MultiplayerDataVB hostile;
    // 99 and -5 leave bumper and winch with no part shown; the three categories after them have no
    // entry and show Roof0, Spare and Stock.
    hostile.bodyMods = {99, -5};
    hostile.bodyModColors = {"not a colour"};
    hostile.frontRims = 1000;
    hostile.rearRims = -3;
    hostile.frontTires = -1;
    hostile.rearTires = 77;
    hostile.wrap = 50;
    hostile.frontRimsColor = "#12";

    MultiplayerDataVB negativeWrap;
    negativeWrap.wrap = -2;
    // Just the first five of the 40 entries count, and part 1 of each category gives Bull, Small,
    // Roof1, Empty and Wide.
    negativeWrap.bodyMods.assign(40, 1);  // longer than the categories
    negativeWrap.bodyModColors.assign(40, "#FFFFFF");

    const RemoteCase cases[] = {
        {"good",
         good,
         {"Bull", "Big", "Roof0", "Spare", "Wide"},
         "Tuba-2",
         "Tuba-1",
         "Tire-1",
         "Tire-2",
         "Builder/Wrap1"},
        {"hostile",
         hostile,
         {"", "", "Roof0", "Spare", "Stock"},
         "Tuba-0",
         "Tuba-0",
         "Tire-0",
         "Tire-0",
         "Builder/Wrap0"},
        {"longer",
         negativeWrap,
         {"Bull", "Small", "Roof1", "Empty", "Wide"},
         "Tuba-0",
         "Tuba-0",
         "Tire-0",
         "Tire-0",
         "Builder/Wrap0"},
    };
    for (const RemoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Model m = Place("Builder");
        // The name is changed between placing and stepping, so the vehicle already bears it when
        // its first frame runs.
        m.root->name = "other_player";
        Engine::Step();
        VehicleBuilder& b = Builder(m);
        // A copy taken before the remote build, to compare with the vehicle's own record
        // afterwards.
        const MultiplayerDataVB published = b.MultiplayerDataVB;
        // What the store holds under slot -1 does not leak into another player's look.
        SaveSystem::OwnedVehicleMetallicActiveSet(-1, 1);
        SaveSystem::OwnedVehicleSetBodyColor(-1, "#00FF00");
        b.SetMultiplayerBuild(c.data);
        for (size_t k = 0; k < 5; ++k) EXPECT_EQ(ShownPart(m, kCategories[k]), c.parts[k]) << k;
        EXPECT_EQ(Shown(m, "WheelFL", "Tuba-"), c.frontRim);
        EXPECT_EQ(Shown(m, "WheelFR", "Tuba-"), c.frontRim);
        EXPECT_EQ(Shown(m, "WheelRL", "Tuba-"), c.rearRim);
        EXPECT_EQ(Shown(m, "WheelFR", "Tire-"), c.frontTire);
        EXPECT_EQ(Shown(m, "WheelRR", "Tire-"), c.rearTire);
        EXPECT_EQ(Mat(m, "body", 2)->GetTexture("_DecalTex"), Tex(c.wrap));
        ExpectFinish(m, false);
        // The good record alone brings a body colour, red. With an empty one the paint keeps the
        // model's grey, not the green just stored under slot -1.
        ExpectColor(Mat(m, "body", 0)->color(), c.data.bodyColor.empty() ? "#808080" : "#FF0000",
                    "paint");
        // A remote build publishes nothing.
        EXPECT_EQ(b.MultiplayerDataVB.bodyMods, published.bodyMods);
        EXPECT_EQ(b.MultiplayerDataVB.bodyColor, published.bodyColor);
        // Slot -1 is cleared because the next case's vehicle runs its first frame before these
        // values are written again, and would otherwise start from leftovers. The step after
        // Destroy lets a frame pass before the next model is placed.
        SaveSystem::OwnedVehicleMetallicActiveSet(-1, 0);
        SaveSystem::OwnedVehicleSetBodyColor(-1, "");
        engine::Destroy(m.root);
        Engine::Step();
    }
}

// The slot is marked dirty before Spawn, so the build itself lays the dirt and raises the first
// MakeCarDirty.
TEST_F(VehicleBuilderTest, DirtGoesOnEveryCurrentDirtTakingSurfaceAndComesOff) {
    StoreLook(4);
    SaveSystem::SetVehicleDirty(4, 1);
    Model m = Spawn("Builder", 4);
    VehicleBuilder& b = Builder(m);
    EXPECT_TRUE(b.isDirty);
    EXPECT_EQ(Heard()[events::MakeCarDirty], 1);

    // A lambda, so the materials are looked up on the model afresh at each use. The tires listed
    // are the shown ones, 1 in front and 2 at the rear.
    const auto dirtTaking = [&] {
        return std::vector<std::shared_ptr<Material>>{Mat(m, "body", 2),
                                                      Mat(m, "body/BodyMods/Front_Bumpers/Bull"),
                                                      Mat(m, "body/BodyMods/Fenders/Wide"),
                                                      Mat(m, "Wheels/WheelFL/Tire-1"),
                                                      Mat(m, "Wheels/WheelFR/Tire-1"),
                                                      Mat(m, "Wheels/WheelRL/Tire-2"),
                                                      Mat(m, "Wheels/WheelRR/Tire-2")};
    };
    // What must stay without dirt: the first paint slot, the winch, a tire that is not shown, the
    // tracks while they are not fitted, and the roof light.
    const auto untouched = [&] {
        return std::vector<std::shared_ptr<Material>>{
            Mat(m, "body", 0), Mat(m, "body/BodyMods/Winch/Big"), Mat(m, "Wheels/WheelFL/Tire-0"),
            Mat(m, "Wheels/WheelFL/Tracks/Tracks"), Mat(m, "body/BodyMods/Lights/Roof1")};
    };
    for (const auto& mat : dirtTaking()) {
        EXPECT_EQ(mat->GetTexture("_DecalTex2"), Tex("Builder/Dirt")) << mat->name;
        EXPECT_EQ(mat->GetTextureScale("_DecalTex2"), (Vector2{1.4f, 1.0f})) << mat->name;
        EXPECT_EQ(mat->GetTextureOffset("_DecalTex2"), (Vector2{-0.27f, 0.0f})) << mat->name;
    }
    for (const auto& mat : untouched())
        EXPECT_EQ(mat->GetTexture("_DecalTex2"), nullptr) << mat->name;

    b.MakeCarDirty();
    EXPECT_EQ(Heard()[events::MakeCarDirty], 2);
    b.MakeCarClean();
    // Washing a vehicle that is already clean still raises the event, hence 2 below, just as
    // dirtying a dirty one did above.
    b.MakeCarClean();
    EXPECT_FALSE(b.isDirty);
    EXPECT_EQ(Heard()[events::MakeCarClean], 2);
    for (const auto& mat : dirtTaking()) {
        EXPECT_EQ(mat->GetTexture("_DecalTex2"), nullptr) << mat->name;
        // Washing takes the texture away but leaves its scale as the dirt set it.
        EXPECT_EQ(mat->GetTextureScale("_DecalTex2"), (Vector2{1.4f, 1.0f})) << mat->name;
    }

    // With snow tracks fitted their materials take the dirt too, in wheel order.
    b.tracksEnabled = true;
    b.MakeCarDirty();
    // Stops the test here if the count is off, since entries 0 and 3 are read next. Wheel order is
    // FL, FR, RL, RR.
    ASSERT_EQ(b.tracksMaterials.size(), 4u);
    EXPECT_EQ(b.tracksMaterials[0], Mat(m, "Wheels/WheelFL/Tracks/Tracks"));
    EXPECT_EQ(b.tracksMaterials[3], Mat(m, "Wheels/WheelRR/Tracks/Tracks"));
    for (const auto& mat : b.tracksMaterials)
        EXPECT_EQ(mat->GetTexture("_DecalTex2"), Tex("Builder/Dirt"));
}

// The events are global: one vehicle's dirt, wash or preview rebuilds every third axle.
TEST_F(VehicleBuilderTest, OneVehiclesDirtAndPreviewRebuildEveryThirdAxle) {
    Model six = Spawn("SixWheel", 1);
    Model m = Spawn("Builder", 2);
    auto* third = six.root->GetComponent<SuspensionAdditionalAxle>();
    ASSERT_NE(third, nullptr);
    VehicleBuilder& b = Builder(m);
    // The preview is created after both vehicles have spawned, so they are built from the store
    // and it takes effect with RefreshTempData below.
    GameObject* workshop = GameObject::Create("TempCustomize");
    auto* t = workshop->AddComponent<TempCustomize>();
    t->modified = true;
    t->slot = 2;
    // Three calls on the four-wheeled vehicle, each of which must reach the other vehicle's third
    // axle through a global event.
    const std::function<void()> builds[] = {[&] { b.MakeCarDirty(); }, [&] { b.MakeCarClean(); },
                                            [&] { b.RefreshTempData(false); }};
    for (size_t i = 0; i < std::size(builds); ++i) {
        // A Ref compares equal to null once its object is destroyed, so this one, taken before the
        // build, tells whether the old wheel went. The assertion that it starts non-null keeps the
        // later null check from passing for nothing.
        engine::Ref<GameObject> before = third->wheelL;
        ASSERT_NE(before, nullptr) << i;
        builds[i]();
        EXPECT_EQ(before, nullptr) << i;  // the old copy is gone
        EXPECT_NE(third->wheelL, nullptr) << i;
    }
}

// Metallic is stored for slot 5 but no body colour, so -1 can be seen to take the stored finish
// and empty text finds no colour to fall back on.
TEST_F(VehicleBuilderTest, PaintTakesTheFinishAskedForOrTheStoredOne) {
    SaveSystem::OwnedVehicleMetallicActiveSet(5, 1);
    Model m = Spawn("Builder", 5);
    VehicleBuilder& b = Builder(m);
    // The rows run in order on one vehicle, and the last depends on the one before it: its empty
    // text keeps the green painted there. Of the finish numbers, 1 is metallic, 0 and 2 are
    // normal, and -1 asks for the stored finish.
    const struct {
        const char* color;
        int metallic;
        bool expectMetallic;
        const char* expectColor;
    } cases[] = {{"#FF0000", 1, true, "#FF0000"},
                 {"#FF0000", 0, false, "#FF0000"},
                 {"#FF0000", 2, false, "#FF0000"},
                 {"#00FF00", -1, true, "#00FF00"},
                 // Empty text with nothing stored: normal finish whatever is asked, colour kept.
                 {"", 1, false, "#00FF00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.color) + " " + std::to_string(c.metallic));
        b.SetBodyColor(c.color, c.metallic);
        ExpectFinish(m, c.expectMetallic);
        ExpectColor(Mat(m, "body", 2)->color(), c.expectColor, "paint");
        EXPECT_EQ(b.GetCurrentBodyColor(), c.expectColor);
    }
}

}  // namespace
