// Rewarded videos: what a finished, failed or skipped video pays and which dialog tells it.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/Dialogs.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/SaveSystem.h"
#include "services/RewardedVideoAds.h"
#include "tests/services/AdsFixture.h"

namespace {

using engine::AdNetwork;
using engine::ShowResult;

// Notes the money balance each time "DoubleCoins" is raised.
class DoubleCoinsListener : public engine::Behaviour {
public:
    // Each event adds one entry, so the size counts the events and the values show whether the
    // payment had come yet. A finished doubling of 900 from a balance of 1000 leaves {1000}; an
    // entry of 1900 would mean the event came after the money.
    std::vector<int> balances;
    void OnDoubleCoins() { balances.push_back(SaveSystem::GetCurrentMoney()); }
};

// Serves both as a balance and, in OutcomeCase, as the change a video makes. The defaulted
// equality compares all three fields, so a payment into the wrong currency fails a test as surely
// as a wrong amount.
struct Balance {
    int money, gold, xp;
    bool operator==(const Balance&) const = default;
};

// The values follow the declaration order of Balance: money, gold, xp. All three are ints, so a
// swap here would compile unnoticed.
Balance Now() {
    return {SaveSystem::GetCurrentMoney(), SaveSystem::GetCurrentGold(),
            SaveSystem::GetCurrentXP()};
}

// Every test starts from 1000 money, 10 gold and 100 XP with the rewarded placement ready, and the
// totals expected below, such as 1150 money or 125 XP, count on these amounts. Tests that need an
// unready placement change it after SetUp and before the click.
class RewardedVideoAdsTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        SaveSystem::AddMoney(1000, true);
        SaveSystem::AddGold(10, true);
        SaveSystem::AddXP(100, true);
        AdNetwork::SetReady(RewardedVideoAds::kPlacement, true);
    }
    // The rewarded-video object, started, with the garage's dialog host when asked.
    RewardedVideoAds* Launch(bool withDialogHost) {
        // Builds the tree GameManager > Dialogs > Dialog > Text by hand and wires it into the
        // Dialogs component. Without it dialogs_ stays null and the ads run with no dialog host.
        if (withDialogHost) {
            engine::GameObject* host = engine::GameObject::Create("GameManager");
            engine::GameObject* canvas = engine::GameObject::Create("Dialogs", host->transform());
            engine::GameObject* dialog = engine::GameObject::Create("Dialog", canvas->transform());
            engine::GameObject* text = engine::GameObject::Create("Text", dialog->transform());
            dialogs_ = host->AddComponent<Dialogs>();
            dialogs_->dialogCanvas = canvas;
            dialogs_->dialog = dialog;
            dialogs_->text = text->AddComponent<engine::Text>();
            // Each text carries its own index, "content 0" to "content 15", which lets DialogShown
            // recover the index from the text on screen.
            dialogs_->content = std::vector<std::string>(16);
            for (int i = 0; i < 16; ++i) dialogs_->content[i] = "content " + std::to_string(i);
            // Starts with the dialog hidden, so that DialogShown gives -1 until a video outcome
            // opens it.
            dialogs_->HideDialog();
        }
        engine::GameObject* go = engine::GameObject::Create("Ads");
        auto* ads = go->AddComponent<RewardedVideoAds>();
        // The id has to be set before the step below, because the component starts in that frame
        // and hands the id to the ad network.
        ads->gameId = "1234567";
        engine::Engine::Step();
        return ads;
    }
    // The content index of the dialog shown; -1 for none.
    int DialogShown() const {
        // Gives -1 both for a hidden dialog and for a test launched without a host.
        // activeInHierarchy also takes the parents into account, so a dialog under an inactive
        // canvas counts as not shown.
        if (!dialogs_ || !dialogs_->dialog->activeInHierarchy()) return -1;
        const std::string& t = dialogs_->text->text;
        // Parses what follows the first space: "content 14" gives "14" and so 14. This works for
        // the texts Launch fills in; std::stoi throws when the tail does not begin with a number.
        return std::stoi(t.substr(t.find(' ') + 1));
    }

    // Points at a component that belongs to its game object; the fixture does not delete it. Null
    // unless Launch(true) was called.
    Dialogs* dialogs_ = nullptr;
};

