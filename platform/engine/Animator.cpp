#include "platform/engine/Animator.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"

namespace engine {

bool Animator::HasState(const std::string& state) const {
    return states.empty() || std::find(states.begin(), states.end(), state) != states.end();
}

void Animator::Play(const std::string& state) {
    if (!HasState(state)) {
        Debug::LogWarning("Animator on " + gameObject()->Path() + ": no state \"" + state + "\"");
        return;
    }
    current_ = state;
}

ENGINE_REFLECT(Animator, Behaviour) {
    t.Field("states", &Animator::states);
    t.Field("defaultState", &Animator::defaultState);
    t.Method("Play", &Animator::Play);
}

}  // namespace engine
