#pragma once
// The pacing state of interstitials for the whole run of the game: whether one was shown yet,
// and when the last one was, on the monotonic real-time clock (a wall clock set back or forward
// must not hold ads back or let them through).

class AdsHelper {
public:
    static inline bool firstTimeShown = false;
    // Seconds of Time::realtimeSinceStartup at the last show.
    static inline double lastTime = 0.0;

    // A fresh run; every engine reset does it.
    static void Reset();
};
