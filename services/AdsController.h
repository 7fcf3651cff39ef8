#pragma once
// Owns the ads SDK's interstitial and keeps one loaded at all times while ads are on: it loads
// again at once after each close, and 30 seconds of game time after a failed load. Lives on the
// ads object, which outlives scene loads; the store's "AdsEnabled" switches ads on and off.

#include <memory>
#include <string>

#include "platform/ads.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Singleton.h"

class AdsController : public engine::SceneSingleton<AdsController> {
public:
    static constexpr float kRetryDelay = 30.0f;
    static constexpr char kSimulatorDevice[] = "SIMULATOR";

    // Load the network's published test unit instead of ours.
    bool testMode = false;
    std::string androidInterstitialId;
    std::string testInterstitialId;
    std::unique_ptr<engine::InterstitialAd> interstitial;
    // Raised when the SDK reports a loaded interstitial.
    engine::Event<> OnInterstitialAdLoaded;

    // The first one is kept across scene loads; a later one removes its own object.
    void Awake() override;
    // Switches ads on in the store on the very first run, then loads when they are on.
    void Start() override;

    // Shows the loaded interstitial while "AdsEnabled" is "Yes".
    void ShowInterstitial();
    // False when there is none.
    bool IsInterstitialLoaded() const;
    // Replaces the interstitial with a new one and starts loading it.
    void RequestInterstitial();
    void HandleOnInterstitialAdFailedToLoad(const std::string& message);
    void HandleOnInterstitialAdLoaded();
    void HandleOnInterstitialAdClosed();
    // "AdsEnabled" = "No", and the interstitial goes.
    void DisableAds();

    static bool AdsEnabled();

private:
    engine::Coroutine ReRequestInterstitial();
};
