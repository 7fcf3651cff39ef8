// The README's walk-through as a newcomer types it: its first example, on a fresh store, runs
// to the end without a failing line and does what it says.

#include <sstream>
#include <string>

#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::Has;
using offroad_testing::OffroadTest;
using offroad_testing::Outcome;
using offroad_testing::ReadAll;

// The first indented block after the heading `heading` of the README, one command a line.
std::string FirstExampleUnder(const std::string& heading) {
    std::istringstream lines(ReadAll(std::string(OFFROAD_SOURCE_DIR) + "/README.md"));
    std::string line, block;
    bool under = false;
    while (std::getline(lines, line)) {
        if (line.starts_with("#")) {
            if (!block.empty()) break;
            under = line == heading;
            continue;
        }
        if (!under) continue;
        if (line.starts_with("    "))
            block += line.substr(4) + "\n";
        else if (!block.empty())
            break;
    }
    return block;
}

class ReadmeWalkthroughTest : public OffroadTest {};

// The settings, then a vehicle of another kind than the trucks bought and driven straight from
// the main menu, past the not-enough dialog and the page of ways to get more.
TEST_F(ReadmeWalkthroughTest, TheFirstExampleRunsOnAFreshStore) {
    const std::string script = FirstExampleUnder("## Playing the start");
    ASSERT_TRUE(Has(script, "tap Settings")) << script;
    const Outcome run = RunScript(script);
    EXPECT_TRUE(Has(run.out, "button  Canvas/Pages/MainMenu/Settings  \"Settings\"")) << run.out;
    EXPECT_TRUE(Has(run.out, "sound_on int 0\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "multiplayer_username text \"Rider\"\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "button  Canvas/Pages/Gold/GiftCode  \"Enter a gift code\"\n"));
    EXPECT_TRUE(Has(run.out, "vehicle  Vehicles/Quad(Clone)_savedindex-0  speed ")) << run.out;
    EXPECT_FALSE(Has(run.out, "No vehicle selected"));
}

}  // namespace
