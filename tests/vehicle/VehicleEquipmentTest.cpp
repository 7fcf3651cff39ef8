// The builder model's lights and their flares, its police-light bars, snow tracks and spare
// wheel.

#include <string>
#include <vector>

#include "core/CustomizationNames.h"
#include "tests/vehicle/BuilderFixture.h"
#include "vehicle/PoliceLights.h"
#include "vehicle/TempCustomize.h"

using engine::Engine;
using engine::GameObject;
using engine::LensFlare;
using engine::Transform;
using suspension_testing::Model;

namespace cn = customization;

namespace {

// Stores a vehicle's choices by slot, lets the builder turn them into a model, switches equipment
// through VehicleBuilder and reads the result back from the scene: active objects, flares, wheel
// controllers and suspension fields. Choices go in before Spawn or Refresh, because the build is
// what takes them up. A test that must change the model before its first frame uses Place, makes
// the change, then calls Engine::Step itself. Police-light timing is counted in frames, so the
// exact number of steps between two checks matters there.
class VehicleEquipmentTest : public builder_testing::BuilderTest {
protected:
    // Null means either that the path is absent or that the object there has no LensFlare. Callers
    // use the result without a check, so the path has to exist in the model.
    static LensFlare* Flare(const Model& m, const std::string& path) {
        Transform* t = m.Find(path);
        return t ? t->gameObject()->GetComponent<LensFlare>() : nullptr;
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Step();
    }
    // Which flares of the police bar on the bumper are lit, e.g. "Red".
    static std::string Lit(const Model& m) {
        // A flare counts only if its component is enabled and its object is active in the
        // hierarchy. Names join in list order, so Red and Blue together give "Red+Blue"; a match
        // with plain "Red" therefore also proves the others dark.
        std::string lit;
        for (const char* name : {"Red", "Blue", "White", "Off"})
            if (LensFlare* f = Flare(m, std::string("body/BodyMods/Front_Bumpers/Police/") + name);
                f->enabled() && f->gameObject()->activeInHierarchy())
                lit += (lit.empty() ? "" : "+") + std::string(name);
        return lit;
    }
};

const char kBullLight[] = "body/BodyMods/Front_Bumpers/Bull/Lights";
const char kRoof1[] = "body/BodyMods/Lights/Roof1";

TEST_F(VehicleEquipmentTest, LightsComeOnOnlyThroughTheSwitchesAndTakeTheStoredColour) {
    Store(3, "Front_Bumpers", 1);
    Store(3, "Lights", 1);
    SaveSystem::OwnedVehicleCustomLightsColorSet(3, "#FF8800");
    Model m = Spawn("Builder", 3);
    VehicleBuilder& b = Builder(m);
    // Every build ends with the lights off, the "Lights" part itself included.
    EXPECT_FALSE(m.Active(kBullLight));
    EXPECT_FALSE(m.Active(kRoof1));
    EXPECT_FALSE(b.isLightsOn);

    // The argument false flips lightsOn, here from false to true, and the result is applied at
    // once, with no frame in between. lightsOn is the toggle; isLightsOn is what the model
    // currently shows.
    b.LightsToggle(false);
    EXPECT_TRUE(b.lightsOn);
    EXPECT_TRUE(b.isLightsOn);
    EXPECT_TRUE(m.Active(kBullLight));
    EXPECT_TRUE(m.Active(kRoof1));
    ExpectColor(Flare(m, std::string(kBullLight) + "/Beam")->color, "#FF8800", "bumper light");
    ExpectColor(Flare(m, std::string(kRoof1) + "/Lights")->color, "#FF8800", "roof light");

    // The colour is read each time the lights come on.
    SaveSystem::OwnedVehicleCustomLightsColorSet(3, "#0000FF");
    b.LightsToggle(true);  // re-applies the toggle without flipping it
    EXPECT_TRUE(b.lightsOn);
    ExpectColor(Flare(m, std::string(kRoof1) + "/Lights")->color, "#0000FF", "new colour");

    // A rebuild switches them off; the toggle survives it.
    b.Refresh();
    EXPECT_FALSE(m.Active(kRoof1));
    EXPECT_FALSE(b.isLightsOn);
    EXPECT_TRUE(b.lightsOn);
    // The flip starts from lightsOn, which is still true, and not from the dark state the rebuild
    // left. So this call turns the toggle off and the lights stay dark.
    b.LightsToggle(false);
    EXPECT_FALSE(b.lightsOn);
    EXPECT_FALSE(m.Active(kBullLight));

    // Switched directly, the shown state moves and the toggle stays.
    b.LightsOn();
    EXPECT_TRUE(b.isLightsOn);
    EXPECT_FALSE(b.lightsOn);
    EXPECT_TRUE(m.Active(kBullLight));
}

struct FlareCase {
    const char* kind;  // "" for a truck
    bool lowerFlare;
    // Expected result: 0.8 for a truck and 0.4 for a small vehicle. Lowering sets 0.2 for either
    // and is not a factor on top, since 0.8 and 0.4 both end at 0.2.
    float brightness;
};

TEST_F(VehicleEquipmentTest, SmallVehiclesAndDimmedCopiesShowWeakerFlares) {
    const FlareCase cases[] = {
        {"", false, 0.8f},       {"", true, 0.2f},     {"atv", false, 0.4f},
        {"atv", true, 0.2f},     {"sxs", false, 0.4f}, {"crawler", false, 0.4f},
        {"crawler", true, 0.2f},
    };
    for (const FlareCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.lowerFlare ? " lowered" : ""));
        Model m = Spawn("Builder");
        const std::string kind = c.kind;
        // All three flags are written on every pass, so the empty kind clears them all and stands
        // for a truck. They change after the build, which means LightsOn has to work out the
        // brightness when it is called.
        m.suspension->isATV = kind == "atv";
        m.suspension->isSxs = kind == "sxs";
        m.suspension->isCrawler = kind == "crawler";
        VehicleBuilder& b = Builder(m);
        b.lowerFlare = c.lowerFlare;
        b.LightsOn();
        for (const char* flare : {"Beam0", "Beam1"})
            EXPECT_FLOAT_EQ(
                Flare(m, std::string("body/BodyMods/Lights/Roof0/") + flare)->brightness,
                c.brightness)
                << flare;
        engine::Destroy(m.root);
        Engine::Step();
    }
}

