#pragma once
// Frame time. The clock is injected: a virtual clock gives every frame the same delta (tests and
// scripts, exact and fast), the real clock measures it.

#include <memory>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the previous frame.
    virtual double NextFrameDelta() = 0;
};

class VirtualClock : public Clock {
public:
    explicit VirtualClock(double frameDelta = 1.0 / 60.0) : frameDelta_(frameDelta) {}
    double NextFrameDelta() override { return frameDelta_; }
    double frameDelta() const { return frameDelta_; }

private:
    double frameDelta_;
};

class RealClock : public Clock {
public:
    RealClock();
    double NextFrameDelta() override;

private:
    double last_;
};

class Time {
public:
    static constexpr float kFixedDeltaTime = 0.02f;

    // Inside FixedUpdate this is the fixed step.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    static float fixedTime();
    static int frameCount();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float maximumDeltaTime() { return 1.0f / 3.0f; }
    static bool inFixedTimeStep();
};

}  // namespace engine
