// Frame time, read from the frame loop's state.

#include "platform/engine/Time.h"

#include <chrono>

#include "platform/engine/World.h"

namespace engine {

// Takes a first reading, so the first delta runs from construction and not from the clock's epoch.
RealClock::RealClock()
    : last_(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
                .count()) {}

double RealClock::NextFrameDelta() {
    // steady_clock doesn't go backwards, so the delta is never negative. Kept in double, since a
    // float would lose the short frame time in a large count of seconds.
    double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    double dt = now - last_;
    last_ = now;
    return dt;
}

float Time::deltaTime() {
    World& w = World::Get();
    return w.inFixedStep ? kFixedDeltaTime : static_cast<float>(w.deltaTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(World::Get().unscaledDeltaTime);
}
float Time::time() {
    // Follows the fixed clock inside a fixed step, to stay in line with deltaTime().
    World& w = World::Get();
    return static_cast<float>(w.inFixedStep ? w.fixedTime : w.time);
}
float Time::unscaledTime() {
    return static_cast<float>(World::Get().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(World::Get().realtime);
}
float Time::fixedTime() {
    return static_cast<float>(World::Get().fixedTime);
}
int Time::frameCount() {
    return World::Get().frameCount;
}
float Time::timeScale() {
    return World::Get().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Negative scales become 0, and so does NaN, because it fails the comparison.
    World::Get().timeScale = scale >= 0.0f ? scale : 0.0f;
}
bool Time::inFixedTimeStep() {
    return World::Get().inFixedStep;
}

}  // namespace engine
