// Interstitials: AdsController keeps one loaded, AdsManager paces the shows.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "services/AdsController.h"
#include "services/AdsHelper.h"
#include "services/AdsManager.h"
#include "tests/services/AdsFixture.h"

namespace {

using engine::AdNetwork;
using engine::PlayerPrefs;

class InterstitialTest : public AdsTest {
protected:
    // The ads object of the garage, started.
    AdsController* Launch() {
        engine::GameObject* ads = engine::GameObject::Create("Ads");
        auto* controller = ads->AddComponent<AdsController>();
        ads->AddComponent<AdsManager>();
        engine::Engine::Step();
        return controller;
    }
    // The player closes the ad on screen.
    static void Close() {
        ASSERT_TRUE(AdNetwork::adShowing());
        AdNetwork::CloseAd();
    }
};

TEST_F(InterstitialTest, TheFirstRunSwitchesAdsOnAndLoadsForTheSimulator) {
    AdsController* controller = Launch();
    EXPECT_EQ(PlayerPrefs::GetString("AdsStatusIsSet"), "Yes");
    EXPECT_EQ(PlayerPrefs::GetString("AdsEnabled"), "Yes");
    EXPECT_EQ(AdNetwork::loads(), 1);
    EXPECT_EQ(AdNetwork::testDevicesOfLastLoad(), std::vector<std::string>{"SIMULATOR"});
    EXPECT_FALSE(controller->IsInterstitialLoaded());
    AdNetwork::AnswerLoads(true);
    EXPECT_TRUE(controller->IsInterstitialLoaded());
}

TEST_F(InterstitialTest, TestModeLoadsTheTestUnit) {
    engine::GameObject* ads = engine::GameObject::Create("Ads");
    auto* controller = ads->AddComponent<AdsController>();
    controller->androidInterstitialId = "ours";
    controller->testInterstitialId = "published-test-unit";
    controller->testMode = true;
    engine::Engine::Step();
    ASSERT_TRUE(controller->interstitial);
    EXPECT_EQ(controller->interstitial->adUnitId(), "published-test-unit");
}

TEST_F(InterstitialTest, WithAdsSwitchedOffNothingIsLoadedOrShown) {
    PlayerPrefs::SetString("AdsStatusIsSet", "Yes");
    PlayerPrefs::SetString("AdsEnabled", "No");
    AdsController* controller = Launch();
    EXPECT_EQ(PlayerPrefs::GetString("AdsEnabled"), "No");
    EXPECT_EQ(AdNetwork::loads(), 0);
    AdsManager::ShowInterstitial();
    EXPECT_FALSE(AdNetwork::adShowing());
    EXPECT_FALSE(controller->IsInterstitialLoaded());
}

TEST_F(InterstitialTest, SwitchingAdsOffStopsShowingAtOnce) {
    AdsController* controller = Launch();
    AdNetwork::AnswerLoads(true);
    controller->DisableAds();
    EXPECT_EQ(PlayerPrefs::GetString("AdsEnabled"), "No");
    EXPECT_EQ(AdNetwork::liveAds(), 0);
    AdsManager::ShowInterstitial();
    EXPECT_EQ(AdNetwork::adsShown(), 0);
}

// The spacing, from one start: a request at each time (seconds of real time since the start),
// with an ad loaded or not, and whether it shows.
struct PacingStep {
    double at;
    bool loaded;
    bool shown;
};

struct PacingCase {
    const char* name;
    std::vector<PacingStep> steps;
};
void PrintTo(const PacingCase& c, std::ostream* os) {
    *os << c.name;
}

class PacingTest : public InterstitialTest, public testing::WithParamInterface<PacingCase> {};

TEST_P(PacingTest, ShowsTheFirstAtOnceAndLaterOnesThirtySecondsAfterTheLastShow) {
    Launch();
    double now = 0.0;
    int shows = 0;
    for (const PacingStep& step : GetParam().steps) {
        Seconds(step.at - now);
        now = step.at;
        if (step.loaded) AdNetwork::AnswerLoads(true);
        AdsManager::ShowInterstitial();
        SCOPED_TRACE("request at " + std::to_string(step.at));
        EXPECT_EQ(AdNetwork::adShowing(), step.shown);
        if (step.shown) {
            ++shows;
            Close();
        }
        EXPECT_EQ(AdNetwork::adsShown(), shows);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, PacingTest,
    testing::Values(PacingCase{"FirstAtOnce29Dropped30Shown",
                               {{5, true, true}, {34, true, false}, {35, true, true}}},
                    PacingCase{
                        "SpacingCountsFromTheLastShowNotTheLastRequest",
                        {{5, true, true}, {20, true, false}, {34, true, false}, {35, true, true}}},
                    PacingCase{"ARequestWithNothingLoadedKeepsTheFirstShowAllowance",
                               {{1, false, false}, {2, true, true}, {3, true, false}}},
                    PacingCase{"NothingLoadedAfterThirtySecondsShowsNothing",
                               {{1, true, true}, {40, false, false}, {41, true, true}}}),
    [](const testing::TestParamInfo<PacingCase>& info) { return info.param.name; });

// Spacing is real time on the monotonic frame clock: a paused game (time scale 0.001) has ads
// spaced as in play, where game time would hold them back for hours.
TEST_F(InterstitialTest, SpacingCountsRealTimeNotGameTime) {
    Launch();
    AdNetwork::AnswerLoads(true);
    AdsManager::ShowInterstitial();
    Close();
    AdNetwork::AnswerLoads(true);
    engine::Time::SetTimeScale(0.001f);
    Seconds(29.5);
    AdsManager::ShowInterstitial();
    EXPECT_FALSE(AdNetwork::adShowing());
    Seconds(0.5);
    AdsManager::ShowInterstitial();
    EXPECT_TRUE(AdNetwork::adShowing());
    EXPECT_NEAR(AdsHelper::lastTime, 30.0, 0.05);
}

TEST_F(InterstitialTest, AClosedAdIsReplacedByANewLoadAtOnce) {
    AdsController* controller = Launch();
    AdNetwork::AnswerLoads(true);
    AdsManager::ShowInterstitial();
    Close();
    EXPECT_EQ(AdNetwork::loads(), 2);
    EXPECT_EQ(AdNetwork::heldLoads(), 1);
    EXPECT_EQ(AdNetwork::liveAds(), 1);
    EXPECT_FALSE(controller->IsInterstitialLoaded());
}

// A failed load is tried again after 30 s of game time, for as long as loads fail.
TEST_F(InterstitialTest, AFailedLoadIsRetriedAfterThirtySecondsOfGameTime) {
    AdsController* controller = Launch();
    AdNetwork::AnswerLoads(false);
    engine::Time::SetTimeScale(0.5f);
    Seconds(59.5);
    EXPECT_EQ(AdNetwork::loads(), 1);
    Seconds(0.6);
    EXPECT_EQ(AdNetwork::loads(), 2);
    EXPECT_EQ(AdNetwork::liveAds(), 1);
    AdNetwork::AnswerLoads(false);
    Seconds(60.1);
    EXPECT_EQ(AdNetwork::loads(), 3);
    AdNetwork::AnswerLoads(true);
    EXPECT_TRUE(controller->IsInterstitialLoaded());
}

// Ads switched off while a failed load waits for its retry: whatever the retry brings, no ad is
// shown, now or later.
TEST_F(InterstitialTest, AdsSwitchedOffStayOffWhenAFailedLoadsRetrySucceeds) {
    AdsController* controller = Launch();
    AdNetwork::AnswerLoads(false);
    controller->DisableAds();
    Seconds(30.1);
    AdNetwork::AnswerLoads(true);
    for (int i = 0; i < 3; ++i) {
        AdsManager::ShowInterstitial();
        EXPECT_FALSE(AdNetwork::adShowing());
        Seconds(31);
    }
    EXPECT_EQ(AdNetwork::adsShown(), 0);
    EXPECT_EQ(PlayerPrefs::GetString("AdsEnabled"), "No");
}

// The handlers are in place before loading starts, so a network that answers from inside the
// load call is heard: a fill is reported, a failure still leads to the retry.
TEST_F(InterstitialTest, AnAnswerFromInsideTheLoadIsHeard) {
    AdNetwork::SetLoadAnswer(AdNetwork::Answer::FillAtOnce);
    engine::GameObject* ads = engine::GameObject::Create("Ads");
    auto* controller = ads->AddComponent<AdsController>();
    int loaded = 0;
    controller->OnInterstitialAdLoaded.AddListener([&] { ++loaded; });
    engine::Engine::Step();
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(controller->IsInterstitialLoaded());

    AdNetwork::SetLoadAnswer(AdNetwork::Answer::FailAtOnce);
    controller->RequestInterstitial();
    Seconds(30.1);
    EXPECT_EQ(AdNetwork::loads(), 3);
    Seconds(30.0);
    EXPECT_EQ(AdNetwork::loads(), 4);
}

// No caller's scene change may be stopped by ads: without an ads object (or with it gone) the
// request returns quietly.
TEST_F(InterstitialTest, ARequestWithoutALiveAdsObjectReturnsQuietly) {
    AdsManager::ShowInterstitial();

    engine::GameObject* managerOnly = engine::GameObject::Create("Manager");
    managerOnly->AddComponent<AdsManager>();
    AdsManager::ShowInterstitial();
    engine::Destroy(managerOnly);
    engine::Engine::Step();

    AdsController* controller = Launch();
    AdNetwork::AnswerLoads(true);
    engine::Destroy(controller->gameObject());
    AdsManager::ShowInterstitial();
    EXPECT_EQ(AdNetwork::adsShown(), 0);
    EXPECT_FALSE(AdsHelper::firstTimeShown);
}

// The garage loads again after every drive: its own ads object goes, the first one stays with
// its interstitial.
TEST_F(InterstitialTest, TheFirstAdsObjectOutlivesSceneLoadsAndADuplicateRemovesItself) {
    AdsController* first = Launch();
    AdNetwork::AnswerLoads(true);
    engine::SceneManager::LoadSceneFile(std::string(OFFROAD_FIXTURES_DIR) +
                                        "/scenes/ads_next.json");
    engine::Engine::Step();
    ASSERT_EQ(AdsController::instance.Get(), first);
    Launch();
    engine::Engine::Step();
    EXPECT_EQ(AdsController::instance.Get(), first);
    EXPECT_TRUE(AdsManager::instance);
    EXPECT_EQ(AdNetwork::loads(), 1);
    AdsManager::ShowInterstitial();
    EXPECT_TRUE(AdNetwork::adShowing());
}

}  // namespace
