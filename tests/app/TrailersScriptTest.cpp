// The trailer page through the console on the shipped content: a bought Pickup gets a trailer
// with a load for money, then another for gold; the store holds what was paid for, the next
// drive tows the trailer behind the Pickup, and a muscle car is refused the page.

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Prefs.h"
#include "tests/app/DriveScripts.h"
#include "tests/app/GarageScripts.h"
#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::Has;
using offroad_testing::kBuy;
using offroad_testing::kFirstRun;
using offroad_testing::kLaterRun;
using offroad_testing::kPlay;
using offroad_testing::kSwitch;
using offroad_testing::OffroadTest;
using offroad_testing::Open;
using offroad_testing::Outcome;
using offroad_testing::Pref;
using offroad_testing::Shown;
using offroad_testing::Tap;

const std::string kPage = "Canvas/Pages/Trailers/";
const std::string kShown = "WorkshopStage/Vehicle/Pickup(Clone)_savedindex-0/";
const std::string kOpen = Open("Workshop") + Open("Canvas/Pages/Workshop/Trailers");

// The page's titles and bill as `show` lists them.
std::string Titles(const std::string& option, const std::string& item) {
    return "text  " + kPage + "OptionTitle  \"" + option + "\"\ntext  " + kPage + "ItemTitle  \"" +
           item + "\"\n";
}
std::string Bill(const std::string& money, const std::string& gold) {
    return "text  " + kPage + "Bill/PriceMoney  \"" + money + "\"\ntext  " + kPage +
           "Bill/PriceGold  \"" + gold + "\"\n";
}
// The x, y, z after "position " on the first line of `out` starting with `head`, from `from`.
struct Position {
    bool found = false;
    float x = 0, y = 0, z = 0;
};
Position PositionAfter(const std::string& out, const std::string& head, size_t from = 0) {
    Position p;
    const size_t at = out.find(head, from);
    if (at == std::string::npos) return p;
    const size_t position = out.find("position ", at);
    if (position == std::string::npos) return p;
    std::istringstream numbers(out.substr(position + 9, 64));
    p.found = static_cast<bool>(numbers >> p.x >> p.y >> p.z);
    return p;
}

class TrailersScriptTest : public OffroadTest {
protected:
    void SetBalances(int money, int gold) {
        auto store = engine::PreferencesStore::OpenFile(Store());
        ASSERT_NE(store, nullptr);
        store->SetInt("money", money);
        store->SetInt("gold", gold);
        store->EndFrame();
    }
};

