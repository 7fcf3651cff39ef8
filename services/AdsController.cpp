/*
 * Runs the interstitial's life as a loop around RequestInterstitial, which builds an ad, wires its
 * handlers and starts the load. Start enters the loop when the stored switch is on. After that the
 * ad's own callbacks drive it: a close leads straight back to a new request, a failed load goes
 * through the delayed coroutine. The switch is kept in PlayerPrefs, so it outlasts the process,
 * while the ad itself belongs to the `interstitial` pointer.
 */
#include "services/AdsController.h"

#include <exception>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(AdsController, engine::Behaviour) {
    t.Field("testMode", &AdsController::testMode);
    t.Field("androidInterstitialId", &AdsController::androidInterstitialId);
    t.Field("testInterstitialId", &AdsController::testInterstitialId);
    t.Method("ShowInterstitial", &AdsController::ShowInterstitial);
    t.Method("RequestInterstitial", &AdsController::RequestInterstitial);
    t.Method("DisableAds", &AdsController::DisableAds);
}

namespace {
constexpr char kAdsStatusIsSet[] = "AdsStatusIsSet";
constexpr char kAdsEnabled[] = "AdsEnabled";
constexpr char kYes[] = "Yes";
constexpr char kNo[] = "No";
}  // namespace

bool AdsController::AdsEnabled() {
    // Only the exact text "Yes" counts as on.
    return engine::PlayerPrefs::GetString(kAdsEnabled) == kYes;
}

void AdsController::Awake() {
    // A duplicate stops here, so only the claimed instance's object is marked to outlive scene
    // loads.
    if (!ClaimInstance()) return;
    engine::DontDestroyOnLoad(gameObject());
}

void AdsController::Start() {
    // The marker key lets the default be written once: after DisableAds stores "No", the next
    // launch finds the marker set and leaves that "No" alone.
    if (engine::PlayerPrefs::GetString(kAdsStatusIsSet) != kYes) {
        engine::PlayerPrefs::SetString(kAdsStatusIsSet, kYes);
        engine::PlayerPrefs::SetString(kAdsEnabled, kYes);
    }
    // Must come before the request, which reads the id when it builds the ad. Overwriting the
    // field makes later reloads use the test id too.
    if (testMode) androidInterstitialId = testInterstitialId;
    if (AdsEnabled()) RequestInterstitial();
}

void AdsController::ShowInterstitial() {
    if (AdsEnabled() && IsInterstitialLoaded()) interstitial->Show();
}

bool AdsController::IsInterstitialLoaded() const {
    return interstitial && interstitial->IsLoaded();
}

void AdsController::RequestInterstitial() {
    try {
        // The new ad is built before the assignment destroys the old one. An exception here or in
        // LoadAd ends in the warning below and does not reach Start or the handler that called.
        interstitial = std::make_unique<engine::InterstitialAd>(androidInterstitialId);
        // Subscribed before loading: a network may answer from inside LoadAd.
        interstitial->OnAdFailedToLoad = [this](const std::string& message) {
            HandleOnInterstitialAdFailedToLoad(message);
        };
        interstitial->OnAdLoaded = [this] { HandleOnInterstitialAdLoaded(); };
        interstitial->OnAdClosed = [this] { HandleOnInterstitialAdClosed(); };
        interstitial->LoadAd(engine::AdRequest{{kSimulatorDevice}});
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("Interstitial request failed: ") + e.what());
    }
}

void AdsController::HandleOnInterstitialAdFailedToLoad(const std::string& message) {
    engine::Debug::Log("Interstitial failed to load: " + message);
    // The failed ad stays in place during its own callback; the coroutine drops it after the wait.
    StartCoroutine(ReRequestInterstitial());
}

void AdsController::HandleOnInterstitialAdLoaded() {
    OnInterstitialAdLoaded.Invoke();
}

void AdsController::HandleOnInterstitialAdClosed() {
    // Destroys the ad whose handler this is; nothing of it is touched afterwards.
    interstitial.reset();
    RequestInterstitial();
}

engine::Coroutine AdsController::ReRequestInterstitial() {
    co_await engine::WaitForSeconds{kRetryDelay};
    interstitial.reset();
    RequestInterstitial();
}

void AdsController::DisableAds() {
    engine::PlayerPrefs::SetString(kAdsEnabled, kNo);
    interstitial.reset();
}
