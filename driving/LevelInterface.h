#pragma once
// The drive's result screen: the heads-up layer that runs everything the player is paid for.
// It shows a challenge's information, runs the 3-2-1 countdown and the clock, picks the reward
// tier and pays it, shows and pays crates, and pays a completed career level and unlocks the
// next one. The spawner gives it the player's vehicle and its checkpoint arrow; a challenge
// marker hands over the active challenge. Reached through `instance`.

#include <memory>
#include <string>

#include "driving/RewardTiers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/UI.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"

class LevelController;

class LevelInterface : public engine::SceneSingleton<LevelInterface> {
public:
    engine::Ref<engine::VehicleController> vc;                 // the player's vehicle
    engine::Ref<::LevelController> LevelController;            // the active challenge
    engine::Ref<engine::Transform> arrow;                      // points at the next checkpoint
    std::shared_ptr<engine::Material> materialCheckpoint;      // the checkpoint to pass
    std::shared_ptr<engine::Material> materialCheckpointNext;  // the one after it

    engine::Ref<engine::GameObject> levelInfo;
    engine::Ref<engine::GameObject> levelStarted;
    engine::Ref<engine::GameObject> levelTimer;
    engine::Ref<engine::GameObject> levelCompleted;
    engine::Ref<engine::GameObject> careerCompleted;
    engine::Ref<engine::Text> careerMoneyWon;
    engine::Ref<engine::Text> timeText1;
    engine::Ref<engine::Text> timeText2;
    engine::Ref<engine::Text> moneyText1;
    engine::Ref<engine::Text> moneyText2;
    engine::Ref<engine::Text> moneyText3;
    engine::Ref<engine::Text> countdownText;
    engine::Ref<engine::Text> timerText;
    engine::Ref<engine::Text> yourTime;
    engine::Ref<engine::Text> completedMoney;
    engine::Ref<engine::Text> completedGold;
    engine::Ref<engine::Text> completedXP;
    engine::Ref<engine::GameObject> crateHolder;
    engine::Ref<engine::Text> crateMoneyText;
    engine::Ref<engine::Text> crateGoldText;
    engine::Ref<engine::Text> crateXPText;

    int crateMoney = 0;
    int crateGold = 0;
    int crateXP = 0;
    RewardTiers rewards;            // the active challenge's; a career level sets tier1's money
    bool isLevelCompleted = false;  // a career level was completed in this scene
    int moneyWon = 0;               // what the last completion paid
    int goldWon = 0;
    int xpWon = 0;
    int bonusMoney = 0;  // 150 once the free-money button was used
    int defaultCountdown = 3;
    int countdown = 3;
    bool canStart = false;         // the clock takes its start time on the next frame
    bool levelInProgress = false;  // the clock runs
    float startTime = 0.0f;
    float t = 0.0f;  // elapsed run time, seconds
    std::string minutes;
    std::string seconds;
    std::string miliseconds;
    bool starting = false;  // the countdown runs and the vehicle is held

    // Hides the arrow and the four challenge panels.
    void HideAll();
    void HideCrate();
    // Pays the career level's money (the first tier's), unlocks the next level and shows the career
    // panel.
    void ShowCareerCompleted();

    void Start() override;

    // Whether `other` is one of the player's vehicle's colliders tagged "Vehicle": only that
    // vehicle starts challenges, passes checkpoints and collects crates.
    bool IsPlayersVehicle(const engine::Collider* other) const;

    // The challenge run, in its order: the info panel, Play, the countdown steps (one per
    // second of game time), the run, its completion and the reset by the panels' buttons.
    void ShowLevelInfo();
    void ClickPlay();
    void CountdownToStart();
    void ShowLevelStarted();
    void ShowLevelTimer();
    void StartLevel();
    // Picks the tier by the run time, pays it and shows it.
    void ShowLevelCompleted();
    void LevelCompleted();
    void ResetLevel();
    void ClickCancelStart();
    void ClickCancelLevelInProgress();
    void ClickOK();

    // Shows and pays the crate last collected (crateMoney, crateGold, crateXP).
    void ShowCrate();
    void ClickCrateOK();

    // Rewarded videos: free money, and doubling the crate's or the completion's money.
    void ClickGratisMoney();
    void ClickDoubleMoneyCrate();
    void ClickDoubleMoneyLevel();
    // After a finished video: the panel whose button asked for it shows what it has paid in
    // all (the crate's money or the completion's twice, the completion's plus 150).
    void DoubleCoins();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Activates `panel` and hides the other three challenge panels, unless it shows already.
    void ShowOnly(engine::GameObject* panel);

    // The panel the latest video was asked for from, and the money each panel shows as paid.
    enum class VideoFor { None, Crate, Completion, FreeMoney };
    VideoFor videoFor_ = VideoFor::None;
    int crateShown_ = 0;
    int completionShown_ = 0;
};
