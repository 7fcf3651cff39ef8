/*
 * Turns a tapped button into a rewarded video, and the video's outcome into money, gold or XP. The
 * click methods go through Request, which stores the kind and the amounts in the component's
 * fields before ShowRewardedVideo runs. HandleShowResult gets just the result from the callback
 * and reads the kind and the amount back from those fields. Start comes first, as it hands the
 * service its game ID.
 */
#include "services/RewardedVideoAds.h"

#include "core/Dialogs.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/InfoMessage.h"
#include "core/SaveSystem.h"
#include "platform/engine/Object.h"
#include "platform/engine/Reflection.h"

// The names stand in the order of the enum's values, 0 to 3.
ENGINE_ENUM_NAMES(RewardedType, "InGarage", "DoubleCoins", "DoubleGold", "DoubleXP");

ENGINE_REFLECT(RewardedVideoAds, engine::Behaviour) {
    t.Field("gameId", &RewardedVideoAds::gameId);
    t.Field("adType", &RewardedVideoAds::adType);
    t.Field("defaultMoneyToGive", &RewardedVideoAds::defaultMoneyToGive);
    t.Field("moneyToGive", &RewardedVideoAds::moneyToGive);
    t.Field("goldToGive", &RewardedVideoAds::goldToGive);
    t.Field("xpToGive", &RewardedVideoAds::xpToGive);
    t.Method("ClickWatchVideo", &RewardedVideoAds::ClickWatchVideo);
    t.Method("ClickDoubleCoins", &RewardedVideoAds::ClickDoubleCoins);
    t.Method("ClickDoubleGold", &RewardedVideoAds::ClickDoubleGold);
    t.Method("ClickDoubleXP", &RewardedVideoAds::ClickDoubleXP);
}

namespace {

// Only the garage has a dialog host; elsewhere the outcome goes untold.
void ShowDialog(int content) {
    if (Dialogs* dialogs = Dialogs::instance.Get()) dialogs->ShowDialogs(content, false, 0, false);
}

// That no video is ready is told everywhere: in the garage's dialog, in a drive by its toast.
void TellNoVideo() {
    if (Dialogs::instance.Get())
        ShowDialog(RewardedVideoAds::kDialogNoVideo);
    else if (InfoMessage* toast = InfoMessage::instance.Get())
        toast->ShowMessage(RewardedVideoAds::kNoVideoMessage);
}

}  // namespace

void RewardedVideoAds::Start() {
    engine::RewardedVideos::Initialize(gameId, false);
}

void RewardedVideoAds::ClickWatchVideo() {
    Request(RewardedType::InGarage, defaultMoneyToGive, 0, 0);
}

void RewardedVideoAds::ClickDoubleCoins(int money) {
    Request(RewardedType::DoubleCoins, money, 0, 0);
}

void RewardedVideoAds::ClickDoubleGold(int gold) {
    Request(RewardedType::DoubleGold, 0, gold, 0);
}

void RewardedVideoAds::ClickDoubleXP(int xp) {
    Request(RewardedType::DoubleXP, 0, 0, xp);
}

// Sets all three amounts, so nothing of an earlier request stays behind: after ClickDoubleGold(5)
// they are 0, 5 and 0.
void RewardedVideoAds::ResetGiveVars(int money, int gold, int xp) {
    moneyToGive = money;
    goldToGive = gold;
    xpToGive = xp;
}

// The fields are filled before the video is asked for, because the outcome handler has no other
// source for them. They are overwritten even when no video turns out to be ready.
void RewardedVideoAds::Request(RewardedType type, int money, int gold, int xp) {
    adType = type;
    ResetGiveVars(money, gold, xp);
    ShowRewardedVideo();
}

void RewardedVideoAds::ShowRewardedVideo() {
    // Readiness is asked of the placement that is shown, not of the service's default one.
    lastRequestShown_ = engine::RewardedVideos::IsReady(kPlacement);
    if (!lastRequestShown_) {
        TellNoVideo();
        return;
    }
    // The callback holds a Ref rather than a bare this and checks it before use: if the component
    // is gone by then, the outcome is dropped and nothing is paid.
    engine::Ref<RewardedVideoAds> self(this);
    engine::ShowOptions options;
    options.resultCallback = [self](engine::ShowResult result) {
        if (RewardedVideoAds* ads = self.Get()) ads->HandleShowResult(result);
    };
    engine::RewardedVideos::Show(kPlacement, options);
}

// Finished is the one result that pays. A failed or skipped double-reward video ends without a
// word, as the dialogs are kept for the garage's kind.
void RewardedVideoAds::HandleShowResult(engine::ShowResult result) {
    switch (result) {
        case engine::ShowResult::Finished:
            // Told before paying, so a listener still sees the old balance.
            if (adType == RewardedType::DoubleCoins) EventManager::Trigger(events::DoubleCoins);
            if (adType == RewardedType::InGarage) ShowDialog(kDialogPaid);
            // Amounts are added as stated, with no doubling here: ClickDoubleCoins(400) ends in
            // AddMoney(400, false).
            switch (adType) {
                case RewardedType::InGarage:
                case RewardedType::DoubleCoins:
                    SaveSystem::AddMoney(moneyToGive, false);
                    break;
                case RewardedType::DoubleGold:
                    SaveSystem::AddGold(goldToGive, false);
                    break;
                case RewardedType::DoubleXP:
                    SaveSystem::AddXP(xpToGive, false);
                    break;
            }
            break;
        case engine::ShowResult::Failed:
            if (adType == RewardedType::InGarage) ShowDialog(kDialogFailed);
            break;
        case engine::ShowResult::Skipped:
            if (adType == RewardedType::InGarage) ShowDialog(kDialogSkipped);
            break;
    }
}
