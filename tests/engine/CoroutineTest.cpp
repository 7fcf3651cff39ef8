/*
 * Steps the engine frame by frame and checks when coroutines and invoked methods run. The routines
 * append text, often with the current frame number, to a log on their behaviour, and the tests
 * compare that log after an exact number of steps. Most cases take their behaviour from
 * MakeRunner, which has already spent frame 1, so expected numbers count from there. Routines are
 * tied to their owner: disabling or destroying it ends them.
 */
#include "platform/engine/Reflection.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;
using Strings = std::vector<std::string>;

namespace {
class Runner : public Behaviour {
public:
    std::vector<std::string> log;
    bool gate = false;

    Coroutine Steps() {
        log.push_back("begin@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        log.push_back("next@" + std::to_string(Time::frameCount()));
        co_await WaitForSeconds{0.5f};
        log.push_back("scaled@" + std::to_string(Time::frameCount()));
        // The lambda reads gate anew at every check, so a test can open it between steps.
        co_await WaitUntil{[this] { return gate; }};
        log.push_back("gate@" + std::to_string(Time::frameCount()));
        // Child begins in the same frame as this wait, and this routine goes on in the frame the
        // child ends. With the gate seen in frame 38, that gives child@38, then child-done@39 and
        // end@39.
        co_await Child();
        log.push_back("end@" + std::to_string(Time::frameCount()));
    }
    Coroutine Child() {
        log.push_back("child@" + std::to_string(Time::frameCount()));
        co_await NextFrame{};
        log.push_back("child-done@" + std::to_string(Time::frameCount()));
    }
    Coroutine RealWait() {
        co_await WaitForSecondsRealtime{1.5f};
        log.push_back("real@" + std::to_string(Time::frameCount()));
    }
    Coroutine Forever() {
        for (;;) {
            co_await NextFrame{};
            log.push_back("tick");
        }
    }
    Coroutine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
    struct Operation {
        bool done = false;
        bool isDone() const { return done; }
    };
    // The shared pointer is taken by value so that the coroutine keeps its own copy and the
    // operation stays alive across the suspension.
    Coroutine AwaitOperation(std::shared_ptr<Operation> op) {
        co_await op;
        log.push_back("done@" + std::to_string(Time::frameCount()));
    }
    Coroutine StopsItsOwner() {
        co_await NextFrame{};
        log.push_back("stopping");
        SetEnabled(false);  // frees this routine once it suspends, not while it runs
        StartCoroutine(Child());
        // Suspending here lets the disabled owner free the routine, so the line below is not
        // reached.
        co_await NextFrame{};
        log.push_back("resumed after stop");
    }
    void Ping() { log.push_back("ping@" + std::to_string(Time::frameCount())); }
};
}  // namespace

ENGINE_REFLECT(Runner, Behaviour) {
    t.Method("Ping", &Runner::Ping);
}

class CoroutineTest : public testing_support::EngineTest {
protected:
    Runner* MakeRunner() {
        auto* r = GameObject::Create("R")->AddComponent<Runner>();
        Engine::Step();  // frame 1
        return r;
    }
};

TEST_F(CoroutineTest, WaitsResumeAfterUpdateWhenTheirConditionHolds) {
    Runner* r = MakeRunner();
    r->StartCoroutine(r->Steps());
    EXPECT_EQ(r->log, Strings{"begin@1"}) << "runs at once up to its first wait";
    Engine::Step();
    EXPECT_EQ(r->log.back(), "next@2");
    // The half second counts from frame 2, so it is due in frame 32; 29 steps stop at frame 31,
    // one short.
    Engine::Steps(29);
    EXPECT_EQ(r->log.back(), "next@2");
    Engine::Step();  // 30 frames of 1/60 s: half a second
    EXPECT_EQ(r->log.back(), "scaled@32");
    Engine::Steps(5);
    r->gate = true;
    Engine::Step();
    EXPECT_EQ(r->log, (Strings{"begin@1", "next@2", "scaled@32", "gate@38", "child@38"}));
    Engine::Step();
    EXPECT_EQ(r->log, (Strings{"begin@1", "next@2", "scaled@32", "gate@38", "child@38",
                               "child-done@39", "end@39"}));
}

// Starts a routine from Start and another from its first Update; each logs how many frames
// its NextFrame took.
class StartsFromHooks : public Behaviour {
public:
    std::vector<std::string> log;
    bool updated = false;
    void Start() override { StartCoroutine(OneFrame("start")); }
    void Update() override {
        if (updated) return;
        updated = true;
        StartCoroutine(OneFrame("update"));
    }
    // The string is taken by value because it is read after the wait, when a temporary made from
    // the caller's literal is gone.
    Coroutine OneFrame(std::string from) {
        const int begun = Time::frameCount();
        co_await NextFrame{};
        log.push_back(from + " +" + std::to_string(Time::frameCount() - begun));
    }
};

TEST_F(CoroutineTest, NextFrameStartedInsideAFrameResumesInTheFollowingOne) {
    auto* s = GameObject::Create("S")->AddComponent<StartsFromHooks>();
    Engine::Steps(3);
    EXPECT_EQ(s->log, (Strings{"start +1", "update +1"}));
}

TEST_F(CoroutineTest, AwaitsAnOperationUntilItIsDone) {
    Runner* r = MakeRunner();
    auto op = std::make_shared<Runner::Operation>();
    r->StartCoroutine(r->AwaitOperation(op));
    Engine::Steps(3);
    EXPECT_TRUE(r->log.empty());
    op->done = true;
    Engine::Step();
    EXPECT_EQ(r->log, Strings{"done@5"});
}

TEST_F(CoroutineTest, RealTimeWaitIgnoresTimeScale) {
    Runner* r = MakeRunner();
    Time::SetTimeScale(0.001f);
    r->StartCoroutine(r->RealWait());
    // Unscaled, 1.5 s is 90 frames, so a wait begun in frame 1 ends in frame 91. On scaled time
    // those 90 frames would amount to 0.0015 s.
    Engine::Steps(89);
    EXPECT_TRUE(r->log.empty());
    Engine::Step();
    EXPECT_EQ(r->log, Strings{"real@91"});
}

TEST_F(CoroutineTest, RoutinesStopWhenTheOwnerIsDisabledOrDestroyed) {
    Runner* r = MakeRunner();
    r->StartCoroutine(r->Forever());
    Engine::Steps(2);
    EXPECT_EQ(r->log.size(), 2u);
    // No frame runs between these two calls, so the stop has to take effect without one, and
    // enabling again does not bring the routine back.
    r->SetEnabled(false);
    r->SetEnabled(true);
    Engine::Steps(2);
    EXPECT_EQ(r->log.size(), 2u) << "disabling stopped it for good";
    r->StartCoroutine(r->Forever());
    r->gameObject()->SetActive(false);
    r->gameObject()->SetActive(true);
    Engine::Step();
    EXPECT_EQ(r->log.size(), 2u) << "deactivating the object stops it too";
    r->StartCoroutine(r->Forever());
    Destroy(r->gameObject());
    Engine::Steps(2);  // frees the routine with its owner; ASan would catch a use after free
}

TEST_F(CoroutineTest, ARoutineThatDisablesItsOwnerEndsAtItsNextWait) {
    Runner* r = MakeRunner();
    r->StartCoroutine(r->StopsItsOwner());
    r->StartCoroutine(r->Forever());
    // Forever was started second and is due in frame 2 as well, yet adds no tick because its owner
    // is already disabled by then.
    Engine::Steps(3);
    EXPECT_EQ(r->log, Strings{"stopping"}) << "the child was refused and nothing resumed";
}

TEST_F(CoroutineTest, AnExceptionEndsOnlyThatRoutine) {
    Runner* r = MakeRunner();
    testing_support::LogCapture log;
    r->StartCoroutine(r->Throws());
    r->StartCoroutine(r->Forever());
    // Throws fails in frame 2 and does not run again, which leaves one error, while Forever ticks
    // in frames 2 and 3.
    Engine::Steps(2);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("boom"), std::string::npos);
    EXPECT_EQ(r->log.size(), 2u);
}

TEST_F(CoroutineTest, InvokeByNameOnScaledTime) {
    Runner* r = MakeRunner();
    // 0.1 s is 6 frames, so a call asked for in frame 1 comes in frame 7.
    r->Invoke("Ping", 0.1f);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    Engine::Steps(5);
    EXPECT_TRUE(r->log.empty());
    Engine::Step();
    EXPECT_EQ(r->log, Strings{"ping@7"});
    EXPECT_FALSE(r->IsInvoking("Ping"));
    r->log.clear();
    r->InvokeRepeating("Ping", 0.0f, 0.5f);
    // 61 steps last just over a second, enough for the third call but short of the one due at 1.5
    // s.
    Engine::Steps(61);
    EXPECT_EQ(r->log.size(), 3u) << "at 0, 0.5 and 1.0 s";
    r->CancelInvoke("Ping");
    Engine::Steps(60);
    EXPECT_EQ(r->log.size(), 3u);
    r->Invoke("Ping", 1.0f);
    Time::SetTimeScale(0.001f);
    Engine::Steps(120);
    EXPECT_EQ(r->log.size(), 3u) << "scaled time barely moves";
}
