#include "driving/modes/CareerInterface.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/GamePlayData.h"
#include "driving/LevelInterface.h"
#include "driving/VehicleSpawner.h"
#include "driving/modes/CareerLevelController.h"
#include "platform/ads.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

ENGINE_REFLECT(CareerInterface, engine::Behaviour) {
    t.Field("CareerLevelController", &CareerInterface::CareerLevelController)
        .AtRunTime();  // the level hands itself over
    t.Field("timer", &CareerInterface::timer);
    t.Field("failedDialog", &CareerInterface::failedDialog);
    t.Field("timeLeft", &CareerInterface::timeLeft);
    t.Field("stop", &CareerInterface::stop);
    t.Field("minutes", &CareerInterface::minutes);
    t.Field("seconds", &CareerInterface::seconds);
    t.Method("TimesUp", &CareerInterface::TimesUp);
}

namespace {

constexpr float kTextInterval = 0.2f;  // seconds of game time

engine::Coroutine UpdateText(CareerInterface* self) {
    while (!self->stop) {
        if (engine::Text* text = self->timer.Get())
            text->text = CareerInterface::Format(self->minutes, self->seconds);
        co_await engine::WaitForSeconds{kTextInterval};
    }
}

engine::GameObject* ArrowObject() {
    const LevelInterface* screen = LevelInterface::instance.Get();
    const engine::Transform* arrow = screen ? screen->arrow.Get() : nullptr;
    return arrow ? arrow->gameObject() : nullptr;
}

bool PlayerCanDrive() {
    const VehicleSpawner* spawner = VehicleSpawner::instance.Get();
    return spawner && spawner->spawned && !engine::AdNetwork::adShowing() &&
           !engine::AdNetwork::videoShowing();
}

}  // namespace

std::string CareerInterface::Format(float minutes, float seconds) {
    // Whole seconds rounded half away from zero, at least two digits.
    const long s = std::lround(seconds);
    return std::to_string(std::lround(minutes)) + ":" + (s < 10 && s >= 0 ? "0" : "") +
           std::to_string(s);
}

void CareerInterface::Start() {
    const bool career = GamePlayData::current.mode == GameMode::Career;
    if (engine::Text* text = timer.Get()) text->gameObject()->SetActive(career);
    if (career) startTimer(timeLeft);
}

// stop has to be cleared first, because both CountdownStep and the text loop do nothing while it
// is set. The step before the coroutine fills minutes and seconds, so the first text drawn is not
// left over from earlier values.
void CareerInterface::startTimer(float from) {
    stop = false;
    timeLeft = from;
    CountdownStep();
    StartCoroutine(UpdateText(this));
}

void CareerInterface::Update() {
    if (GamePlayData::current.mode != GameMode::Career) return;
    CountdownStep();
}

void CareerInterface::CountdownStep() {
    if (stop) return;
    // A level completed earlier in this frame is not failed by this step.
    if (const LevelInterface* screen = LevelInterface::instance.Get();
        screen && screen->isLevelCompleted) {
        stop = true;
        minutes = seconds = 0.0f;
        if (failedDialog) failedDialog->SetActive(false);
        return;
    }
    // The clock runs only while the player can drive: not while the loading screen waits for
    // the vehicle, nor under an interstitial or a video.
    if (PlayerCanDrive()) timeLeft -= engine::Time::deltaTime();
    minutes = std::floor(timeLeft / 60.0f);
    seconds = std::min(std::fmod(timeLeft, 60.0f), 59.0f);
    if (minutes < 0.0f) {
        stop = true;
        minutes = seconds = 0.0f;
        TimesUp();
        return;
    }
    AimArrow();
}

void CareerInterface::AimArrow() {
    engine::GameObject* arrow = ArrowObject();
    // Inside this class the plain name means the member, so the leading :: is needed to name the
    // type.
    const ::CareerLevelController* level = CareerLevelController.Get();
    if (!arrow || !level) return;
    const int next = level->nextCheckpoint;
    if (next < 0 || next >= static_cast<int>(level->checkpoints.size())) return;
    const engine::Transform* target = level->checkpoints[static_cast<size_t>(next)].Get();
    if (!target) return;
    // Shown while the course runs: the spawner hides it, and nothing else in a career shows it.
    arrow->SetActive(true);
    arrow->transform()->LookAt(target->position());
}

void CareerInterface::TimesUp() {
    // Nothing here clears this flag again. The game still creeps on at the reduced time scale, so
    // a checkpoint may yet be passed, and ShowFirstCheckpoints relies on the flag to withhold the
    // completion.
    timedOut_ = true;
    if (failedDialog) failedDialog->SetActive(true);
    if (engine::GameObject* arrow = ArrowObject()) arrow->SetActive(false);
    engine::Time::SetTimeScale(kTimesUpScale);
}
