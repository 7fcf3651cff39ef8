/*
 * Runs a career course as a window of two checkpoints that moves along the level's children. Start
 * collects the children and opens the window at nextCheckpoint; NextCheckpoint moves it on by one,
 * and once it is past the end the result screen is told that the level is complete. Separately,
 * the trigger events keep a flag that Update turns into refreshing or closing the result screen's
 * info.
 */
#include "driving/modes/CareerLevelController.h"

#include <string>

#include "core/Helper.h"
#include "driving/LevelController.h"
#include "driving/LevelInterface.h"
#include "driving/modes/CareerInterface.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(CareerLevelController, engine::Behaviour) {
    t.Field("checkpoints", &CareerLevelController::checkpoints);
    t.Field("time1", &CareerLevelController::time1);
    t.Field("time2", &CareerLevelController::time2);
    t.Field("money1", &CareerLevelController::money1);
    t.Field("i", &CareerLevelController::i);
    t.Field("nextCheckpoint", &CareerLevelController::nextCheckpoint);
    t.Field("started", &CareerLevelController::started);
    t.Field("index", &CareerLevelController::index);
    t.Field("trigger", &CareerLevelController::trigger);
    t.Field("canClose", &CareerLevelController::canClose);
    t.Field("totalDistance", &CareerLevelController::totalDistance);
    t.Field("speedToCoverLevel", &CareerLevelController::speedToCoverLevel);
    t.Method("SetVisible", &CareerLevelController::SetVisible);
    t.Method("SetInvisible", &CareerLevelController::SetInvisible);
    t.Method("StartLevel", &CareerLevelController::StartLevel);
    t.Method("StopLevel", &CareerLevelController::StopLevel);
    t.Method("ShowCheckpoints", &CareerLevelController::ShowCheckpoints);
}

namespace {

// The start marker and containers of level pieces are no checkpoints.
bool IsCheckpoint(const std::string& name) {
    // Matches in any letter case and anywhere in the name, so "startPosition (1)" is skipped too.
    const std::string lower = Helper::ToLower(name);
    return lower.find("startposition") == std::string::npos &&
           lower.find("prefabs") == std::string::npos;
}

}  // namespace

bool CareerLevelController::IsPlayerVehicle(const engine::Collider* other) {
    const LevelInterface* screen = LevelInterface::instance.Get();
    return screen && screen->IsPlayersVehicle(other);
}

void CareerLevelController::Start() {
    // Collecting comes first because hiding and showing work on the list it fills. The reward is
    // handed over before the last step, which can already complete a level that has no
    // checkpoints.
    GetCheckpoints();
    HideCheckPoints();
    ShowLevelInfo();
    // The countdown's arrow aims at this level.
    if (CareerInterface* career = CareerInterface::instance.Get())
        if (!career->CareerLevelController) career->CareerLevelController = this;
    ShowFirstCheckpoints();
}

void CareerLevelController::Update() {
    if (trigger && !started) {
        // Remembers that the info was refreshed, so leaving the volume calls HideAll once and not
        // on each later frame.
        canClose = true;
        ShowLevelInfo();
    } else if (canClose) {
        canClose = false;
        if (LevelInterface* screen = LevelInterface::instance.Get()) screen->HideAll();
    }
}

void CareerLevelController::OnTriggerEnter(engine::Collider* other) {
    if (IsPlayerVehicle(other)) trigger = true;
}

void CareerLevelController::OnTriggerStay(engine::Collider* other) {
    // Sets the flag again when one collider of the vehicle has left but another is still inside.
    if (IsPlayerVehicle(other)) trigger = true;
}

void CareerLevelController::OnTriggerExit(engine::Collider* other) {
    if (IsPlayerVehicle(other)) trigger = false;
}

void CareerLevelController::GetCheckpoints() {
    checkpoints.clear();
    int k = 0;
    for (int c = 0; c < transform()->childCount(); ++c) {
        engine::Transform* child = transform()->GetChild(c);
        if (!IsCheckpoint(child->gameObject()->name)) continue;
        // Only kept children advance k: StartPosition, A, Prefabs, B gives A number 0 and B number
        // 1. The new names pass the filter as well, so a second run yields the same list.
        child->gameObject()->name = LevelController::CheckpointName(k++);
        checkpoints.emplace_back(child);
    }
}

void CareerLevelController::HideCheckPoints() {
    LevelController::SetCourseActive(checkpoints, false);
}

void CareerLevelController::ShowCheckpoints() {
    LevelController::SetCourseActive(checkpoints, true);
}

void CareerLevelController::ShowLevelInfo() {
    if (LevelInterface* screen = LevelInterface::instance.Get())
        screen->rewards.tier1.money = money1;
}

void CareerLevelController::ShowFirstCheckpoints() {
    LevelInterface* screen = LevelInterface::instance.Get();
    LevelController::ShowTwo(checkpoints, nextCheckpoint,
                             screen ? screen->materialCheckpoint : nullptr,
                             screen ? screen->materialCheckpointNext : nullptr);
    // With three checkpoints, nextCheckpoint 2 still returns below and 3 goes on to the
    // completion.
    const int count = static_cast<int>(checkpoints.size());
    if (nextCheckpoint < count || !screen) return;
    // A level whose time ran out pays nothing and unlocks nothing.
    if (const CareerInterface* career = CareerInterface::instance.Get();
        career && career->timedOut())
        return;
    screen->ShowCareerCompleted();
}

void CareerLevelController::NextCheckpoint() {
    // Advances without checking which checkpoint was passed, so the caller must do that first.
    ++nextCheckpoint;
    ShowFirstCheckpoints();
}

void CareerLevelController::SetVisible() {
    LevelController::SetMarkerShown(gameObject(), true);
}

void CareerLevelController::SetInvisible() {
    // With the flag down, the next Update closes the info if it was being refreshed.
    trigger = false;
    LevelController::SetMarkerShown(gameObject(), false);
}

void CareerLevelController::StartLevel() {
    nextCheckpoint = 0;
    GetCheckpoints();
    ShowFirstCheckpoints();
}

void CareerLevelController::StopLevel() {
    HideCheckPoints();
}
