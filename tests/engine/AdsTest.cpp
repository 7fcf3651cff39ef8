// The ads SDK's test network: fills after a short delay, shows its ads as screens of the front
// end, and hands each screen's buttons to the game as the ad's outcome.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/engine/Console.h"
#include "platform/engine/Input.h"
#include "platform/engine/Reflection.h"
#include "tests/engine/EngineFixture.h"

namespace {

using namespace engine;

// The fixture counts ad delays in engine frames, so a case passes two seconds of fill delay
// without really waiting for them.
class AdsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Steps of 1/60 s have to agree with the factor 60 in Seconds; change one alone and the
        // waits no longer match the fill delay.
        Engine::SetClock(std::make_unique<VirtualClock>(1.0 / 60.0));
        SceneManager::LoadSceneFile(std::string(OFFROAD_FIXTURES_DIR) + "/scenes/ads_next.json");
        Engine::Step();
    }
    // Adding a half before the cast rounds to the nearest frame: 0.2 s gives 12.5, cut to 12
    // frames. Without it, a product a hair under a whole number would lose a frame.
    static void Seconds(double s) { Engine::Steps(static_cast<int>(s * 60.0 + 0.5)); }

    // The `show` lines of the front end.
    std::vector<std::string> Show() { return console_.Show(); }
    bool Tap(const std::string& label) { return console_.Execute("tap " + label).ok; }

private:
    // Declared before console_, which takes it by reference, so the stream is built first and
    // outlives the console.
    std::ostringstream out_;
    ConsoleFrontEnd console_{out_};
};

TEST_F(AdsTest, AnInterstitialFillsAfterTheDelayAndShowsAsAScreenClosedByClose) {
    InterstitialAd ad("unit");
    int loaded = 0, closed = 0;
    ad.OnAdLoaded = [&] { ++loaded; };
    ad.OnAdClosed = [&] { ++closed; };
    ad.LoadAd(AdRequest{});
    // The two waits straddle the delay: 0.1 s short of it nothing is loaded, 0.1 s past it the ad
    // has filled.
    Seconds(AdNetwork::kFillDelay - 0.1);
    EXPECT_FALSE(ad.IsLoaded());
    Seconds(0.2);
    EXPECT_TRUE(ad.IsLoaded());
    EXPECT_EQ(loaded, 1);

    ad.Show();
    // Showing uses up the fill, so the ad counts as not loaded while its own screen is still up.
    EXPECT_FALSE(ad.IsLoaded());
    const std::vector<std::string> shown = Show();
    EXPECT_EQ(shown, (std::vector<std::string>{"text  AdScreen/Title  \"Test ad\"",
                                               "button  AdScreen/Close  \"Close\""}));
    // A scene load does not take the screen away.
    SceneManager::LoadSceneFile(std::string(OFFROAD_FIXTURES_DIR) + "/scenes/ads_next.json");
    // A frame runs after the load, so the tap below finds the screen only if it outlived the
    // change of scene.
    Engine::Step();
    ASSERT_TRUE(Tap("Close"));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(Show().empty());
    EXPECT_FALSE(AdNetwork::adShowing());
}

// Counts the Back presses that reach the scene's components.
class BackCounter : public Behaviour {
public:
    int presses = 0;
    void Update() override { presses += Input::GetKeyDown(KeyCode::Escape) ? 1 : 0; }
};

TEST_F(AdsTest, TheBackKeyClosesTheAdAndSkipsTheVideoAndGoesNoFurther) {
    auto* counter = GameObject::Create("Counter")->AddComponent<BackCounter>();
    const auto back = [] {
        Input::PressKey(KeyCode::Escape);
        Input::ReleaseKey(KeyCode::Escape);
        Engine::Step();
    };
    InterstitialAd ad("unit");
    int closed = 0;
    ad.OnAdClosed = [&] { ++closed; };
    ad.LoadAd(AdRequest{});
    RewardedVideos::Initialize("42", false);
    Seconds(AdNetwork::kFillDelay + 0.1);
    ad.Show();
    back();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(AdNetwork::adShowing());
    std::optional<ShowResult> result;
    RewardedVideos::Show("rewardedVideo", {[&](ShowResult r) { result = r; }});
    ASSERT_TRUE(AdNetwork::videoShowing());
    back();
    EXPECT_EQ(result, ShowResult::Skipped);
    EXPECT_TRUE(Show().empty());
    EXPECT_EQ(counter->presses, 0) << "the screens took both presses";
    back();
    EXPECT_EQ(counter->presses, 1) << "with no screen up, Back reaches the game";
}

