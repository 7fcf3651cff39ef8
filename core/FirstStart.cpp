/*
 * Prepares the garage scene and stops the game clock while the social SDK covers the game. Awake
 * activates the SDK, or starts its initialisation and leaves the activation to InitCallback, then
 * picks the language from the system's. Start resets the clock and audio, may offer the rate
 * dialog and makes the first-run grant. OnHideUnity keeps its state in one process-wide Covered
 * record, which an engine reset clears.
 */
#include "core/FirstStart.h"

#include <string>

#include "core/Data.h"
#include "core/Dialogs.h"
#include "core/SaveSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Render.h"
#include "platform/engine/Time.h"
#include "platform/localization.h"
#include "platform/social.h"

ENGINE_REFLECT(FirstStart, engine::Behaviour) {
    t.Field("numberOfStartsBeforeRate", &FirstStart::numberOfStartsBeforeRate);
    t.Method("RateDialog", &FirstStart::RateDialog);
    t.Method("SoundOn", &FirstStart::SoundOn);
}

namespace {

constexpr int kStartingMoney = 33000;

struct Covered {
    bool hidden = false;
    float timeScale = 1.0f;
};

// A function-local static is built on first use, so the reset hook and the callback both find a
// finished object whatever the initialisation order.
Covered& SdkCover() {
    static Covered covered;
    return covered;
}

// The constant exists to run the lambda during static initialisation, which registers the hook
// once per process.
[[maybe_unused]] const bool kResetHook = [] {
    engine::Engine::AddResetHook([] { SdkCover() = Covered{}; });
    return true;
}();

}  // namespace

void FirstStart::Awake() {
    if (engine::SocialSdk::IsInitialized())
        engine::SocialSdk::ActivateApp();
    else
        engine::SocialSdk::Init(&FirstStart::InitCallback, &FirstStart::OnHideUnity);

    const bool portuguese = engine::Application::systemLanguage() == "Portuguese";
    Data::current.gameLanguage = portuguese ? Language::Portuguese : Language::English;
    engine::LocalizationManager::SetCurrentLanguage(portuguese ? "Portuguese" : "English");
}

void FirstStart::Start() {
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    engine::Time::SetTimeScale(1.0f);
    engine::AudioListener::SetPause(false);
    RateDialog();
    SoundOn();
    if (SaveSystem::IsFirstRun()) {
        SaveSystem::SetFirstRun();
        SaveSystem::AddMoney(kStartingMoney, true);
        SaveSystem::SetUsername("user" + std::to_string(engine::Random::Range(99, 99999)));
    }
}

void FirstStart::RateDialog() {
    // With the default of 2, a run count of 1 returns here and a count of 2 goes on to the second
    // test.
    if (SaveSystem::GetNumberOfRuns() < numberOfStartsBeforeRate ||
        !SaveSystem::CanShowRateDialog())
        return;
    if (Dialogs* dialogs = Dialogs::instance.Get())
        dialogs->ShowRateDialog();
    else
        engine::Debug::LogWarning("FirstStart: no dialog host for the rate dialog");
}

void FirstStart::SoundOn() {
    engine::AudioListener::SetVolume(SaveSystem::IsSoundOn() ? 1.0f : 0.0f);
}

void FirstStart::InitCallback() {
    if (engine::SocialSdk::IsInitialized())
        engine::SocialSdk::ActivateApp();
    else
        engine::Debug::Log("Failed to initialize the social SDK");
}

void FirstStart::OnHideUnity(bool isGameShown) {
    Covered& covered = SdkCover();
    if (!isGameShown) {
        // A second cover while covered must not take the stopped clock for the game's own.
        if (!covered.hidden) covered.timeScale = engine::Time::timeScale();
        covered.hidden = true;
        engine::Time::SetTimeScale(0.0f);
    } else if (covered.hidden) {
        // A "shown" call with no cover before it skips this branch, so it cannot overwrite the
        // running time scale.
        covered.hidden = false;
        engine::Time::SetTimeScale(covered.timeScale);
    }
}