TEST_F(TrailersScriptTest, ATrailerWithALoadIsBoughtForMoneyAndGoldAndTowedOnTheNextDrive) {
    RunScript(kBuy);
    SetBalances(20000, 40);
    const Outcome run = RunScript(
        kLaterRun + kOpen + "show\n" +
        // The first trailer (4000) with its first load, logs (300), for money.
        Tap(kPage + "Browse/Next") + "show\n" + Tap(kPage + "Tabs/Cargo") +
        Tap(kPage + "Browse/Next") + "show\ninspect " + kShown + "Trailers\n" +
        Tap(kPage + "Bill/PayMoney") + "show\n" +
        // The second (6000) with its second load, barrels (400), for gold: 30 and 2.
        Tap(kPage + "Tabs/Trailer") + Tap(kPage + "Browse/Next") + Tap(kPage + "Tabs/Cargo") +
        Tap(kPage + "Browse/Next") + Tap(kPage + "Browse/Next") + "show\n" +
        Tap(kPage + "Bill/PayGold") + "show\n" + Open(kPage + "Back") + "show\nprefs\n");
    // Opened on no trailer, which costs nothing; then the bill of what is browsed.
    EXPECT_TRUE(Has(run.out, Titles("Trailer", "NO TRAILER") + "button")) << run.out;
    EXPECT_TRUE(Has(run.out, Bill("OWNED", "OWNED")));
    EXPECT_TRUE(Has(run.out, Titles("Trailer", "TRAILER 1")));
    EXPECT_TRUE(Has(run.out, Bill("$4000", "20")));
    EXPECT_TRUE(Has(run.out, Titles("Cargo", "CARGO 1")));
    EXPECT_TRUE(Has(run.out, Bill("$4300", "21")));
    EXPECT_TRUE(Has(run.out, Titles("Cargo", "CARGO 2")));
    EXPECT_TRUE(Has(run.out, Bill("$6400", "32")));
    // The garage vehicle shows the browsed trailer with its load.
    const std::string trailers = kShown + "Trailers/";
    EXPECT_TRUE(Has(run.out, Shown(trailers + "Trailer1", true)));
    EXPECT_TRUE(Has(run.out, Shown(trailers + "Trailer1/Cargo/Logs", true)));
    EXPECT_TRUE(Has(run.out, Shown(trailers + "Trailer1/Cargo/Empty", false)));
    EXPECT_TRUE(Has(run.out, Shown(trailers + "EmptyTrailer", false)));
    // Back returns to the workshop.
    EXPECT_TRUE(Has(run.out, "text  Canvas/Pages/Workshop/Title  \"Workshop\"\n"));
    // Both paid: 4300 in money, 30 + 2 in gold; the second trailer is the one in use.
    EXPECT_EQ(Pref(run.out, "money"), "int 15700");
    EXPECT_EQ(Pref(run.out, "gold"), "int 8");
    const std::vector<std::pair<std::string, std::string>> stored = {
        {"owned_vehicle_0_trailer_active", "int 2"},
        {"owned_vehicle_0_trailer_1_cargo_active", "int 1"},
        {"owned_vehicle_0_trailer_2_cargo_active", "int 2"},
        {"owned_vehicle_0_customization_Trailer_1", "int 1"},
        {"owned_vehicle_0_customization_Trailer_2", "int 1"},
        {"owned_vehicle_0_customization_Cargo1_1", "int 1"},
        {"owned_vehicle_0_customization_Cargo2_2", "int 1"},
    };
    for (const auto& [key, value] : stored) EXPECT_EQ(Pref(run.out, key), value) << key;

    // The next drive tows the second trailer with its barrels; it follows the Pickup forward.
    const std::string vehicle = "Vehicles/Pickup(Clone)_savedindex-0";
    const std::string trailer = "trailer  " + vehicle + "/Trailers/Trailer2  ";
    const Outcome drive =
        RunScript(kLaterRun + Open("Worlds") + kPlay + "status\ninspect " + vehicle +
                  "/Trailers/Trailer2/Cargo\n" + "hold Canvas/Game/Gas 3\nstatus\n");
    const size_t second = drive.out.rfind("vehicle  " + vehicle);
    ASSERT_NE(second, std::string::npos) << drive.out;
    const Position truckBefore = PositionAfter(drive.out, "vehicle  " + vehicle);
    const Position trailerBefore = PositionAfter(drive.out, trailer);
    const Position truckAfter = PositionAfter(drive.out, "vehicle  " + vehicle, second);
    const Position trailerAfter = PositionAfter(drive.out, trailer, second);
    ASSERT_TRUE(trailerBefore.found && trailerAfter.found) << drive.out;
    EXPECT_TRUE(Has(drive.out, Shown(vehicle + "/Trailers/Trailer2/Cargo/Barrels", true)));
    EXPECT_TRUE(Has(drive.out, Shown(vehicle + "/Trailers/Trailer2/Cargo/Empty", false)));
    // Behind the Pickup before and after, the whole way it drove.
    EXPECT_GT(truckAfter.z - truckBefore.z, 3.0f) << drive.out;
    EXPECT_NEAR(trailerAfter.z - trailerBefore.z, truckAfter.z - truckBefore.z, 1.0f);
    for (const auto& [truck, towed] :
         {std::pair(truckBefore, trailerBefore), std::pair(truckAfter, trailerAfter)}) {
        EXPECT_LT(towed.z, truck.z - 2.0f);
        EXPECT_LT(std::fabs(towed.x - truck.x), 1.0f);
    }
}

// The page is for vehicles that tow: a muscle car gets the "not for this kind" message and the
// workshop stays.
TEST_F(TrailersScriptTest, AMuscleCarIsRefusedThePage) {
    const Outcome run = RunScript(kFirstRun + Open("Dealership") + Open("\"Muscle cars\"") +
                                  Tap("\"Buy for money\"") + kSwitch + kOpen + "show\n");
    EXPECT_TRUE(Has(run.out, "Not available for this kind of vehicle.")) << run.out;
    EXPECT_TRUE(Has(run.out, "text  Canvas/Pages/Workshop/Title  \"Workshop\"\n"));
    EXPECT_FALSE(Has(run.out, "text  " + kPage + "Title"));
}

}  // namespace
