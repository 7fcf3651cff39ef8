// The garage's free-money video through the console front end, on the test ad network: its
// screen, its buttons, the dialog that tells the outcome and what it pays.

#include <string>

#include "tests/app/GarageScripts.h"
#include "tests/app/OffroadFixture.h"

namespace {

using offroad_testing::Has;
using offroad_testing::kFirstRun;
using offroad_testing::OffroadTest;
using offroad_testing::Outcome;
using offroad_testing::Write;

// To the main menu past the first run's welcome dialog, then one second for the test network
// to ready its video.
const std::string kReady = kFirstRun + "wait 1\n";
const std::string kDialogText = "text  Canvas/Dialogs/Dialog/Text  ";

class AdsPlayTest : public OffroadTest {
protected:
    Outcome Run(const std::string& script) { return RunScript(script); }
};

TEST_F(AdsPlayTest, AFinishedVideoPaysAndSaysSo) {
    const Outcome run =
        Run(std::string(kReady) + "tap \"Free money\"\nshow\ntap Finish\nshow\nprefs\n");
    EXPECT_TRUE(Has(run.out,
                    "text  VideoScreen/Title  \"Test video\"\n"
                    "button  VideoScreen/Finish  \"Finish\"\n"
                    "button  VideoScreen/Skip  \"Skip\"\n"
                    "button  VideoScreen/Fail  \"Fail\"\n"))
        << run.out;
    EXPECT_TRUE(Has(run.out, kDialogText + "\"Reward paid. Thanks for watching!\"\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "\nmoney int 33150\n")) << run.out;
    EXPECT_TRUE(Has(run.out, "\nAdsEnabled text \"Yes\"\n")) << run.out;
}

TEST_F(AdsPlayTest, ASkippedVideoPaysNothing) {
    const Outcome run = Run(std::string(kReady) + "tap \"Free money\"\ntap Skip\nshow\nprefs\n");
    EXPECT_TRUE(Has(run.out, kDialogText + "\"The video was skipped, so there is no reward.\"\n"))
        << run.out;
    EXPECT_FALSE(Has(run.out, "VideoScreen/"));
    EXPECT_TRUE(Has(run.out, "\nmoney int 33000\n")) << run.out;
}

TEST_F(AdsPlayTest, BeforeTheNetworkIsReadyNoVideoIsShown) {
    const Outcome run = Run(kFirstRun + "tap \"Free money\"\nshow\n");
    EXPECT_TRUE(Has(run.out, kDialogText + "\"No video is ready. Try again later.\"\n")) << run.out;
    EXPECT_FALSE(Has(run.out, "VideoScreen/"));
}

}  // namespace
