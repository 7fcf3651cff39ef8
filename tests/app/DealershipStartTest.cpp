// The dealership through the console on a fresh store: the first start's money buys the cheaper
// truck, whose whole record the store then holds; a second tap during the page switch buys
// nothing more, and a price above the balance opens the not-enough dialog.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/app/GarageScripts.h"
#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::Has;
using offroad_testing::kFirstRun;
using offroad_testing::OffroadTest;
using offroad_testing::Open;
using offroad_testing::Outcome;
using offroad_testing::Pref;
using offroad_testing::Write;

// To the main menu, the first-start dialog closed, and on the dealership page.
const std::string kToDealership = kFirstRun + Open("Dealership");

// The value of `key` in a `prefs` listing ("kind value"), empty when it is not listed.

class DealershipStartTest : public OffroadTest {
protected:
    Outcome Run(const std::string& script) { return RunScript(script); }
};

TEST_F(DealershipStartTest, TheFirstMoneyBuysThePickupOnceAndTheStoreHoldsItsRecord) {
    const Outcome run = Run(std::string(kToDealership) +
                            "show\ntap \"Buy for money\"\ntap \"Buy for money\"\nframes 60\n"
                            "show\nprefs\n");
    EXPECT_TRUE(Has(run.out, "text  Canvas/Pages/Dealership/PriceMoney  \"30000\"\n"));
    EXPECT_TRUE(Has(run.out, "text  Canvas/Pages/Dealership/PriceGold  \"150\"\n"));
    EXPECT_TRUE(Has(run.out, "text  Canvas/Pages/MainMenu/Balance/Money  \"3000\"\n"));
    EXPECT_EQ(Pref(run.out, "money"), "int 3000");
    EXPECT_EQ(Pref(run.out, "owned_vehicles_number"), "int 1");
    EXPECT_EQ(Pref(run.out, "owned_vehicle_index_0"), "int 0");
    EXPECT_EQ(Pref(run.out, "owned_vehicle_name_0"), "text \"Pickup(Clone)\"");
    EXPECT_EQ(Pref(run.out, "owned_vehicle_type_0"), "text \"Truck\"");
    EXPECT_EQ(Pref(run.out, "owned_vehicle_RearAxle0_Offset_0"), "int 0");
    EXPECT_EQ(Pref(run.out, "owned_vehicle_FrontRimsColor_0"), "text \"#FFFFFF\"");
    EXPECT_EQ(Pref(run.out, "owned_vehicle_index_1"), "");
}

TEST_F(DealershipStartTest, AnotherTruckAboveTheBalanceOpensTheNotEnoughDialog) {
    const Outcome run = Run(std::string(kToDealership) +
                            "tap Next\nframes 10\nshow\ntap \"Buy for money\"\nshow\nprefs\n");
    EXPECT_TRUE(Has(run.out, "text  Canvas/Pages/Dealership/PriceMoney  \"48000\"\n"));
    EXPECT_TRUE(Has(run.out, "text  Canvas/Pages/Dealership/PriceGold  \"240\"\n"));
    EXPECT_TRUE(Has(run.out, "text  Canvas/Dialogs/Dialog/Text  \"Not enough money"));
    EXPECT_EQ(Pref(run.out, "money"), "int 33000");
    EXPECT_EQ(Pref(run.out, "owned_vehicles_number"), "");
}

}  // namespace
