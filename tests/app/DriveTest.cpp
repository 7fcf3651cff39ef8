// A drive end to end through the console front end on the first world's terrain: a Pickup
// bought and fitted with the winch, Play on the first world, the spawn on the pad, the winch,
// the gas pedal through the mud (it slows the vehicle and dirties it in the store) and the water
// (it washes it), the panel's switches, the handbrake and the exit to the garage through the
// pause dialog; and with police lights and the manual gearbox, the lights, police lights and
// gear buttons.

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/SaveSystem.h"
#include "platform/engine/Prefs.h"
#include "tests/app/DriveScripts.h"
#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::Has;
using offroad_testing::kBuy;
using offroad_testing::kToDrive;
using offroad_testing::OffroadTest;
using offroad_testing::Outcome;
using offroad_testing::Status;
using offroad_testing::Statuses;

class DriveTest : public OffroadTest {
protected:
    Outcome Run(const std::string& script) { return RunScript(script); }
    // Between runs, in the store: what the workshop would fit (`fit` on the bought Pickup) and
    // the settings page would set.
    void Prepare(const std::function<void()>& fit) {
        auto store = engine::PreferencesStore::OpenFile(Store());
        engine::PlayerPrefs::Use(store.get());
        fit();
        engine::PlayerPrefs::EndFrame();
        engine::PlayerPrefs::Use(nullptr);
    }
};

// How the store says the slot-0 vehicle is dirty, in the order `prefs` printed it.
std::vector<std::string> DirtLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("owned_vehicle_0_dirty ")) lines.push_back(line);
    return lines;
}