TEST_F(VehicleEquipmentTest, AnotherPlayersCopyShowsWhiteLightsWhateverThisStoreHolds) {
    // Slot -1 is the one a model spawned without a slot reads. The green stays stored for the rest
    // of the test, so the white seen on the other copy cannot come from the store.
    SaveSystem::OwnedVehicleCustomLightsColorSet(-1, "#00FF00");
    Model local = Spawn("Builder");
    Builder(local).LightsOn();
    ExpectColor(Flare(local, "body/BodyMods/Lights/Roof0/Beam0")->color, "#00FF00", "no slot");

    Model remote = Place("Builder");
    // The new name has to be in place before the first frame, hence Place and a separate Step.
    remote.root->name = "other_player";
    Engine::Step();
    Builder(remote).SetMultiplayerBuild(MultiplayerDataVB{});
    Builder(remote).LightsOn();
    ExpectColor(Flare(remote, "body/BodyMods/Lights/Roof0/Beam0")->color, "#FFFFFF", "remote");
}

TEST_F(VehicleEquipmentTest, ThePoliceBarAlternatesItsFirstTwoFlaresEveryFifteenFrames) {
    Store(0, "Front_Bumpers", 3);  // the bumper with the bar
    Store(0, "Fenders", 2);        // a second bar, later in category order
    Model m = Spawn("Builder", 0);
    VehicleBuilder& b = Builder(m);
    ASSERT_NE(b.PoliceLights, nullptr);
    // Two bars are fitted, and the builder keeps the one that comes first in category order.
    EXPECT_EQ(b.PoliceLights->gameObject()->name, "Police");
    EXPECT_TRUE(b.policeLightsInstalled);
    Frames(1);                                     // the bar starts
    ASSERT_EQ(b.PoliceLights->lights.size(), 3u);  // the inactive flare is not part of it
    EXPECT_EQ(Lit(m), "");

    b.TogglePoliceLights();
    EXPECT_TRUE(b.policeLightsOn);
    EXPECT_TRUE(b.policeLightsOnMultiplayer);
    // Switching on lights nothing by itself. Frame 14 is still dark, frame 15 lights Red and frame
    // 30 swaps it for Blue.
    Frames(14);
    EXPECT_EQ(Lit(m), "");
    Frames(1);
    EXPECT_EQ(Lit(m), "Red");
    Frames(15);
    EXPECT_EQ(Lit(m), "Blue");
    Frames(5);
    // Switching off darkens the bar at once, without waiting for a frame. The 30 frames that
    // follow would cover two changes if the bar were still counting.
    b.TogglePoliceLights();
    EXPECT_FALSE(b.policeLightsOn);
    EXPECT_FALSE(b.policeLightsOnMultiplayer);
    EXPECT_EQ(Lit(m), "");
    Frames(30);
    EXPECT_EQ(Lit(m), "");

    // On again it goes on from where it stopped: 5 frames were counted.
    b.TogglePoliceLights();
    // The 5 kept frames plus these 9 make 14, one short of a change; the next frame makes 15. A
    // count restarted from zero would still be dark then. Red comes up because Blue was the last
    // one lit.
    Frames(9);
    EXPECT_EQ(Lit(m), "");
    Frames(1);
    EXPECT_EQ(Lit(m), "Red");

    // The bar stays the builder's after a build that no longer shows it.
    Store(0, "Front_Bumpers", 0);
    b.Refresh();
    EXPECT_EQ(b.PoliceLights->gameObject()->name, "Police");
}

