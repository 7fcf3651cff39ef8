#pragma once
// Named animation states. Nothing moves: the state played last is what the game reads back.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace engine {

class Animator : public Behaviour {
public:
    // The states it holds; empty means any name plays.
    std::vector<std::string> states;
    // The state it is in when enabled (and after Rebind).
    std::string defaultState;

    // An unknown state is ignored with a warning.
    void Play(const std::string& state);
    const std::string& GetCurrentState() const { return current_; }
    bool HasState(const std::string& state) const;
    // Back to the default state.
    void Rebind() { current_ = defaultState; }

    // Enabling starts again from the default state.
    void OnEnable() override { Rebind(); }

private:
    std::string current_;
};

}  // namespace engine
