// The dealership through the console on a fresh store: the first start's money buys the cheaper
// truck, whose whole record the store then holds; a second tap during the page switch buys
// nothing more; a price above the balance opens the not-enough dialog, which leads to the ways
// of getting more; and every other kind's page is reached from the trucks' and sells its kind.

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
    EXPECT_TRUE(Has(run.out,
                    "text  Canvas/Pages/Dealership/Name  \"Pickup\"\n"
                    "text  Canvas/Pages/Dealership/Money/Label  \"Money\"\n"
                    "text  Canvas/Pages/Dealership/Money/PriceMoney  \"30000\"\n"
                    "text  Canvas/Pages/Dealership/Gold/Label  \"Gold\"\n"
                    "text  Canvas/Pages/Dealership/Gold/PriceGold  \"150\"\n"))
        << run.out;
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

// Short of money: the not-enough dialog, whose OK opens the page of ways to get more, a video
// and a gift code, and whose Back returns to the dealership.
TEST_F(DealershipStartTest, AnotherTruckAboveTheBalanceOpensTheNotEnoughDialogAndWaysToGetMore) {
    const Outcome run =
        Run(std::string(kToDealership) +
            "tap Next\nframes 10\nshow\ntap \"Buy for money\"\nshow\nprefs\n" + Open("OK") +
            "show\ntap \"Enter a gift code\"\nshow\ntap Close\n" +
            "wait 1\ntap \"Watch a video\"\ntap Finish\nprefs\ntap OK\n" + Open("Back") + "show\n");
    EXPECT_TRUE(Has(run.out, "text  Canvas/Pages/Dealership/Name  \"SUV\"\n"));
    EXPECT_TRUE(Has(run.out, "text  Canvas/Pages/Dealership/Money/PriceMoney  \"48000\"\n"));
    EXPECT_TRUE(Has(run.out, "text  Canvas/Pages/Dealership/Gold/PriceGold  \"240\"\n"));
    EXPECT_TRUE(Has(run.out, "text  Canvas/Dialogs/Dialog/Text  \"Not enough money"));
    EXPECT_EQ(Pref(run.out, "money"), "int 33000");
    EXPECT_EQ(Pref(run.out, "owned_vehicles_number"), "");
    EXPECT_TRUE(Has(run.out,
                    "text  Canvas/Pages/Gold/Title  \"Get more\"\n"
                    "text  Canvas/Pages/Gold/Info  \"Watch a video for 150 money, or enter a gift "
                    "code for money or gold.\"\n"
                    "button  Canvas/Pages/Gold/WatchVideo  \"Watch a video\"\n"
                    "button  Canvas/Pages/Gold/GiftCode  \"Enter a gift code\"\n"))
        << run.out;
    EXPECT_TRUE(Has(run.out, "text  Canvas/Dialogs/EnterCodeDialog/Text  \"Enter a gift code\"\n"));
    // The video pays its 150 on top of the 33000.
    EXPECT_TRUE(Has(run.out, "\nmoney int 33150\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "text  Canvas/Pages/Dealership/Name  \"Pickup\"\n"));
}

// Every other kind has its page, reached from the dealership, whose model it shows, names and
// prices, and sells: the Quad for 12000 money.
TEST_F(DealershipStartTest, EachKindHasItsPageReachedFromTheDealership) {
    const struct {
        const char* button;
        const char* page;
        const char* name;
        const char* money;
        const char* gold;
    } kinds[] = {
        {"ATVs", "DealershipATV", "Quad", "12000", "60"},
        {"Side-by-sides", "DealershipSxS", "Side-by-side", "22000", "110"},
        {"Crawlers", "DealershipCrawler", "Rock crawler", "36000", "180"},
        {"\"Muscle cars\"", "DealershipMuscle", "Muscle car", "26000", "130"},
        {"\"Semi trucks\"", "DealershipSemi", "Hauler", "60000", "300"},
        {"Prebuilt", "DealershipPrebuilt", "Expedition", "80000", "400"},
    };
    std::string script = kToDealership;
    for (const auto& k : kinds) script += Open(k.button) + "show\n" + Open("Back");
    const Outcome run = Run(script + Open("ATVs") + "tap \"Buy for money\"\n" +
                            offroad_testing::kSwitch + "show\nprefs\n");
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.page);
        const std::string page = std::string("Canvas/Pages/") + k.page;
        EXPECT_TRUE(Has(run.out, "text  " + page + "/Name  \"" + k.name + "\"\n")) << run.out;
        EXPECT_TRUE(Has(run.out, "text  " + page + "/Money/PriceMoney  \"" + k.money + "\"\n"));
        EXPECT_TRUE(Has(run.out, "text  " + page + "/Gold/PriceGold  \"" + k.gold + "\"\n"));
    }
    EXPECT_EQ(Pref(run.out, "money"), "int 21000");
    EXPECT_EQ(Pref(run.out, "owned_vehicle_type_0"), "text \"ATV\"");
    EXPECT_EQ(Pref(run.out, "owned_vehicle_name_0"), "text \"Quad(Clone)\"");
    // Back on the main menu with the Quad in the row.
    EXPECT_TRUE(Has(run.out, "button  Canvas/Pages/MainMenu/Lights  \"Lights\"\n"));
}

}  // namespace
