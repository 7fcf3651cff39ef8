#pragma once
// The frame loop. One call to Engine::Step runs one frame:
//   scene loads asked for in the previous frame complete; web requests advance; frame-start hooks;
//   Start of new behaviours; fixed steps (FixedUpdate, then fixed-step hooks such as physics)
//   for the scaled time accumulated; Update; invokes; coroutines; LateUpdate; end of frame
//   (deferred destroys, end-of-frame hooks, then the commit of the frame's preference writes).

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Time.h"

namespace engine {

class Engine {
public:
    // The content folder (scenes/, Resources/). Default: the repository's content/.
    static void SetContentRoot(const std::string& dir);
    static const std::string& ContentRoot();

    static void SetClock(std::unique_ptr<Clock> clock);
    static void Step();
    static void Steps(int frames) {
        for (int i = 0; i < frames; ++i) Step();
    }
    // Destroys every scene and object and resets time, input and hooks' state: a fresh start for
    // tests. Registered hooks stay.
    static void Reset();

    using Hook = std::function<void()>;
    static void AddFrameStartHook(Hook hook);
    // Runs after FixedUpdate on each fixed step.
    static void AddFixedStepHook(Hook hook);
    static void AddEndOfFrameHook(Hook hook);
    // Runs in Reset, for layers that keep state of their own.
    static void AddResetHook(Hook hook);
};

}  // namespace engine