TEST_F(VehicleEquipmentTest, ABarWithOneFlareAlternatesNothingAndTurnsOff) {
    Store(0, "Fenders", 2);
    Model m = Spawn("Builder", 0);
    VehicleBuilder& b = Builder(m);
    ASSERT_NE(b.PoliceLights, nullptr);
    LensFlare* amber = Flare(m, "body/BodyMods/Fenders/Beacon/Amber");
    Frames(1);
    b.TogglePoliceLights();
    // Three full intervals pass, so a bar that alternated a lone flare would have had three
    // chances to light it.
    Frames(45);
    EXPECT_FALSE(amber->enabled());
    // Lit by hand, because the bar never does it here and switching off needs something to clear.
    amber->SetEnabled(true);
    b.TogglePoliceLights();
    EXPECT_FALSE(amber->enabled());
}

TEST_F(VehicleEquipmentTest, WithoutABarTheToggleOnlyFlipsItsFlags) {
    Model m = Spawn("Builder", 0);
    VehicleBuilder& b = Builder(m);
    EXPECT_EQ(b.PoliceLights, nullptr);
    EXPECT_FALSE(b.policeLightsInstalled);
    // PoliceLights is null here, so the toggle must work without a bar to pass the state on to.
    b.TogglePoliceLights();
    EXPECT_TRUE(b.policeLightsOn);
    EXPECT_TRUE(b.policeLightsOnMultiplayer);
    b.TogglePoliceLights();
    EXPECT_FALSE(b.policeLightsOn);
}

