/*
 * Takes one course from its marker to its finish. Start lists the checkpoints, derives the time
 * limits and hides the course. The trigger callbacks maintain `inside_` and `trigger`, from which
 * Update opens or hides the info panel on the shared LevelInterface. StartLevel shows the first
 * pair of checkpoints, NextCheckpoint moves that pair along by one, and going past the last
 * reports completion to the same screen.
 */
#include "driving/LevelController.h"

#include "driving/LevelInterface.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(LevelController, engine::Behaviour) {
    t.Field("checkpoints", &LevelController::checkpoints);
    RewardTiers::Reflect(t, &LevelController::rewards);
    t.Field("i", &LevelController::i);
    t.Field("nextCheckpoint", &LevelController::nextCheckpoint);
    t.Field("started", &LevelController::started);
    t.Field("index", &LevelController::index);
    t.Field("trigger", &LevelController::trigger);
    t.Field("canClose", &LevelController::canClose);
    t.Field("totalDistance", &LevelController::totalDistance);
    t.Field("speedToCoverLevel", &LevelController::speedToCoverLevel);
}

using engine::Ref;
using engine::Transform;

std::string LevelController::CheckpointName(int position) {
    return "Checkpoint_" + std::to_string(position);
}

void LevelController::ShowTwo(const std::vector<Ref<Transform>>& course, int next,
                              const std::shared_ptr<engine::Material>& current,
                              const std::shared_ptr<engine::Material>& preview) {
    const auto show = [&course](int k, const std::shared_ptr<engine::Material>& look) {
        Transform* t = course[static_cast<size_t>(k)].Get();
        if (!t) return;
        t->gameObject()->SetActive(true);
        // Without a material the renderer keeps the one it has.
        if (auto* r = t->GetComponent<engine::Renderer>(); r && look) r->SetSharedMaterial(look);
    };
    const int count = static_cast<int>(course.size());
    for (int k = 0; k < count; ++k) {
        if (k == next)
            show(k, current);
        else if (Transform* t = course[static_cast<size_t>(k)].Get())
            t->gameObject()->SetActive(false);
    }
    // Comes after the loop, which has just hidden this checkpoint along with the others. At the
    // last checkpoint there is no preview, and a `next` equal to the count leaves the whole course
    // hidden.
    if (next >= 0 && next + 1 < count) show(next + 1, preview);
}

void LevelController::Start() {
    // The list has to be filled first, since both the distance and the hiding work from it.
    GetCheckpoints();
    CalculateTotalDistance();
    HideCheckPoints();
}

void LevelController::GetCheckpoints() {
    checkpoints.clear();
    for (i = 0; i < transform()->childCount(); ++i) {
        Transform* child = transform()->GetChild(i);
        // The name carries the position, from which a Checkpoint takes its index, so the names
        // must follow the child order.
        child->gameObject()->name = CheckpointName(i);
        checkpoints.emplace_back(child);
    }
}

// Sums the straight lines between neighbouring checkpoints; the way from the marker to the first
// is not counted. A course of 500 m at 12.5 m/s gives time1 = 40 s and time2 = 60 s.
void LevelController::CalculateTotalDistance() {
    for (size_t k = 1; k < checkpoints.size(); ++k)
        if (checkpoints[k - 1] && checkpoints[k])
            totalDistance += engine::Vector3::Distance(checkpoints[k - 1]->position(),
                                                       checkpoints[k]->position());
    rewards.time1 = totalDistance / speedToCoverLevel;
    rewards.time2 = rewards.time1 * 1.5f;
}

void LevelController::SetCourseActive(const std::vector<Ref<Transform>>& course, bool active) {
    for (const auto& c : course)
        if (Transform* t = c.Get()) t->gameObject()->SetActive(active);
}

void LevelController::HideCheckPoints() {
    SetCourseActive(checkpoints, false);
}

void LevelController::ShowCheckpoints() {
    SetCourseActive(checkpoints, true);
}

