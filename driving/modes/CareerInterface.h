#pragma once
// The career countdown: in career mode it counts three minutes down while the player can drive
// (the vehicle spawned, no interstitial or video over the drive), shows minutes and seconds
// every 0.2 s of game time, stops when the level is completed and on time-up shows the failure
// panel and nearly stops the game. While it runs, the vehicle's arrow
// points at the level's next checkpoint. Reached through `instance`.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Singleton.h"
#include "platform/engine/UI.h"

class CareerLevelController;

class CareerInterface : public engine::SceneSingleton<CareerInterface> {
public:
    // The time scale after a time-up: nearly stopped, not 0.
    static constexpr float kTimesUpScale = 0.001f;

    engine::Ref<::CareerLevelController> CareerLevelController;  // the level being driven
    engine::Ref<engine::Text> timer;
    engine::Ref<engine::GameObject> failedDialog;
    float timeLeft = 180.0f;  // seconds of game time
    bool stop = true;         // the countdown is not running
    float minutes = 0.0f;
    float seconds = 0.0f;  // within the minute, at most 59

    // The countdown's text for `minutes` and `seconds`: "2:59", "0:05".
    static std::string Format(float minutes, float seconds);

    void startTimer(float from);
    // Shows the failure panel and nearly stops the game.
    void TimesUp();
    // The countdown ran out in this drive: the level can no longer be completed.
    bool timedOut() const { return timedOut_; }

    void Start() override;
    void Update() override;

private:
    void CountdownStep();
    void AimArrow();
    bool timedOut_ = false;
};
