/*
 * Holds and releases the drive through two global settings, the time scale and the audio pause,
 * which is why Start puts both back before anything else. Update turns the Back key into the same
 * calls the buttons make.
 */
#include "driving/Pause.h"

#include "core/SceneNames.h"
#include "driving/LeaveDrive.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Input.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"

ENGINE_REFLECT(Pause, engine::Behaviour) {
    t.Field("loading", &Pause::loading);
    t.Field("dialog", &Pause::dialog);
    t.Method("ClickPause", &Pause::ClickPause);
    t.Method("ClickResume", &Pause::ClickResume);
    t.Method("ClickExit", &Pause::ClickExit);
}

void Pause::Start() {
    // A drive after a pause in an earlier one starts at full speed.
    engine::Time::SetTimeScale(1.0f);
    engine::AudioListener::SetPause(false);
    if (dialog) dialog->SetActive(false);
    if (loading) loading->SetActive(false);
}

void Pause::Update() {
    // The key is used up only when it is acted on; during a pending exit it is left alone.
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape) || LeaveDrive::Pending()) return;
    engine::Input::UseKeyDown(engine::KeyCode::Escape);
    if (paused_)
        ClickResume();
    else
        ClickPause();
}

void Pause::ClickPause() {
    if (dialog) dialog->SetActive(true);
    engine::AudioListener::SetPause(true);
    // A second tap keeps the scale the first one found.
    if (!paused_) scaleBefore_ = engine::Time::timeScale();
    paused_ = true;
    engine::Time::SetTimeScale(kPausedScale);
}

void Pause::ClickResume() {
    if (dialog) dialog->SetActive(false);
    // Without a pause in force there is no saved scale to go back to, so the current one stays.
    if (paused_) engine::Time::SetTimeScale(scaleBefore_);
    paused_ = false;
    engine::AudioListener::SetPause(false);
}

void Pause::ClickExit() {
    // A second tap must not ask for the garage again.
    if (LeaveDrive::Pending()) return;
    if (loading) loading->SetActive(true);
    LeaveDrive::Load(this, scenes::Garage);
}
