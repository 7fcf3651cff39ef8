/*
 * Decides whether a request for an interstitial may go ahead, then passes it to AdsController. The
 * pacing state sits in AdsHelper's statics, and is changed only once a loaded ad has passed the
 * spacing test, so a refused request does not restart the interval.
 */
#include "services/AdsManager.h"

#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "services/AdsController.h"
#include "services/AdsHelper.h"

ENGINE_REFLECT(AdsManager, engine::Behaviour) {
    t.Field("elapsed", &AdsManager::elapsed);
    t.Field("razmak", &AdsManager::razmak);
}

namespace {
// The real-time clock is read as float; two readings of the same instant may differ by this.
constexpr double kClockSlack = 1e-4;
}  // namespace

void AdsManager::ShowInterstitial() {
    if (AdsManager* manager = instance.Get()) manager->ShowPaced();
}

void AdsManager::ShowPaced() {
    const double now = static_cast<double>(engine::Time::realtimeSinceStartup());
    elapsed = now - AdsHelper::lastTime;
    AdsController* controller = AdsController::instance.Get();
    if (!controller || !controller->IsInterstitialLoaded()) return;
    // With razmak at 30, a request after 29.9 s is refused and one after 29.99995 s passes thanks
    // to the slack.
    if (elapsed + kClockSlack < razmak && AdsHelper::firstTimeShown) return;
    AdsHelper::firstTimeShown = true;
    AdsHelper::lastTime = now;
    controller->ShowInterstitial();
}
