#pragma once
// The drive's pause button and dialog: Pause nearly stops the game's time and pauses the audio
// behind the dialog, Resume goes on as before, Exit shows the loading overlay and goes back to
// the garage after 1.5 s of real time (LeaveDrive), from either state. The Back key pauses, and
// with the dialog up resumes.

#include "platform/engine/GameObject.h"

class Pause : public engine::Behaviour {
public:
    // The time scale while paused: nearly stopped, not 0.
    static constexpr float kPausedScale = 0.001f;

    engine::Ref<engine::GameObject> loading;  // the loading overlay
    engine::Ref<engine::GameObject> dialog;   // the pause dialog

    void Start() override;
    void Update() override;
    void ClickPause();
    void ClickResume();
    void ClickExit();

    bool paused() const { return paused_; }

private:
    bool paused_ = false;
    float scaleBefore_ = 1.0f;  // the time scale in force when the pause began
};