TEST_F(VehicleEquipmentTest, SnowTracksReplaceTheWheelsUntilTheyAreTakenOff) {
    SaveSystem::OwnedVehicleSnowTracksInstalledSet(2, 1);
    Model m = Place("Builder", 2);
    // Scaled before the first frame so that the check for a scale of one proves a reset; the wheel
    // would otherwise fail it with 1.3.
    m.Find("Wheels/WheelRL")->SetLocalScale({1.3f, 1.3f, 1.3f});
    Engine::Step();
    VehicleBuilder& b = Builder(m);
    ASSERT_TRUE(b.tracksEnabled);
    // The order must match the indices of m.wheel(), since i picks both the name and the
    // controller.
    const char* wheels[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (size_t i = 0; i < 4; ++i) {
        const std::string w = std::string("Wheels/") + wheels[i];
        EXPECT_TRUE(m.Active(w + "/Tracks")) << w;
        EXPECT_EQ(Shown(m, wheels[i], "Tuba-"), "") << w;
        EXPECT_EQ(Shown(m, wheels[i], "Tire-"), "") << w;
        EXPECT_EQ(m.Find(w)->localScale(), engine::Vector3::one()) << w;
        engine::WheelController* wc = m.wheel(i);
        EXPECT_FLOAT_EQ(wc->tire.radius, 0.48f) << w;
        EXPECT_TRUE(wc->trackMode) << w;
        EXPECT_EQ(wc->trackMaterial, Mat(m, w + "/Tracks/Tracks")) << w;
    }
    EXPECT_TRUE(b.MultiplayerDataVB.tracksEnabled);

    // Another player's record without tracks leaves them on; only the flag off takes them off.
    b.SetupTracksMultiplayer(false);
    EXPECT_TRUE(m.Active("Wheels/WheelFL/Tracks"));
    b.tracksEnabled = false;
    b.SetupTracks();
    for (const char* w : wheels) EXPECT_FALSE(m.Active(std::string("Wheels/") + w + "/Tracks"));
}

TEST_F(VehicleEquipmentTest, AnotherPlayersTracksAreFittedWhenItsRecordSaysSo) {
    Model m = Place("Builder");
    m.root->name = "other_player";
    Engine::Step();
    VehicleBuilder& b = Builder(m);
    // The baseline: nothing is stored for this copy, so the tracks seen below can only come from
    // the call, which fits them without another frame.
    EXPECT_FALSE(m.Active("Wheels/WheelFL/Tracks"));
    b.SetupTracksMultiplayer(true);
    EXPECT_TRUE(b.tracksEnabled);
    EXPECT_TRUE(m.Active("Wheels/WheelRR/Tracks"));
    EXPECT_TRUE(m.wheel(3)->trackMode);
}

TEST_F(VehicleEquipmentTest, TheSpareWheelWearsTheRearRimAndTire) {
    // Rim and tire get different numbers so that mixing up the two would show.
    Store(1, cn::RearRims, 2);
    Store(1, cn::RearTires, 1);
    Model m = Spawn("Builder", 1);
    VehicleBuilder& b = Builder(m);
    ASSERT_NE(b.spareWheel, nullptr);
    const std::string spare = "body/BodyMods/Spare_Wheel/Spare/";
    // Lists every active variant from 0 to 2, so a leftover one appears beside the right one, as
    // in "Tuba-0+Tuba-1".
    const auto shown = [&](const char* prefix) {
        std::string out;
        for (int i = 0; i < 3; ++i)
            if (m.Active(spare + prefix + std::to_string(i)))
                out += (out.empty() ? "" : "+") + std::string(prefix) + std::to_string(i);
        return out;
    };
    EXPECT_EQ(shown("Tuba-"), "Tuba-2");
    EXPECT_EQ(shown("Tire-"), "Tire-1");
    EXPECT_FALSE(m.Active(spare + "Tracks"));
    EXPECT_EQ(b.spareRims.size(), 3u);
    EXPECT_EQ(b.spareTires.size(), 3u);
    // The saved build leaves the suspension's rear choice as it is.
    EXPECT_EQ(m.suspension->rear.wheelTire, 1);
    EXPECT_EQ(m.suspension->rear.wheelRim, 2);

    // The preview's rim and tire also become the suspension's rear choice.
    auto* t = GameObject::Create("TempCustomize")->AddComponent<TempCustomize>();
    t->modified = true;
    t->slot = b.index;
    t->look.bodyMods = {0, 0, 0, 0, 0};
    // The reverse of the saved 2 and 1, so both the visible parts and the suspension values have
    // to change.
    t->look.rearRims = 1;
    t->look.rearTires = 2;
    b.RefreshTempData(false);
    EXPECT_EQ(shown("Tuba-"), "Tuba-1");
    EXPECT_EQ(shown("Tire-"), "Tire-2");
    EXPECT_EQ(m.suspension->rear.wheelTire, 2);
    EXPECT_EQ(m.suspension->rear.wheelRim, 1);

    // The workshop showing the "Empty" part leaves the spare wheel as it was; showing a spare
    // wheel dresses it from the preview.
    m.Find(spare + "Tuba-0")->gameObject()->SetActive(true);
    b.RefreshSpareWheel(m.Find("body/BodyMods/Spare_Wheel/Empty"));
    EXPECT_EQ(b.spareWheel->gameObject()->name, "Spare");
    EXPECT_EQ(shown("Tuba-"), "Tuba-0+Tuba-1");
    b.RefreshSpareWheel(b.spareWheel.Get());
    EXPECT_EQ(shown("Tuba-"), "Tuba-1");
    EXPECT_EQ(shown("Tire-"), "Tire-2");
}

}  // namespace
