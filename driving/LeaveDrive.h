#pragma once
// The drive's scene changes (exit to the garage, restart): an interstitial is asked for, and
// after 1.5 s of real time, independent of the time scale, the scene loads. While one is on its
// way every further one is refused, so a second tap cannot queue a second load.

#include <string>

#include "platform/engine/GameObject.h"

class LeaveDrive {
public:
    static constexpr float kWait = 1.5f;

    // A change was started and its owner still waits.
    static bool Pending();
    // Starts the wait on `owner` and then loads `scene` (by name) in place of the drive; false,
    // and nothing done, while another change is pending.
    static bool Load(engine::Behaviour* owner, const std::string& scene);
    // The same, loading the scene at `buildIndex` of the build list.
    static bool Load(engine::Behaviour* owner, int buildIndex);

    static void Reset();

private:
    static bool Begin(engine::Behaviour* owner);
    // The behaviour whose routine waits; reads null once the drive is gone.
    static inline engine::Ref<engine::Behaviour> owner_;
};
