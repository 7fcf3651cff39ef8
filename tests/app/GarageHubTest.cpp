// The garage hub end to end through the console, over two runs on one store. The first, on a
// fresh store, buys the Pickup at the dealership for money and finds it in the main menu's row;
// the Suv's gold price is refused. Between the runs the store is given what drives would have
// earned (gold and XP) and the Pickup's mud. The second buys the Suv for gold, lists the row both
// ways with the camera gliding between the vehicles, washes the Pickup, switches its lights,
// opens a world by XP and another by gold, picks night and taps Play: "Game" loads with the
// choice, and the store holds both purchase records.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/SaveSystem.h"
#include "platform/engine/Prefs.h"
#include "tests/app/GarageScripts.h"
#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::Has;
using offroad_testing::kBuy;
using offroad_testing::kLaterRun;
using offroad_testing::OffroadTest;
using offroad_testing::Outcome;
using offroad_testing::Pref;
using offroad_testing::Write;

// The value of `key` in a `prefs` listing ("kind value"), empty when it is not listed.

// The camera's x and the orbit camera's target from each `inspect MainCamera`, in order.
struct CameraView {
    float x = 0.0f;
    std::string target;
    bool gliding = false;
};
std::vector<CameraView> CameraViews(const std::string& out) {
    std::vector<CameraView> views;
    for (size_t at = out.find("MainCamera\n  Transform\n"); at != std::string::npos;
         at = out.find("MainCamera\n  Transform\n", at + 1)) {
        CameraView v;
        const size_t position = out.find("localPosition: [", at) + 16;
        v.x = std::stof(out.substr(position, out.find(',', position) - position));
        const size_t target = out.find("    target: \"", at) + 13;
        v.target = out.substr(target, out.find('"', target) - target);
        v.gliding = out.compare(out.find("canLerp: ", at) + 9, 4, "true") == 0;
        views.push_back(v);
    }
    return views;
}

// The builder's lights switch of the Pickup from each `inspect` of it, in order.
std::vector<std::string> LightsStates(const std::string& out) {
    std::vector<std::string> states;
    for (size_t at = out.find("\nGarageRow/Vehicles/Pickup(Clone)_savedindex-0\n");
         at != std::string::npos;
         at = out.find("\nGarageRow/Vehicles/Pickup(Clone)_savedindex-0\n", at + 1)) {
        const size_t value = out.find("lightsOn: ", at) + 10;
        states.push_back(out.substr(value, out.find('\n', value) - value));
    }
    return states;
}

class GarageHubTest : public OffroadTest {
protected:
    Outcome Run(const std::string& script) { return RunScript(script); }
    // What two drives would have left: gold and XP earned, and mud on the Pickup.
    void Drive() {
        auto store = engine::PreferencesStore::OpenFile(Store());
        engine::PlayerPrefs::Use(store.get());
        SaveSystem::AddGold(340, true);
        SaveSystem::AddXP(1000, true);
        SaveSystem::SetVehicleDirty(0, 1);
        engine::PlayerPrefs::EndFrame();
        engine::PlayerPrefs::Use(nullptr);
    }
};

const std::string kFirstRunScript = kBuy +
                                    "show\ninspect MainCamera\n"
                                    "tap Dealership\nframes 60\ntap Next\nframes 10\n"
                                    "tap \"Buy for gold\"\nshow\n";

const std::string kSecondRunScript =
    kLaterRun +
    "tap Dealership\nframes 60\ntap Next\nframes 10\ntap \"Buy for gold\"\nframes 60\n"
    "inspect MainCamera\n"
    // Down to the Pickup with the glide, up to the Suv, and down again.
    "tap Canvas/Pages/MainMenu/Next\nframes 5\ninspect MainCamera\nframes 85\ninspect MainCamera\n"
    "tap Canvas/Pages/MainMenu/Previous\nframes 90\ninspect MainCamera\n"
    "tap Canvas/Pages/MainMenu/Next\nframes 90\ninspect MainCamera\nshow\n"
    "tap \"WASH: $250\"\nshow\n"
    "inspect \"GarageRow/Vehicles/Pickup(Clone)_savedindex-0\"\ntap Lights\n"
    "inspect \"GarageRow/Vehicles/Pickup(Clone)_savedindex-0\"\n"
    "tap Worlds\nframes 60\nshow\n"
    "tap Canvas/Pages/Worlds/Swamp/Locked/UnlockGold\n"
    "toggle Canvas/Pages/Worlds/Canyon/DayNight/Night\n"
    "tap Canvas/Pages/Worlds/Canyon/DayNight/Play\nframes 2\ninspect VehicleSpawner\nprefs\n";