// No button is pressed here: the single frame that Launch runs must be enough to initialise the
// network, and exactly once.
TEST_F(RewardedVideoAdsTest, StartingInitialisesTheServiceWithTheGameIdOutOfTestMode) {
    Launch(false);
    EXPECT_EQ(AdNetwork::initCalls(), 1);
    EXPECT_EQ(AdNetwork::gameId(), "1234567");
    EXPECT_FALSE(AdNetwork::testMode());
}

// A request by each button, the outcome of its video, and what that pays and tells.
struct OutcomeCase {
    // Also becomes the last part of the test's name, so it must be unique in the suite and made of
    // characters GoogleTest accepts there, without spaces.
    const char* name;
    // Takes the ads object as an argument because the cases are built when the tests are
    // registered, before Launch has created one.
    std::function<void(RewardedVideoAds&)> request;
    ShowResult result;
    // The change against the balance before the request, not a total.
    Balance paid;
    // The content index expected from DialogShown, -1 when nothing may be told.
    int dialog;
    int doubleCoinsEvents;
};

// Names the case in test output instead of its bytes.
void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

// Inheriting from the fixture as well as the parameter interface gives each case Launch,
// DialogShown and the starting balances.
class RewardedOutcomeTest : public RewardedVideoAdsTest,
                            public testing::WithParamInterface<OutcomeCase> {};

// Runs one case from button to payment: the request starts the video, EndVideo delivers the
// outcome, and balance, dialog and events are compared afterwards. The dialog host is present in
// all cases, so a -1 means the component chose to tell nothing, not that it had nowhere to tell
// it.
TEST_P(RewardedOutcomeTest, PaysAndTellsTheOutcome) {
    const OutcomeCase& c = GetParam();
    RewardedVideoAds* ads = Launch(true);
    DoubleCoinsListener listener;
    // Listening begins before the request, so an event raised too early, at the click instead of
    // at the result, would be noted too.
    EventManager::StartListening(events::DoubleCoins, &listener,
                                 &DoubleCoinsListener::OnDoubleCoins);
    const Balance before = Now();
    c.request(*ads);
    // Stops the case here if no video started, since the outcome below would have nothing to end.
    ASSERT_TRUE(AdNetwork::videoShowing());
    EXPECT_EQ(AdNetwork::videosShown(), std::vector<std::string>{"rewardedVideo"});
    AdNetwork::EndVideo(c.result);
    // For DoubleGoldFinished, paid {0, 7, 0} turns {1000, 10, 100} into {1000, 17, 100}.
    EXPECT_EQ(Now(), (Balance{before.money + c.paid.money, before.gold + c.paid.gold,
                              before.xp + c.paid.xp}));
    EXPECT_EQ(DialogShown(), c.dialog);
    // Raised before the payment: the result screen still sees the old balance.
    EXPECT_EQ(listener.balances, std::vector<int>(c.doubleCoinsEvents, before.money));
    EventManager::StopListening(events::DoubleCoins, &listener,
                                &DoubleCoinsListener::OnDoubleCoins);
}

// The garage button pays a fixed 150 and tells each outcome: 11 finished, 12 failed, 13 skipped.
// The doubling buttons pay the amount passed to them, show no dialog, and pay nothing for the
// skipped and failed videos tried here. The event belongs to finished coin doubling; gold and XP
// expect none.
INSTANTIATE_TEST_SUITE_P(
    Videos, RewardedOutcomeTest,
    testing::Values(OutcomeCase{"GarageFinished",
                                [](RewardedVideoAds& a) { a.ClickWatchVideo(); },
                                ShowResult::Finished,
                                {150, 0, 0},
                                11,
                                0},
                    OutcomeCase{"GarageFailed",
                                [](RewardedVideoAds& a) { a.ClickWatchVideo(); },
                                ShowResult::Failed,
                                {0, 0, 0},
                                12,
                                0},
                    OutcomeCase{"GarageSkipped",
                                [](RewardedVideoAds& a) { a.ClickWatchVideo(); },
                                ShowResult::Skipped,
                                {0, 0, 0},
                                13,
                                0},
                    OutcomeCase{"DoubleCoinsFinished",
                                [](RewardedVideoAds& a) { a.ClickDoubleCoins(900); },
                                ShowResult::Finished,
                                {900, 0, 0},
                                -1,
                                1},
                    OutcomeCase{"DoubleCoinsSkipped",
                                [](RewardedVideoAds& a) { a.ClickDoubleCoins(900); },
                                ShowResult::Skipped,
                                {0, 0, 0},
                                -1,
                                0},
                    OutcomeCase{"DoubleCoinsFailed",
                                [](RewardedVideoAds& a) { a.ClickDoubleCoins(900); },
                                ShowResult::Failed,
                                {0, 0, 0},
                                -1,
                                0},
                    OutcomeCase{"DoubleGoldFinished",
                                [](RewardedVideoAds& a) { a.ClickDoubleGold(7); },
                                ShowResult::Finished,
                                {0, 7, 0},
                                -1,
                                0},
                    OutcomeCase{"DoubleXPFinished",
                                [](RewardedVideoAds& a) { a.ClickDoubleXP(40); },
                                ShowResult::Finished,
                                {0, 0, 40},
                                -1,
                                0}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return info.param.name; });

