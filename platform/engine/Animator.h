#pragma once
// Named animation states and inverse-kinematics goals. The state played last and the goals set
// last are what the game reads back; the only thing that moves is a widget whose state has a
// motion (a panel sliding in or out).

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace engine {

// The limbs an IK goal pins.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

// Where a limb reaches, in world space, and how much the position and the rotation count
// (0 the animation's own pose, 1 the goal).
struct IKGoal {
    Vector3 position;
    Quaternion rotation;
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
};

struct IKGoals {
    IKGoal leftFoot, rightFoot, leftHand, rightHand;
};

// A widget's place in a state: its offset from where its data put it. Playing the state glides
// the widget there in `seconds`; the default state's place is taken at once when it wakes.
struct AnimatorMotion {
    std::string state;
    Vector2 offset;
    float seconds = 0.25f;
};

class Animator : public Behaviour {
public:
    // The states it holds; empty means any name plays.
    std::vector<std::string> states;
    // The state it is in when enabled (and after Rebind).
    std::string defaultState;
    // The goals as the last IK pass left them.
    IKGoals ikGoals;
    std::vector<AnimatorMotion> motions;

    // An unknown state is ignored with a warning.
    void Play(const std::string& state);
    const std::string& GetCurrentState() const { return current_; }
    bool HasState(const std::string& state) const;
    // Back to the default state, every goal back to weight 0 at the origin.
    void Rebind();

    // The IK passes set them every frame: defined here, so that their calls are inlined.
    const IKGoal& GetIKGoal(AvatarIKGoal goal) const {
        return const_cast<Animator*>(this)->Goal(goal);
    }
    void SetIKPosition(AvatarIKGoal goal, Vector3 position) { Goal(goal).position = position; }
    void SetIKRotation(AvatarIKGoal goal, Quaternion rotation) {
        Goal(goal).rotation = rotation.normalized();
    }
    // Weights are kept within 0 and 1.
    void SetIKPositionWeight(AvatarIKGoal goal, float weight) {
        Goal(goal).positionWeight = std::clamp(weight, 0.0f, 1.0f);
    }
    void SetIKRotationWeight(AvatarIKGoal goal, float weight) {
        Goal(goal).rotationWeight = std::clamp(weight, 0.0f, 1.0f);
    }

    // The IK pass: once a frame, after every Update, while this animator is active and enabled,
    // each pass added runs, in the order added, while its owner is alive and active and enabled.
    using IKPass = std::function<void(Animator&)>;
    void AddIKPass(Behaviour* owner, IKPass pass);
    void RemoveIKPass(Behaviour* owner);

    // Enabling starts again from the default state (a widget stays where it is).
    void OnEnable() override { Rebind(); }
    void Awake() override;
    // A glide under way ends where it was going.
    void OnDisable() override;
    void LateUpdate() override;

private:
    IKGoal& Goal(AvatarIKGoal goal) {
        switch (goal) {
            case AvatarIKGoal::LeftFoot:
                return ikGoals.leftFoot;
            case AvatarIKGoal::RightFoot:
                return ikGoals.rightFoot;
            case AvatarIKGoal::LeftHand:
                return ikGoals.leftHand;
            case AvatarIKGoal::RightHand:
                break;
        }
        return ikGoals.rightHand;
    }
    const AnimatorMotion* MotionOf(const std::string& state) const;
    // Starts the glide to `state`'s place, or puts the widget there at once.
    void Move(const std::string& state, bool glide);
    void Glide();

    struct Pass {
        Ref<Behaviour> owner;
        IKPass run;
    };
    std::string current_;
    // Where data put the widget, and the glide under way.
    bool restTaken_ = false;
    Vector2 rest_, from_, to_;
    float glideSeconds_ = 0.0f, glided_ = 0.0f;
    bool gliding_ = false;
    std::vector<Pass> passes_;
    std::vector<Pass> added_;  // during the pass, by a pass
    bool inPass_ = false;
};

}  // namespace engine
