// The start of the game end to end, through the console front end on a fresh store: the splash,
// the garage's main menu, the first-run grant, the first-start and rate dialogs, the pages the
// main menu opens, the settings page and leaving with Back.

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/GarageScripts.h"
#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::Has;
using offroad_testing::kFirstRun;
using offroad_testing::kRateLater;
using offroad_testing::kToMainMenu;
using offroad_testing::kWelcome;
using offroad_testing::OffroadTest;
using offroad_testing::Open;
using offroad_testing::Outcome;
using offroad_testing::Pref;
using offroad_testing::Write;

// The game runs one frame before the script starts; the splash loads the garage on its 21st
// frame and the garage shows its main menu in the next one.
const std::string kSplash = "text  Canvas/Title  \"Off-road\"\n";
const std::string kMainMenuTitle = "text  Canvas/Pages/MainMenu/Title  \"Off-road\"\n";
const std::string kRateText = "text  Canvas/Dialogs/RateDialog/Text";
const std::string kDialogText = "text  Canvas/Dialogs/Dialog/Text";

// The number of a generated name, "user" and digits quoted right after `prefix` in `out`; -1 when
// there is none.
int GeneratedName(const std::string& out, const std::string& prefix) {
    const size_t at = out.find(prefix + "\"user");
    if (at == std::string::npos) return -1;
    size_t i = at + prefix.size() + 5, digits = 0;
    while (i + digits < out.size() && std::isdigit(static_cast<unsigned char>(out[i + digits])))
        ++digits;
    if (digits == 0 || digits > 9 || out.compare(i + digits, 1, "\"") != 0) return -1;
    return std::stoi(out.substr(i, digits));
}

// The value of `key` in a `prefs` listing ("kind value"), empty when it is not listed.

class GarageStartTest : public OffroadTest {
protected:
    // One launch of the game on this test's store, running `script`, on a device in English
    // unless told otherwise.
    Outcome Run(const std::string& script, const std::string& language = "English") {
        return RunScript(script, {"--language", language});
    }
};

TEST_F(GarageStartTest, TheFirstRunGoesFromTheSplashToTheMainMenuAndGrantsMoneyAndAName) {
    const Outcome run = Run("show\nframes 20\nshow\nframes 1\nshow\nprefs\n");
    // The splash on frames 1 and 21, the main menu on frame 22.
    ASSERT_TRUE(run.out.starts_with(kSplash + kSplash + kMainMenuTitle)) << run.out;
    EXPECT_TRUE(Has(run.out, "text  Canvas/Pages/MainMenu/Balance/Money  \"33000\"\n"));
    EXPECT_FALSE(Has(run.out, kRateText));
    EXPECT_FALSE(Has(run.out, "Canvas/Pages/Settings/"));

    EXPECT_EQ(Pref(run.out, "money"), "int 33000");
    EXPECT_EQ(Pref(run.out, "number_of_runs"), "int 1");
    const int number = GeneratedName(run.out, "\nmultiplayer_username text ");
    EXPECT_GE(number, 99) << run.out;
    EXPECT_LT(number, 99999);
}

TEST_F(GarageStartTest, ASecondRunKeepsTheMoneyAndTheNameAndCountsTheRuns) {
    const Outcome first = Run(std::string(kToMainMenu) + "prefs\n");
    const Outcome second = Run(std::string(kToMainMenu) + "prefs\n");
    EXPECT_EQ(Pref(second.out, "money"), "int 33000");
    EXPECT_EQ(Pref(second.out, "multiplayer_username"), Pref(first.out, "multiplayer_username"));
    EXPECT_EQ(Pref(second.out, "number_of_runs"), "int 2");
    const Outcome third = Run(std::string(kToMainMenu) + "prefs\n");
    EXPECT_EQ(Pref(third.out, "number_of_runs"), "int 3");
}

TEST_F(GarageStartTest, TheFirstStartDialogShows16FramesAfterTheMainMenuOnTheFirstRunOnly) {
    // The main menu's first frame is the first of the 16.
    const std::string script = std::string(kToMainMenu) + "frames 14\nshow\nframes 1\nshow\n";
    const Outcome first = Run(script);
    const std::string welcome = kDialogText + "  \"Welcome to Off-road!";
    const size_t second = first.out.find(kMainMenuTitle, 1);
    ASSERT_NE(second, std::string::npos) << first.out;
    EXPECT_FALSE(Has(first.out.substr(0, second), welcome)) << first.out;
    EXPECT_TRUE(Has(first.out.substr(second), welcome)) << first.out;

    const Outcome later = Run(std::string(kToMainMenu) + "frames 30\nshow\n");
    EXPECT_FALSE(Has(later.out, kDialogText)) << later.out;
}

TEST_F(GarageStartTest, OnAPortugueseDeviceTheFirstStartDialogIsTranslated) {
    const Outcome run = Run(std::string(kToMainMenu) + "frames 15\nshow\n", "pt_BR.UTF-8");
    EXPECT_TRUE(Has(run.out, kDialogText + "  \"Bem-vindo ao Off-road!")) << run.out;
}