TEST_F(AdsTest, ADestroyedAdHearsNothingAndTakesItsScreenAway) {
    auto loading = std::make_unique<InterstitialAd>("unit");
    bool heard = false;
    loading->OnAdLoaded = [&] { heard = true; };
    loading->LoadAd(AdRequest{});
    // Destroyed with its request still pending; the two seconds that follow run past the moment it
    // would have filled.
    loading.reset();
    Seconds(2);
    EXPECT_FALSE(heard);

    InterstitialAd shown("unit");
    shown.LoadAd(AdRequest{});
    Seconds(2);
    shown.Show();
    ASSERT_FALSE(Show().empty());
    shown.Destroy();
    Engine::Step();
    EXPECT_TRUE(Show().empty());
    // The variable shown is still in scope here, so it is the Destroy call, not the destructor,
    // that takes the ad off the live count.
    EXPECT_EQ(AdNetwork::liveAds(), 0);
}

// An ad closed from its own handler may be destroyed there.
TEST_F(AdsTest, TheClosedHandlerMayDestroyItsAd) {
    auto ad = std::make_unique<InterstitialAd>("unit");
    // The handler destroys the ad that holds it. Whoever calls it must not touch the ad or the
    // handler once it returns.
    ad->OnAdClosed = [&] { ad.reset(); };
    ad->LoadAd(AdRequest{});
    Seconds(2);
    ad->Show();
    AdNetwork::CloseAd();
    EXPECT_EQ(ad, nullptr);
}

// One button of the video screen and the result that tapping it must report.
struct VideoCase {
    const char* button;
    ShowResult result;
};

class VideoTest : public AdsTest, public testing::WithParamInterface<VideoCase> {};

TEST_P(VideoTest, AVideoShowsAsAScreenWhoseButtonsAreItsOutcome) {
    RewardedVideos::Initialize("42", false);
    EXPECT_FALSE(RewardedVideos::IsReady("rewardedVideo"));
    Seconds(AdNetwork::kFillDelay + 0.1);
    ASSERT_TRUE(RewardedVideos::IsReady("rewardedVideo"));
    // Left empty until the callback runs, so a callback that is not called differs from each of
    // the three outcomes.
    std::optional<ShowResult> result;
    RewardedVideos::Show("rewardedVideo", {[&](ShowResult r) { result = r; }});
    EXPECT_EQ(Show(), (std::vector<std::string>{"text  VideoScreen/Title  \"Test video\"",
                                                "button  VideoScreen/Finish  \"Finish\"",
                                                "button  VideoScreen/Skip  \"Skip\"",
                                                "button  VideoScreen/Fail  \"Fail\""}));
    // One fill serves one showing: readiness is gone as soon as the video is on screen.
    EXPECT_FALSE(RewardedVideos::IsReady("rewardedVideo"));
    ASSERT_TRUE(Tap(GetParam().button));
    EXPECT_EQ(result, GetParam().result);
    EXPECT_TRUE(Show().empty());
    // The next one is ready after the delay again.
    EXPECT_FALSE(RewardedVideos::IsReady("rewardedVideo"));
    Seconds(AdNetwork::kFillDelay + 0.1);
    EXPECT_TRUE(RewardedVideos::IsReady());
}

// The generator turns the button's label into the test's name suffix, such as Finish, so labels
// must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Buttons, VideoTest,
                         testing::Values(VideoCase{"Finish", ShowResult::Finished},
                                         VideoCase{"Skip", ShowResult::Skipped},
                                         VideoCase{"Fail", ShowResult::Failed}),
                         [](const testing::TestParamInfo<VideoCase>& info) {
                             return std::string(info.param.button);
                         });

// Nothing is initialized and no frame is stepped here, so the result must arrive from within the
// Show call itself.
TEST_F(AdsTest, AVideoThatIsNotReadyFailsAtOnce) {
    std::optional<ShowResult> result;
    RewardedVideos::Show("rewardedVideo", {[&](ShowResult r) { result = r; }});
    EXPECT_EQ(result, ShowResult::Failed);
    EXPECT_FALSE(AdNetwork::videoShowing());
}

}  // namespace

// A component that keeps an interstitial, as the game's ads object does.
class KeepsAnAd : public Behaviour {
public:
    void Awake() override {
        ad = std::make_unique<InterstitialAd>("unit");
        ad->LoadAd(AdRequest{});
    }
    std::unique_ptr<InterstitialAd> ad;
};
ENGINE_REFLECT(KeepsAnAd, Behaviour) {}

// A program on the engine that ends without the engine's reset: the world's objects, and the
// interstitial one of them keeps, are destroyed in static destruction, after the ads layer's
// own state was made. The program ends cleanly. (Run in a fresh process of its own, so the
// order in which the statics were made is that of such a program.)
TEST(AdsAtExit, AnInterstitialStillKeptWhenTheProgramEndsIsDestroyedSafely) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GameObject* owner = GameObject::Create("Ads");
            owner->AddComponent<KeepsAnAd>();
            DontDestroyOnLoad(owner);
            Engine::Step();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
