#pragma once
// The ads SDK: full-screen interstitials and rewarded videos.
//
// The network behind them in this build is a test network, as an ads SDK's test mode is: it
// fills every interstitial load and readies every video placement AdNetwork::kFillDelay seconds
// (real time) after it is asked, shows an interstitial as a screen of the front end with a Close
// button, and a rewarded video as a screen with Finish, Skip and Fail. Tests switch to the
// scripted network, which answers only when told (AdNetwork). Events and results arrive on the
// main thread: at the start of a frame, or from the call that causes them.

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct AdRequest {
    std::vector<std::string> testDevices;
};

// One interstitial of an ad unit. It can be shown once; then a new one is made.
class InterstitialAd {
public:
    explicit InterstitialAd(std::string adUnitId);
    // Destroys it.
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    // Does nothing unless loaded.
    void Show();
    // No events follow, and its screen goes if it is up.
    void Destroy();
    const std::string& adUnitId() const { return adUnitId_; }

    std::function<void(const std::string& message)> OnAdFailedToLoad;
    std::function<void()> OnAdLoaded;
    std::function<void()> OnAdClosed;

private:
    int id_;
    std::string adUnitId_;
};

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
    std::function<void(ShowResult result)> resultCallback;
};

// The rewarded-video service.
class RewardedVideos {
public:
    static constexpr char kDefaultPlacement[] = "video";

    static void Initialize(const std::string& gameId, bool testMode);
    static bool isInitialized();
    // Of the default placement.
    static bool IsReady();
    static bool IsReady(const std::string& placementId);
    // A placement that is not ready ends at once with Failed.
    static void Show(const std::string& placementId, const ShowOptions& options);
};

// The network behind both, with the controls of the scripted one and a record of what was asked
// since the last engine reset (which also brings back the test network).
class AdNetwork {
public:
    static constexpr float kFillDelay = 1.0f;

    static void UseScripted();
    static bool scripted();

    // How the scripted network answers the next loads: held until AnswerLoads, or filled or
    // failed inside LoadAd itself.
    enum class Answer { Hold, FillAtOnce, FailAtOnce };
    static void SetLoadAnswer(Answer answer);
    // Answers every held load.
    static void AnswerLoads(bool fill);
    static int heldLoads();
    static void SetReady(const std::string& placementId, bool ready);

    // The player closes the interstitial shown, or ends the video shown (both networks).
    static void CloseAd();
    static void EndVideo(ShowResult result);
    static bool adShowing();
    static bool videoShowing();

    static int loads();
    static int adsShown();
    static int liveAds();
    static std::vector<std::string> testDevicesOfLastLoad();
    static std::string gameId();
    static bool testMode();
    static int initCalls();
    // The placements asked for readiness, and those shown, in order.
    static std::vector<std::string> readyAsked();
    static std::vector<std::string> videosShown();
};

}  // namespace engine
