/*
 * Checks how clock time becomes frames, fixed steps and scaled time, and how random numbers and
 * input behave between frames. FixedCounter counts the fixed steps while the tests advance the
 * engine with Step and read the static Time, Random and Input state.
 */
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {
class FixedCounter : public Behaviour {
public:
    int fixedSteps = 0;
    float fixedDelta = 0;
    void FixedUpdate() override {
        ++fixedSteps;
        // Taken inside the callback, because outside it deltaTime is the length of the frame.
        fixedDelta = Time::deltaTime();
    }
};
}  // namespace

class TimeTest : public testing_support::EngineTest {};

TEST_F(TimeTest, VirtualClockGivesExactFramesAndFixedSteps) {
    Engine::SetClock(std::make_unique<VirtualClock>(1.0 / 60.0));
    auto* c = GameObject::Create("C")->AddComponent<FixedCounter>();
    Engine::Steps(60);
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60.0f);
    EXPECT_NEAR(Time::time(), 1.0, 1e-5);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-5);
    // One second of frames holds exactly 50 fixed steps of 0.02 s.
    EXPECT_EQ(c->fixedSteps, 50);
    EXPECT_FLOAT_EQ(c->fixedDelta, 0.02f) << "deltaTime inside FixedUpdate is the fixed step";
}

TEST_F(TimeTest, TimeScaleSlowsScaledTimeAndPhysicsButNotRealTime) {
    auto* c = GameObject::Create("C")->AddComponent<FixedCounter>();
    Engine::Step();
    Time::SetTimeScale(0.001f);
    // Adds 600 × 1/60 × 0.001 = 0.01 s. With the 0.0167 s waiting from the first frame that makes
    // 0.0267 s: one step of 0.02 s, with 0.0067 s left over.
    Engine::Steps(600);  // ten seconds of frames
    // 1/60 s left over from the first frame plus 0.01 s scaled: one step in ten seconds.
    EXPECT_EQ(c->fixedSteps, 1) << "physics nearly stops";
    EXPECT_NEAR(Time::time(), 1.0 / 60 + 0.01, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), 601.0 / 60, 1e-3);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 601.0 / 60, 1e-3);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0 / 60, 1e-6);
    Time::SetTimeScale(1.0f);
    Engine::Steps(50);
    // Scaled time is now 1/60 + 0.01 + 50/60 = 0.86 s, and 0.86 / 0.02 = 43.
    EXPECT_EQ(c->fixedSteps, 43);
}

TEST_F(TimeTest, RealClockMeasuresElapsedTime) {
    Engine::SetClock(std::make_unique<RealClock>());
    Engine::Step();
    float before = Time::realtimeSinceStartup();
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    while (std::chrono::steady_clock::now() < until) {
    }
    Engine::Step();
    // One millisecond below the wait leaves room for rounding in the float seconds.
    EXPECT_GE(Time::realtimeSinceStartup() - before, 0.019f);
}

TEST(RandomTest, RangesAndSeeds) {
    Random::InitState(42);
    std::vector<int> first;
    for (int i = 0; i < 20; ++i) first.push_back(Random::Range(99, 99999));
    // The same seed must replay the same sequence.
    Random::InitState(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(99, 99999), first[static_cast<size_t>(i)]);
    for (int v : first) {
        EXPECT_GE(v, 99);
        EXPECT_LT(v, 99999);
    }
    EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives min";
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 100; ++i) EXPECT_LT(Random::Range(0, 2), 2) << "max is exclusive";
    for (int i = 0; i < 100; ++i) {
        float f = Random::Range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
}

TEST(InputTest, KeyDownLastsOneFrameEvenWhenReleasedBeforeIt) {
    // There is no fixture here, so the test clears earlier input itself.
    Engine::Reset();
    Input::PressKey(KeyCode::Escape);
    Input::ReleaseKey(KeyCode::Escape);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Engine::Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    Engine::Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    Input::SetTouches({Touch{0, {10, 20}, {}, TouchPhase::Began}});
    EXPECT_EQ(Input::touchCount(), 1);
    Engine::Step();
    // No new touches were supplied, so the Step turned Began into Stationary.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::SetAcceleration({0.5f, 0, -1});
    EXPECT_FLOAT_EQ(Input::acceleration().x, 0.5f);
}