TEST_F(GarageStartTest, TheRateDialogIsOfferedFromTheSecondRunUntilRatedOrDeclinedForGood) {
    struct Case {
        const char* name;
        const char* taps;  // answering the rate dialog on the second run
        bool askedAgain;
        const char* link;  // printed when the store link opens
    };
    const Case cases[] = {
        {"not answered", "", true, nullptr},
        {"rated", "tap Rate\n", false, "open market://details?id=com.zelvo.tundrak\n"},
        {"declined, ask later", "tap \"No, thanks\"\ntap Later\n", true, nullptr},
        {"declined for good", "tap \"No, thanks\"\ntap \"Don't ask again\"\n", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir_ / "p.sqlite");
        const Outcome first = Run(std::string(kToMainMenu) + "show\n");
        EXPECT_FALSE(Has(first.out, kRateText)) << first.out;
        // Shown from the first garage frame, and still there after the first-start frames.
        const Outcome second =
            Run(std::string(kToMainMenu) + "show\nframes 30\nshow\n" + c.taps + "show\n");
        const size_t last = second.out.rfind(kMainMenuTitle);
        EXPECT_TRUE(Has(second.out.substr(0, second.out.find(kMainMenuTitle, 1)), kRateText))
            << second.out;
        EXPECT_EQ(Has(second.out, "open market:"), c.link != nullptr) << second.out;
        if (c.link) {
            EXPECT_TRUE(Has(second.out, c.link)) << second.out;
        }
        if (*c.taps) {
            EXPECT_FALSE(Has(second.out.substr(last), "Canvas/Dialogs/")) << second.out;
        }
        const Outcome third = Run(std::string(kToMainMenu) + "show\n");
        EXPECT_EQ(Has(third.out, kRateText), c.askedAgain) << third.out;
    }
}

TEST_F(GarageStartTest, EachMainMenuButtonOpensItsPageAndBackReturns) {
    struct Case {
        const char* button;
        const char* shows;  // a line of the page or dialog that opens
    };
    const Case cases[] = {
        {"Dealership", "text  Canvas/Pages/Dealership/Title  \"Dealership\"\n"},
        {"Worlds", "text  Canvas/Pages/Worlds/Title  \"Worlds\"\n"},
        {"Settings", "button  Canvas/Pages/Settings/Title  \"Settings\"\n"},
        {"Online", "text  Canvas/Pages/Online/Title  \"Online\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        std::filesystem::remove(dir_ / "p.sqlite");
        // Past the welcome dialog of the first run, to the page and back.
        const Outcome run = Run(kFirstRun + Open(c.button) + "show\n" + Open("Back") + "show\n");
        const size_t menu = run.out.find(kMainMenuTitle);
        ASSERT_NE(menu, std::string::npos) << run.out;
        const std::string page = run.out.substr(0, menu), back = run.out.substr(menu);
        EXPECT_TRUE(Has(page, c.shows)) << page;
        EXPECT_FALSE(Has(page, "Canvas/Pages/MainMenu/")) << page;
        EXPECT_TRUE(back.ends_with("button  Canvas/Pages/MainMenu/Online  \"Online\"\n")) << back;
    }
}

TEST_F(GarageStartTest, TheWorkshopAsksForAVehicleFirst) {
    const Outcome run = Run(kFirstRun + Open("Workshop") + "show\ntap OK\nshow\n");
    const size_t second = run.out.find(kMainMenuTitle, 1);
    ASSERT_NE(second, std::string::npos) << run.out;
    EXPECT_TRUE(Has(run.out.substr(0, second), kDialogText + "  \"No vehicle selected."));
    EXPECT_FALSE(Has(run.out, "Canvas/Pages/Workshop/"));
    EXPECT_FALSE(Has(run.out.substr(second), "Canvas/Dialogs/"));
}

TEST_F(GarageStartTest, TheSettingsPageChangesAndStoresEachSetting) {
    // Past the welcome dialog of the first run, or the rate dialog of a later one.
    const std::string welcome = kWelcome, rate = kRateLater;
    const std::string open = Open("Settings");
    const Outcome run = Run(kToMainMenu + welcome + open +
                            "pick Sound 0\npick Canvas/Pages/Settings/Music 0\npick Steering 2\n"
                            "pick Transmission 1\npick Gas 1\n"
                            "type Canvas/Pages/Settings/Username Rider\n"
                            "inspect Music\nprefs\n");
    const struct {
        const char* key;
        const char* value;
    } stored[] = {
        {"sound_on", "int 0"},         {"music_on", "int 0"},
        {"steering_option", "int 2"},  {"transmission_type", "int 1"},
        {"accelerator_type", "int 1"}, {"multiplayer_username", "text \"Rider\""},
    };
    for (const auto& s : stored) EXPECT_EQ(Pref(run.out, s.key), s.value) << s.key;
    // Music off silences the music player.
    EXPECT_TRUE(Has(run.out, "  AudioSource\n    enabled: false\n")) << run.out;

    // The next run shows the stored values; an emptied name shows a new one but keeps the old.
    const Outcome next = Run(kToMainMenu + rate + open +
                             "show\ntype Canvas/Pages/Settings/Username \"\"\nshow\nprefs\n");
    for (const char* line : {
             "dropdown  Canvas/Pages/Settings/Sound  0 \"Off\"\n",
             "dropdown  Canvas/Pages/Settings/Music  0 \"Off\"\n",
             "dropdown  Canvas/Pages/Settings/Steering  2 \"Steering wheel\"\n",
             "dropdown  Canvas/Pages/Settings/Transmission  1 \"Manual\"\n",
             "dropdown  Canvas/Pages/Settings/Gas  1 \"Slider\"\n",
             "input  Canvas/Pages/Settings/Username  \"Rider\"\n",
         })
        EXPECT_TRUE(Has(next.out, line)) << line << next.out;
    EXPECT_GE(GeneratedName(next.out, "input  Canvas/Pages/Settings/Username  "), 999) << next.out;
    EXPECT_EQ(Pref(next.out, "multiplayer_username"), "text \"Rider\"");
}

TEST_F(GarageStartTest, BackOnTheMainMenuQuitsWithExitCodeZero) {
    const Outcome run = Run(std::string(kToMainMenu) + "key back\nshow\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");  // nothing runs after the game has quit
}

}  // namespace
