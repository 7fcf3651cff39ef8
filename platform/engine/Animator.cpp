/*
 * Plays named states as slides of a RectTransform and runs other components' IK passes. Play and
 * Awake go through Move, which sets the start and target of a slide; LateUpdate then advances it
 * by the frame time and runs the passes in the order they were added. Passes added or removed
 * while the list is running are held back until it has finished.
 */
#include "platform/engine/Animator.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Time.h"
#include "platform/engine/UI.h"

namespace engine {

bool Animator::HasState(const std::string& state) const {
    // With no states listed, any name is accepted.
    return states.empty() || std::find(states.begin(), states.end(), state) != states.end();
}

void Animator::Play(const std::string& state) {
    // An unknown state leaves the current one, and any slide under way, as they were.
    if (!HasState(state)) {
        Debug::LogWarning("Animator on " + gameObject()->Path() + ": no state \"" + state + "\"");
        return;
    }
    current_ = state;
    Move(state, true);
}

void Animator::Awake() {
    Move(defaultState, false);
}

const AnimatorMotion* Animator::MotionOf(const std::string& state) const {
    for (const AnimatorMotion& m : motions)
        if (m.state == state) return &m;
    return nullptr;
}

void Animator::Move(const std::string& state, bool glide) {
    const AnimatorMotion* motion = MotionOf(state);
    auto* rect = motion ? GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    // The rest position is taken once and offsets count from it, so they do not add up: playing a
    // state with offset 100 twice ends at 100, not 200.
    if (!restTaken_) {
        rest_ = rect->anchoredPosition;
        restTaken_ = true;
    }
    // Starting from the present position lets a new state interrupt a slide without a jump.
    from_ = rect->anchoredPosition;
    to_ = rest_ + motion->offset;
    glided_ = 0.0f;
    glideSeconds_ = motion->seconds;
    // Only a running animator glides; one switched off or hidden is put there at once.
    gliding_ = glide && motion->seconds > 0.0f && isActiveAndEnabled();
    if (!gliding_) rect->anchoredPosition = to_;
}

// LateUpdate would no longer finish the slide, so the rect is put at its target.
void Animator::OnDisable() {
    if (!gliding_) return;
    gliding_ = false;
    if (auto* rect = GetComponent<RectTransform>()) rect->anchoredPosition = to_;
}

void Animator::Glide() {
    if (!gliding_) return;
    auto* rect = GetComponent<RectTransform>();
    if (!rect) {
        gliding_ = false;
        return;
    }
    glided_ += Time::deltaTime();
    // Move starts a slide only for a positive duration, so this does not divide by zero. A quarter
    // of the way through, t = 0.25 eases to about 0.16.
    const float t = Mathf::Clamp01(glided_ / glideSeconds_);
    // Eased at both ends.
    rect->anchoredPosition = Vector2::Lerp(from_, to_, t * t * (3.0f - 2.0f * t));
    if (t >= 1.0f) gliding_ = false;
}

void Animator::Rebind() {
    current_ = defaultState;
    ikGoals = IKGoals{};
}

// During a pass new entries wait in `added_`, because growing `passes_` could move the function
// that is running.
void Animator::AddIKPass(Behaviour* owner, IKPass pass) {
    if (!owner || !pass) return;
    (inPass_ ? added_ : passes_).push_back({owner, std::move(pass)});
}

void Animator::RemoveIKPass(Behaviour* owner) {
    const auto same = [owner](const Pass& p) { return p.owner == owner; };
    std::erase_if(added_, same);
    if (!inPass_) {
        std::erase_if(passes_, same);
        return;
    }
    // The pass running now stays whole; it is dropped after the pass.
    for (Pass& p : passes_)
        if (same(p)) p.owner = nullptr;
}

void Animator::LateUpdate() {
    Glide();
    inPass_ = true;
    // A pass may switch this animator off: the later ones wait for the next frame it runs.
    for (size_t i = 0; i < passes_.size() && isActiveAndEnabled(); ++i) {
        Behaviour* owner = passes_[i].owner.Get();
        // A pass whose owner is switched off is skipped but stays in the list.
        if (owner && owner->isActiveAndEnabled()) passes_[i].run(*this);
    }
    inPass_ = false;
    // Drops the entries whose owner was cleared or is gone, then appends the new ones, which first
    // run in a later LateUpdate.
    std::erase_if(passes_, [](const Pass& p) { return p.owner == nullptr; });
    for (Pass& p : added_) passes_.push_back(std::move(p));
    added_.clear();
}

ENGINE_REFLECT_STRUCT(IKGoal) {
    t.Field("position", &IKGoal::position);
    t.Field("rotation", &IKGoal::rotation);
    t.Field("positionWeight", &IKGoal::positionWeight);
    t.Field("rotationWeight", &IKGoal::rotationWeight);
}

ENGINE_REFLECT_STRUCT(AnimatorMotion) {
    t.Field("state", &AnimatorMotion::state);
    t.Field("offset", &AnimatorMotion::offset);
    t.Field("seconds", &AnimatorMotion::seconds);
}

ENGINE_REFLECT_STRUCT(IKGoals) {
    t.Field("leftFoot", &IKGoals::leftFoot);
    t.Field("rightFoot", &IKGoals::rightFoot);
    t.Field("leftHand", &IKGoals::leftHand);
    t.Field("rightHand", &IKGoals::rightHand);
}

ENGINE_REFLECT(Animator, Behaviour) {
    t.Field("states", &Animator::states);
    t.Field("defaultState", &Animator::defaultState);
    t.Field("ikGoals", &Animator::ikGoals);
    t.Field("motions", &Animator::motions);
    t.Method("Play", &Animator::Play);
    t.Method("Rebind", &Animator::Rebind);
}

}  // namespace engine
