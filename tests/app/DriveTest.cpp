// A drive end to end through the console front end: a Pickup bought and fitted with the winch,
// Play on the first world, the spawn on the terrain, the gas pedal, the panel's switches, the
// winch and the exit to the garage through the pause dialog.
//
// The terrain is the fixture tests/fixtures/drive/scenes/Terrain1.json (flat ground at height
// 0), given to the game in a content folder of links to content/ with it added; with the real
// terrains in content/, run the same script without --content.

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/SaveSystem.h"
#include "platform/engine/Prefs.h"
#include "tests/app/OffroadFixture.h"

namespace {

namespace fs = std::filesystem;
using offroad_testing::Has;
using offroad_testing::OffroadTest;
using offroad_testing::Outcome;

// The first run: past the welcome dialog, the Pickup bought.
constexpr const char* kBuy =
    "frames 21\nframes 15\ntap OK\ntap Dealership\nframes 60\ntap \"Buy for money\"\nframes 60\n";
// The second run: past the rate dialog, the Pickup selected on the garage page, Play on the
// first world, and the interstitial that shows at once closed.
constexpr const char* kToDrive =
    "frames 21\ntap \"No, thanks\"\ntap Later\ntap Garage\nframes 60\ntap Back\nframes 60\n"
    "tap Worlds\nframes 60\ntap Canvas/Pages/Worlds/Forest/DayNight/Play\nframes 3\n"
    "tap Close\nframes 30\n";

// One `status` line of the driven vehicle.
struct Status {
    float speed = 0.0f;
    int gear = 0;
    float z = 0.0f;
};

std::vector<Status> Statuses(const std::string& out) {
    std::vector<Status> all;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("vehicle  Vehicles/Pickup(Clone)_savedindex-0  ")) continue;
        Status s;
        s.speed = std::stof(line.substr(line.find("speed ") + 6));
        s.gear = std::stoi(line.substr(line.find("gear ") + 5));
        std::istringstream position(line.substr(line.find("position ") + 9));
        float x = 0, y = 0;
        position >> x >> y >> s.z;
        all.push_back(s);
    }
    return all;
}

class DriveTest : public OffroadTest {
protected:
    void SetUp() override {
        OffroadTest::SetUp();
        const fs::path source = fs::path(OFFROAD_SOURCE_DIR) / "content";
        const fs::path scenes = Content() / "scenes";
        fs::create_directories(scenes);
        for (const char* folder : {"Resources", "Localization"})
            fs::create_directory_symlink(source / folder, Content() / folder);
        for (const auto& entry : fs::directory_iterator(source / "scenes"))
            if (entry.path().filename() != "build.json")
                fs::create_symlink(entry.path(), scenes / entry.path().filename());
        fs::create_symlink(fs::path(OFFROAD_FIXTURES_DIR) / "drive/scenes/Terrain1.json",
                           scenes / "Terrain1.json");
        std::string build = offroad_testing::ReadAll(source / "scenes/build.json");
        build.insert(build.rfind(']'), ", \"Terrain1\"");
        offroad_testing::Write(scenes / "build.json", build);
    }
    fs::path Content() const { return dir_ / "content"; }
    Outcome Run(const std::string& script) {
        return RunScript(script, {"--content", Content().string()});
    }
    // Between runs: the bought Pickup gets its winch, as the workshop would fit it.
    void FitWinch() {
        auto store = engine::PreferencesStore::OpenFile(Store());
        engine::PlayerPrefs::Use(store.get());
        SaveSystem::OwnedVehicleSetCustomization(0, "Winch", 1);
        engine::PlayerPrefs::EndFrame();
        engine::PlayerPrefs::Use(nullptr);
    }
};

TEST_F(DriveTest, ThePickupSpawnsDrivesSwitchesWinchesAndExitsToTheGarage) {
    Run(kBuy);
    FitWinch();
    const Outcome run = Run(std::string(kToDrive) +
                            // Standing on the spawn pad.
                            "status\nshow\n"
                            // The winch anchors on the ground ahead and pulls for two seconds.
                            "tap Canvas/Game/Winch\ntouch 960 700\nwait 2\nstatus\n"
                            "tap Canvas/Game/Winch\nwait 1\n"
                            // Full throttle, then on.
                            "hold Canvas/Game/Gas 3\nstatus\nhold Canvas/Game/Gas 3\nstatus\n"
                            // The switches and their toasts.
                            "tap Canvas/Game/Diff\nshow\ntap Canvas/Game/Drive\nshow\n"
                            "tap Canvas/Game/Range\nshow\n"
                            // Pause, then Exit: the garage after 1.5 s of real time.
                            "tap Canvas/Game/PauseButton\nshow\ntap Exit\nwait 1.4\nshow\n"
                            "wait 0.2\nshow\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<Status> s = Statuses(run.out);
    ASSERT_EQ(s.size(), 4u) << run.out;
    // On the pad at (0, 0.6, 0), standing.
    EXPECT_NEAR(s[0].z, 0.0f, 0.1f);
    EXPECT_LT(s[0].speed, 0.5f);
    EXPECT_TRUE(Has(run.out, "wheel  0  Default\n"));
    EXPECT_TRUE(Has(run.out, "button  Canvas/Game/Winch  \"Winch\"\n"));
    EXPECT_TRUE(Has(run.out, "text  Canvas/Game/Speed  \"0\"\n"));
    // The winch pulled it forward without throttle.
    EXPECT_GT(s[1].z, s[0].z + 2.0f);
    // The gas drives it forward, faster and in a higher gear.
    EXPECT_GT(s[2].z, s[1].z + 10.0f);
    EXPECT_GT(s[3].speed, s[2].speed);
    EXPECT_GT(s[3].gear, s[1].gear);
    for (const char* toast : {"FRONT DIFF LOCK", "FWD ACTIVATED", "LOW GEAR"})
        EXPECT_TRUE(Has(run.out, std::string("text  Canvas/Toast  \"") + toast + "\"\n")) << toast;
    EXPECT_TRUE(Has(run.out, "button  Canvas/PauseDialog/Resume  \"Resume\"\n"));
    // 1.4 s after Exit the drive is still there behind the loading overlay, by 1.6 s the garage.
    const size_t leaving = run.out.find("text  Canvas/Leaving/Text  \"Loading...\"\n");
    const size_t garage = run.out.find("text  Canvas/Pages/MainMenu/Title  \"Off-road\"\n",
                                       run.out.find("Canvas/PauseDialog/Resume"));
    EXPECT_NE(leaving, std::string::npos) << run.out;
    EXPECT_NE(garage, std::string::npos) << run.out;
    EXPECT_LT(leaving, garage);
}

}  // namespace