bool LevelController::AnotherRunUnderWay() const {
    const ::LevelInterface* screen = ::LevelInterface::instance.Get();
    const LevelController* active = screen ? screen->LevelController.Get() : nullptr;
    return active && active != this && active->started;
}

void LevelController::ShowLevelInfo() {
    ::LevelInterface* screen = ::LevelInterface::instance.Get();
    if (!screen || AnotherRunUnderWay()) return;
    // Update repeats this on each frame the panel is due, so the screen's active challenge and its
    // rewards stay those of this marker.
    screen->LevelController = this;
    screen->rewards = rewards;
    screen->ShowLevelInfo();
}

void LevelController::ShowFirstCheckpoints() {
    ::LevelInterface* screen = ::LevelInterface::instance.Get();
    ShowTwo(checkpoints, nextCheckpoint, screen ? screen->materialCheckpoint : nullptr,
            screen ? screen->materialCheckpointNext : nullptr);
    // With three checkpoints the third pass raises nextCheckpoint to 3, which ends the run. An
    // empty course gets here as soon as StartLevel is called.
    if (nextCheckpoint < static_cast<int>(checkpoints.size()) || !screen) return;
    screen->canStart = false;
    screen->levelInProgress = false;
    screen->ShowLevelCompleted();
}

void LevelController::NextCheckpoint() {
    ++nextCheckpoint;
    ShowFirstCheckpoints();
}

void LevelController::SetMarkerShown(engine::GameObject* marker, bool shown) {
    if (auto* r = marker->GetComponent<engine::MeshRenderer>()) r->SetEnabled(shown);
    if (auto* c = marker->GetComponent<engine::BoxCollider>()) c->SetEnabled(shown);
}

void LevelController::SetVisible() {
    SetMarkerShown(gameObject(), true);
}

void LevelController::SetInvisible() {
    trigger = false;
    // A switched-off collider reports no exits.
    inside_.clear();
    SetMarkerShown(gameObject(), false);
}

void LevelController::StartLevel() {
    nextCheckpoint = 0;
    GetCheckpoints();
    ShowFirstCheckpoints();
}

void LevelController::StopLevel() {
    HideCheckPoints();
}

void LevelController::CloseInfo() {
    // Taking the value of `trigger` means that a close with no vehicle in the marker blocks
    // nothing.
    infoClosed_ = trigger;
}

void LevelController::Update() {
    if (!trigger) infoClosed_ = false;
    if (trigger && !started && !infoClosed_) {
        // While another challenge's run is under way this marker does not take over, and so
        // has nothing to close either.
        if (AnotherRunUnderWay()) return;
        canClose = true;
        ShowLevelInfo();
    } else if (canClose) {
        // Clearing the flag makes HideAll run once per showing, whether the vehicle left, the
        // player closed the panel or the run started.
        canClose = false;
        if (::LevelInterface* screen = ::LevelInterface::instance.Get()) screen->HideAll();
    }
}

void LevelController::OnTriggerEnter(engine::Collider* other) {
    OnTriggerStay(other);
}

// Shared with OnTriggerEnter. Staying contacts also restore `trigger` after SetInvisible has
// emptied the list, and the search keeps a collider from being added again on every call.
void LevelController::OnTriggerStay(engine::Collider* other) {
    const ::LevelInterface* screen = ::LevelInterface::instance.Get();
    if (!screen || !screen->IsPlayersVehicle(other)) return;
    for (const auto& c : inside_)
        if (c.Get() == other) {
            trigger = true;
            return;
        }
    inside_.emplace_back(other);
    trigger = true;
}

void LevelController::OnTriggerExit(engine::Collider* other) {
    // Dead references go too, since a collider that was destroyed inside would otherwise hold
    // `trigger` true. With two colliders listed, the first exit leaves one and the vehicle still
    // counts as inside.
    std::erase_if(inside_,
                  [other](const Ref<engine::Collider>& c) { return !c || c.Get() == other; });
    // Leaving through one collider while another is still inside keeps the vehicle in.
    trigger = !inside_.empty();
}
