#pragma once
// Rewarded videos that pay for watching: the garage's free-money video, which tells its outcome
// in a dialog, and the double-reward videos of a drive's result screen. A request states what
// the video pays; the outcome pays what the latest request stated when it arrives.

#include <string>

#include "platform/ads.h"
#include "platform/engine/Singleton.h"

enum class RewardedType { InGarage = 0, DoubleCoins = 1, DoubleGold = 2, DoubleXP = 3 };

class RewardedVideoAds : public engine::SceneSingleton<RewardedVideoAds> {
public:
    static constexpr char kPlacement[] = "rewardedVideo";
    // Dialog host content indices.
    static constexpr int kDialogPaid = 11;
    static constexpr int kDialogFailed = 12;
    static constexpr int kDialogSkipped = 13;
    static constexpr int kDialogNoVideo = 14;
    // Where there is no dialog host (a drive), the toast that says no video is ready.
    static constexpr char kNoVideoMessage[] = "No video is ready. Try again later.";

    std::string gameId;
    RewardedType adType = RewardedType::InGarage;
    int defaultMoneyToGive = 150;
    int moneyToGive = 0;
    int goldToGive = 0;
    int xpToGive = 0;

    // Initialises the service with `gameId`, test mode off.
    void Start() override;

    void ClickWatchVideo();
    void ClickDoubleCoins(int money);
    void ClickDoubleGold(int gold);
    void ClickDoubleXP(int xp);
    void ResetGiveVars(int money, int gold, int xp);
    // Shows a video of the placement, or says that none is ready.
    void ShowRewardedVideo();
    void HandleShowResult(engine::ShowResult result);
    // Whether the latest request showed a video (none was ready otherwise).
    bool lastRequestShown() const { return lastRequestShown_; }

private:
    void Request(RewardedType type, int money, int gold, int xp);
    bool lastRequestShown_ = false;
};