TEST_F(DriveTest, ThePickupSpawnsWinchesDrivesThroughMudAndWaterSwitchesAndExitsToTheGarage) {
    Run(kBuy);
    Prepare([] { SaveSystem::OwnedVehicleSetCustomization(0, "Winch", 1); });
    const Outcome run =
        Run(kToDrive +
            // Standing on the spawn pad.
            "status\nshow\n"
            // The winch anchors on the ground ahead and pulls for two seconds.
            "tap Canvas/Game/Winch\ntouch 960 700\nwait 2\nstatus\n"
            "tap Canvas/Game/Winch\nwait 1\n"
            // Full throttle into the mud (z 25 to 50), and on through it.
            "hold Canvas/Game/Gas 3\nstatus\nhold Canvas/Game/Gas 3\nstatus\nprefs\n"
            // Into the water (z 65 to 90), and on past it.
            "hold Canvas/Game/Gas 3\nstatus\nhold Canvas/Game/Gas 4\nstatus\nprefs\n"
            // The switches and their toasts; the handbrake holds it.
            "tap Canvas/Game/Diff\nshow\ntap Canvas/Game/Drive\nshow\n"
            "tap Canvas/Game/Range\nshow\ntap Canvas/Game/Handbrake\nwait 4\nstatus\n"
            // Pause, then Exit: the garage after 1.5 s of real time.
            "tap Canvas/Game/PauseButton\nshow\ntap Exit\nwait 1.4\nshow\n"
            "wait 0.2\nshow\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Status> s = Statuses(run.out);
    ASSERT_EQ(s.size(), 7u) << run.out;
    const auto on = [](const Status& st, const std::string& ground) {
        return !st.wheels.empty() && st.wheels[0] == ground;
    };
    // On the pad at (0, 0.6, 0), standing.
    EXPECT_NEAR(s[0].z, 0.0f, 0.1f);
    EXPECT_LT(s[0].speed, 0.5f);
    EXPECT_TRUE(on(s[0], "Default"));
    EXPECT_TRUE(Has(run.out, "button  Canvas/Game/Winch  \"Winch\"\n"));
    EXPECT_TRUE(Has(run.out, "text  Canvas/Game/Speed  \"0\"\n"));
    // The winch pulled it forward without throttle.
    EXPECT_GT(s[1].z, s[0].z + 2.0f);
    // In the mud its wheels are on "Mud" and it goes no faster than 16 km/h (4.44 m/s, with a
    // little over while the limiter takes hold); through it the store has it dirty.
    EXPECT_TRUE(on(s[2], "Mud")) << run.out;
    EXPECT_GT(s[2].z, 25.0f);
    EXPECT_LT(s[2].speed, 4.44f * 1.15f);
    // In the water its wheels are on "Water"; past it the store has it clean, and on dry ground
    // it is faster and in a higher gear than ever in the mud.
    EXPECT_TRUE(on(s[4], "Water")) << run.out;
    EXPECT_GT(s[5].z, 90.0f);
    EXPECT_GT(s[5].speed, s[3].speed + 5.0f);
    EXPECT_GT(s[5].gear, s[3].gear);
    const std::vector<std::string> dirt = DirtLines(run.out);
    ASSERT_EQ(dirt.size(), 2u) << run.out;
    EXPECT_EQ(dirt[0], "owned_vehicle_0_dirty int 1");
    EXPECT_EQ(dirt[1], "owned_vehicle_0_dirty int 0");
    for (const char* toast : {"FRONT DIFF LOCK", "FWD ACTIVATED", "LOW GEAR"})
        EXPECT_TRUE(Has(run.out, std::string("text  Canvas/Toast  \"") + toast + "\"\n")) << toast;
    // The handbrake brought it to a standstill.
    EXPECT_LT(s[6].speed, 0.1f);
    EXPECT_TRUE(Has(run.out, "button  Canvas/PauseDialog/Resume  \"Resume\"\n"));
    // 1.4 s after Exit the drive is still there behind the loading overlay, by 1.6 s the garage.
    const size_t leaving = run.out.find("text  Canvas/Leaving/Text  \"Loading...\"\n");
    const size_t garage = run.out.find("text  Canvas/Pages/MainMenu/Title  \"Off-road\"\n",
                                       run.out.find("Canvas/PauseDialog/Resume"));
    EXPECT_NE(leaving, std::string::npos) << run.out;
    EXPECT_NE(garage, std::string::npos) << run.out;
    EXPECT_LT(leaving, garage);
}

// With the police-light bar fitted (the roof lights' third part) and the manual gearbox chosen,
// the panel's lights and police lights switch on and the gear buttons shift up and back to
// neutral.
TEST_F(DriveTest, ThePanelSwitchesTheLightsThePoliceLightsAndTheManualGears) {
    Run(kBuy);
    Prepare([] {
        SaveSystem::OwnedVehicleSetCustomization(0, "Roof_Lights", 2);
        SaveSystem::SetTransmission(1);
    });
    const Outcome run = Run(kToDrive +
                            "show\ntap Canvas/Game/Lights\ninspect Canvas/Game/Lights\n"
                            "tap Canvas/Game/PoliceLights\ninspect Canvas/Game/PoliceLights\n"
                            "tap Canvas/Game/Transmission/GearUp\nstatus\nshow\n"
                            "tap Canvas/Game/Transmission/GearDown\n"
                            "tap Canvas/Game/Transmission/GearDown\nstatus\nshow\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Has(run.out, "button  Canvas/Game/PoliceLights  \"Police\"\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "    sprite: \"Drive/LightsOn\"\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "    sprite: \"Drive/PoliceOn\"\n")) << run.out;
    const std::vector<Status> s = Statuses(run.out);
    ASSERT_EQ(s.size(), 2u) << run.out;
    EXPECT_EQ(s[0].gear, 2);
    EXPECT_EQ(s[1].gear, 0);
    const size_t first = run.out.find("text  Canvas/Game/Transmission/Gear  \"1\"\n");
    const size_t up = run.out.find("text  Canvas/Game/Transmission/Gear  \"2\"\n", first);
    const size_t neutral = run.out.find("text  Canvas/Game/Transmission/Gear  \"N\"\n", up);
    EXPECT_NE(first, std::string::npos) << run.out;
    EXPECT_NE(up, std::string::npos) << run.out;
    EXPECT_NE(neutral, std::string::npos) << run.out;
}

}  // namespace
