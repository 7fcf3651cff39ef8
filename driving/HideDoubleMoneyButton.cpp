#include "driving/HideDoubleMoneyButton.h"

#include "platform/engine/Reflection.h"
#include "services/RewardedVideoAds.h"

ENGINE_REFLECT(HideDoubleMoneyButton, engine::Behaviour) {
    t.Method("Hide", &HideDoubleMoneyButton::Hide);
}

void HideDoubleMoneyButton::Hide() {
    // Bound after the button's video call: that call has said whether a video showed.
    if (const RewardedVideoAds* ads = RewardedVideoAds::instance.Get();
        ads && !ads->lastRequestShown())
        return;
    gameObject()->SetActive(false);
}