// Content 14 is the message for a video that is not available, distinct from the three outcomes of
// a video that ran.
TEST_F(RewardedVideoAdsTest, NoVideoReadyTellsItAndShowsNothing) {
    AdNetwork::SetReady(RewardedVideoAds::kPlacement, false);
    RewardedVideoAds* ads = Launch(true);
    ads->ClickWatchVideo();
    EXPECT_EQ(DialogShown(), 14);
    EXPECT_TRUE(AdNetwork::videosShown().empty());
}

// Readiness is asked of "rewardedVideo", the placement shown, whatever the default one says.
TEST_F(RewardedVideoAdsTest, ReadinessIsAskedOfThePlacementShown) {
    // The two placements are given opposite answers, then swapped below, so asking the wrong one
    // would fail in both halves.
    AdNetwork::SetReady(RewardedVideoAds::kPlacement, false);
    AdNetwork::SetReady(engine::RewardedVideos::kDefaultPlacement, true);
    RewardedVideoAds* ads = Launch(true);
    ads->ClickWatchVideo();
    EXPECT_EQ(DialogShown(), 14);
    EXPECT_FALSE(AdNetwork::videoShowing());

    AdNetwork::SetReady(RewardedVideoAds::kPlacement, true);
    AdNetwork::SetReady(engine::RewardedVideos::kDefaultPlacement, false);
    ads->ClickWatchVideo();
    EXPECT_TRUE(AdNetwork::videoShowing());
    // One question per click, both about the shown placement; a question about the default one
    // would appear in this list.
    EXPECT_EQ(AdNetwork::readyAsked(),
              (std::vector<std::string>{"rewardedVideo", "rewardedVideo"}));
}

// Outside the garage (a drive's result screen) there is no dialog host: nothing is told, and a
// finished video still pays.
TEST_F(RewardedVideoAdsTest, WithoutADialogHostNothingIsToldAndVideosStillPay) {
    // Begins with the case that would open dialog 14, which must pass quietly when there is no
    // host to open it.
    AdNetwork::SetReady(RewardedVideoAds::kPlacement, false);
    RewardedVideoAds* ads = Launch(false);
    ads->ClickWatchVideo();
    EXPECT_TRUE(AdNetwork::videosShown().empty());

    AdNetwork::SetReady(RewardedVideoAds::kPlacement, true);
    ads->ClickWatchVideo();
    AdNetwork::EndVideo(ShowResult::Finished);
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 1150);
}

// The result pays what the latest request stated when it arrives.
TEST_F(RewardedVideoAdsTest, TheResultPaysTheLatestRequest) {
    RewardedVideoAds* ads = Launch(true);
    // This request starts the video. The next one finds it playing and starts none, yet replaces
    // what is owed: the result pays 25 XP, 100 to 125, and the 900 coins are never added.
    ads->ClickDoubleCoins(900);
    ads->ClickDoubleXP(25);
    AdNetwork::EndVideo(ShowResult::Finished);
    EXPECT_EQ(Now(), (Balance{1000, 10, 125}));
    EXPECT_EQ(DialogShown(), 14);  // the second request found the first video still playing
}

// A frame runs between Destroy and the end of the video, so the result arrives with its requester
// gone. The balance must stay at 1000 instead of rising to 1150.
TEST_F(RewardedVideoAdsTest, AResultAfterTheObjectIsGoneIsDropped) {
    RewardedVideoAds* ads = Launch(false);
    ads->ClickWatchVideo();
    engine::Destroy(ads->gameObject());
    engine::Engine::Step();
    AdNetwork::EndVideo(ShowResult::Finished);
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 1000);
}

}  // namespace