TEST_F(GarageHubTest, BuyListWashLightUnlockAndPlay) {
    const Outcome first = Run(kFirstRunScript);
    // The Pickup stands in the row, the camera around it; the Suv's 240 gold are not there.
    EXPECT_TRUE(Has(first.out, "button  Canvas/Pages/MainMenu/Lights  \"Lights\"\n"));
    EXPECT_FALSE(Has(first.out, "Canvas/Pages/MainMenu/Wash"));
    const auto firstViews = CameraViews(first.out);
    ASSERT_EQ(firstViews.size(), 1u);
    EXPECT_EQ(firstViews[0].target, "GarageRow/Vehicles/Pickup(Clone)_savedindex-0");
    EXPECT_TRUE(Has(first.out, "text  Canvas/Dialogs/Dialog/Text  \"Not enough money"));

    Drive();
    const Outcome second = Run(kSecondRunScript);
    const auto views = CameraViews(second.out);
    ASSERT_EQ(views.size(), 5u);
    const char* suv = "GarageRow/Vehicles/Suv(Clone)_savedindex-1";
    const char* pickup = "GarageRow/Vehicles/Pickup(Clone)_savedindex-0";
    // The new Suv is selected; listing down glides the camera 10 to the left, and back.
    EXPECT_EQ(views[0].target, suv);
    EXPECT_FALSE(views[0].gliding);
    EXPECT_EQ(views[1].target, pickup);
    EXPECT_TRUE(views[1].gliding);
    EXPECT_GT(views[1].x, views[0].x - 10.0f);
    EXPECT_LT(views[1].x, views[0].x);
    EXPECT_FALSE(views[2].gliding);
    EXPECT_NEAR(views[2].x, views[0].x - 10.0f, 0.05f);
    EXPECT_EQ(views[3].target, suv);
    EXPECT_NEAR(views[3].x, views[0].x, 0.05f);
    EXPECT_EQ(views[4].target, pickup);
    // The muddy Pickup is washed for 250 and its lights switched on.
    EXPECT_TRUE(Has(second.out, "button  Canvas/Pages/MainMenu/Wash  \"WASH: $250\"\n"));
    EXPECT_EQ(LightsStates(second.out), (std::vector<std::string>{"false", "true"}));
    // The Canyon opened by XP; the Swamp waited for its gold.
    EXPECT_TRUE(Has(second.out, "button  Canvas/Pages/Worlds/Canyon/DayNight/Play  \"Play\"\n"));
    EXPECT_TRUE(Has(second.out, "button  Canvas/Pages/Worlds/Swamp/Locked/UnlockGold"));
    EXPECT_TRUE(
        Has(second.err, "Loading Game: mode 0, terrain 1, day/night 1, vehicle 0, level 0\n"));
    EXPECT_TRUE(Has(second.out, "\nVehicleSpawner\n  Transform\n"));

    const struct {
        const char* key;
        const char* value;
    } store[] = {
        {"money", "int 2750"},  // 33000 - 30000 for the Pickup - 250 for the wash
        {"gold", "int 0"},      // 340 - 240 for the Suv - 100 for the Swamp
        {"xp", "int 1000"},
        {"world_1_unlocked", "int 1"},
        {"world_2_unlocked", "int 1"},
        {"owned_vehicles_number", "int 2"},
        {"owned_vehicle_0_dirty", "int 0"},
        // The Pickup: catalogue entry 0 of the trucks, in its stock looks.
        {"owned_vehicle_index_0", "int 0"},
        {"owned_vehicle_type_0", "text \"Truck\""},
        {"owned_vehicle_name_0", "text \"Pickup(Clone)\""},
        {"owned_vehicle_bodycolor_0", "text \"#B02A1E\""},
        {"owned_vehicle_windowstint_0", "float 0"},
        {"owned_vehicle_FrontRims_0", "int 0"},
        {"owned_vehicle_RearRimsColor_0", "text \"#FFFFFF\""},
        {"owned_vehicle_Wrap_0", "int 0"},
        {"owned_vehicle_Winch_0", "int 0"},
        {"owned_vehicle_FrontAxle_0", "int 0"},
        {"owned_vehicle_RearAxle0_Offset_0", "int 0"},
        {"owned_vehicle_0_customization_Winch_0", "int 1"},
        {"owned_vehicle_0_customization_RearAxle_0", "int 1"},
        // The Suv: entry 1, whose stock rims are 1.
        {"owned_vehicle_index_1", "int 1"},
        {"owned_vehicle_type_1", "text \"Truck\""},
        {"owned_vehicle_name_1", "text \"Suv(Clone)\""},
        {"owned_vehicle_bodycolor_1", "text \"#2A4A7A\""},
        {"owned_vehicle_FrontRims_1", "int 1"},
        {"owned_vehicle_1_customization_FrontRims_1", "int 1"},
        {"owned_vehicle_Wrap_1", "int 0"},
        {"owned_vehicle_RearAxle0_Steering_1", "int 0"},
        {"owned_vehicle_index_2", ""},
    };
    for (const auto& [key, value] : store) EXPECT_EQ(Pref(second.out, key), value) << key;
}

}  // namespace
