#pragma once
// Paces interstitials: the first loaded one of a run is shown at once, every later one only when
// at least `razmak` seconds of real time have passed since the last show. Sits on the ads object
// that outlives scene loads, beside AdsController.
//
//   AdsManager::ShowInterstitial();   // from the garage's Play, a drive's exits, ...

#include "platform/engine/Singleton.h"

class AdsManager : public engine::SceneSingleton<AdsManager> {
public:
    // Seconds since the last show, as of the latest request.
    double elapsed = 0.0;
    // The least spacing of two shows, in seconds.
    float razmak = 30.0f;

    // The one call for an interstitial. Without a live AdsManager or AdsController, or with no
    // ad loaded, it does nothing, so a caller's scene change always goes on.
    static void ShowInterstitial();

private:
    void ShowPaced();
};
