/*
 * Checks the event bus: who is called, in which order, and what is logged when an event is raised.
 * Handlers append a short text to a shared list, so a single comparison covers both the set of
 * calls and their order. The bus outlives a single test, so the fixture resets the engine and
 * clears that list before each one. Two helper listeners change the subscriptions or destroy
 * another listener from inside a trigger, to pin down what happens to a list that is being called.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

// Entries have the form "a.A": the listener's id, a dot and a letter for the method. Free
// functions add a bare word.
std::vector<std::string> calls;

// Collects log lines for as long as it lives. The sink holds a pointer to this object, so the
// destructor has to put the previous sink back before the object is gone.
class LogCapture {
public:
    LogCapture() {
        previous_ = engine::Debug::SetSink([this](engine::LogLevel level, const std::string& m) {
            lines.push_back({level, m});
        });
    }
    ~LogCapture() { engine::Debug::SetSink(previous_); }
    // Public so that tests can read it directly; lines stay in the order in which they were
    // logged.
    std::vector<std::pair<engine::LogLevel, std::string>> lines;

private:
    engine::Debug::Sink previous_;
};

// Deriving from engine::Object makes it usable as the owner of a handler, and the tests below rely
// on the bus noticing when such an owner is destroyed.
class Listener : public engine::Object {
public:
    explicit Listener(std::string id) : id_(std::move(id)) {}
    void OnA() { calls.push_back(id_ + ".A"); }
    void OnB() { calls.push_back(id_ + ".B"); }
    void OnConst() const { calls.push_back(id_ + ".C"); }
    // Records the call before throwing, so a test can tell a handler that ran and failed from one
    // that was skipped.
    void Fail() {
        calls.push_back(id_ + ".Fail");
        throw std::runtime_error("boom");
    }
    void OnNumber(int n) { calls.push_back(id_ + ".N" + std::to_string(n)); }
    void OnText(const std::string& s) { calls.push_back(id_ + ".T" + s); }

private:
    std::string id_;
};

// A handler without an owner: the bus can recognise it only by its function address.
void FreeHandler() {
    calls.push_back("free");
}
void OtherFreeHandler() {
    calls.push_back("other");
}

class EventManagerTest : public ::testing::Test {
protected:
    // The bus is process-wide; an engine reset empties it, so every test starts with none.
    void SetUp() override {
        engine::Engine::Reset();
        calls.clear();
    }
    // Resets again after the test, so handlers owned by the test's local listeners do not stay
    // behind on the bus.
    void TearDown() override { engine::Engine::Reset(); }
};

TEST_F(EventManagerTest, TriggerWithoutListenersOnlyLogs) {
    LogCapture log;
    EventManager::Trigger("NobodyListensToThis");
    // ASSERT stops the test here if nothing was logged; the next lines would otherwise index an
    // empty vector.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, engine::LogLevel::Info);
    EXPECT_EQ(log.lines[0].second, "Call NobodyListensToThis event.");
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventManagerTest, LogsTheLineAlsoWithListeners) {
    Listener a("a");
    const std::string name = "e";
    EventManager::StartListening(name, &a, &Listener::OnA);
    // Created after the subscription, so it captures only what the trigger logs.
    LogCapture log;
    EventManager::Trigger(name);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].second, "Call " + name + " event.");
    EventManager::StopListening(name, &a, &Listener::OnA);
}

// Handlers are rebuilt for every call below, the way listeners do it in OnEnable/OnDisable.
TEST_F(EventManagerTest, SubscribeAndUnsubscribeByObjectAndMethod) {
    Listener a("a"), b("b");
    using Make = std::function<EventHandler()>;
    // Each Make is a recipe, not a handler. Calling it twice gives two separate EventHandler
    // objects, so an unsubscribe works only if handlers compare by owner and function.
    const Make aA = [&] { return EventHandler(&a, &Listener::OnA); };
    const Make aB = [&] { return EventHandler(&a, &Listener::OnB); };
    const Make bA = [&] { return EventHandler(&b, &Listener::OnA); };
    const Make bB = [&] { return EventHandler(&b, &Listener::OnB); };
    const Make aC = [&] { return EventHandler(&a, &Listener::OnConst); };
    const Make free = [] { return EventHandler(&FreeHandler); };
    const Make other = [] { return EventHandler(&OtherFreeHandler); };
    // The handlers in subscribe are added in order, those in unsubscribe are then removed, and
    // expected lists the calls that one trigger must make.
    struct Case {
        const char* what;
        std::vector<Make> subscribe, unsubscribe;
        std::vector<std::string> expected;
    };
    // In the row "the last occurrence goes", removing aA from aA, bB, aA must leave a.A, b.B. If
    // the first occurrence were removed, the result would be b.B, a.A.
    const Case cases[] = {
        {"subscription order", {aA, bB, free}, {}, {"a.A", "b.B", "free"}},
        {"fresh handler unsubscribes", {aA, bB}, {aA}, {"b.B"}},
        {"last one unsubscribed", {aA, bB}, {aA, bB}, {}},
        {"same object, other method stays", {aA, aB}, {aB}, {"a.A"}},
        {"same method, other object stays", {aA, bA}, {bA}, {"a.A"}},
        {"never subscribed changes nothing", {aA, bB}, {bA, aB, free}, {"a.A", "b.B"}},
        {"twice runs twice", {aA, aA}, {}, {"a.A", "a.A"}},
        {"one unsubscribe of two", {aA, aA}, {aA}, {"a.A"}},
        {"the last occurrence goes", {aA, bB, aA}, {aA}, {"a.A", "b.B"}},
        {"const method", {aC, aA}, {aC}, {"a.A"}},
        {"free functions by function", {free, other}, {free}, {"other"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case raises an event of its own, named "0", "1" and so on, so handlers left from an
        // earlier case cannot be called.
        const std::string name = std::to_string(n++);
        for (const Make& m : c.subscribe) EventManager::StartListening(name, m());
        for (const Make& m : c.unsubscribe) EventManager::StopListening(name, m());
        calls.clear();
        EventManager::Trigger(name);
        EXPECT_EQ(calls, c.expected);
        // Goes through the whole subscribe list, including handlers the case has already removed;
        // removing an absent one changes nothing.
        for (const Make& m : c.subscribe) EventManager::StopListening(name, m());
    }
}

TEST_F(EventManagerTest, UnsubscribeFromUnknownNameIsIgnored) {
    Listener a("a");
    const std::string name = "e";
    EventManager::StartListening(name, &a, &Listener::OnA);
    // The handler is known to the bus, but under another name; the subscription to "e" must not be
    // touched.
    EventManager::StopListening("other", &a, &Listener::OnA);
    EventManager::Trigger(name);
    EXPECT_EQ(calls, std::vector<std::string>{"a.A"});
    EventManager::StopListening(name, &a, &Listener::OnA);
}

// A listener that changes the subscriptions while it is called.
class Rewirer : public engine::Object {
public:
    std::string name;
    // Neither pointer is owned; the test keeps both listeners alive for as long as the rewirer can
    // be called.
    Listener* removes = nullptr;
    Listener* adds = nullptr;
    void Run() {
        calls.push_back("rewire");
        EventManager::StopListening(name, removes, &Listener::OnA);
        EventManager::StartListening(name, adds, &Listener::OnA);
    }
};

// The rewirer runs first and takes "later" off the list while adding "added". The trigger under
// way still calls "later" and does not call "added"; the change shows from the next trigger on.
TEST_F(EventManagerTest, TriggerCallsTheListAsItStoodWhenRaised) {
    Listener later("later"), added("added");
    Rewirer r;
    r.name = "e";
    r.removes = &later;
    r.adds = &added;
    EventManager::StartListening(r.name, &r, &Rewirer::Run);
    EventManager::StartListening(r.name, &later, &Listener::OnA);

    EventManager::Trigger(r.name);
    EXPECT_EQ(calls, (std::vector<std::string>{"rewire", "later.A"}));

    // Without this the second trigger would run the rewirer again and subscribe "added" a second
    // time.
    EventManager::StopListening(r.name, &r, &Rewirer::Run);
    calls.clear();
    EventManager::Trigger(r.name);
    EXPECT_EQ(calls, std::vector<std::string>{"added.A"});
    EventManager::StopListening(r.name, &added, &Listener::OnA);
}

// Destroys another listener from inside a trigger.
class Destroyer : public engine::Object {
public:
    // Owned here, so Run can destroy the listener while the trigger that will reach it is still
    // going on.
    std::unique_ptr<Listener> victim;
    // May run more than once: resetting an empty unique_ptr does nothing, so a second trigger only
    // records the call.
    void Run() {
        calls.push_back("destroy");
        victim.reset();
    }
};

TEST_F(EventManagerTest, DestroyedOwnerIsSkipped) {
    const std::string name = "e";
    Listener a("a"), c("c");
    auto gone = std::make_unique<Listener>("gone");
    Destroyer d;
    d.victim = std::make_unique<Listener>("victim");
    EventManager::StartListening(name, &a, &Listener::OnA);
    EventManager::StartListening(name, gone.get(), &Listener::OnA);
    EventManager::StartListening(name, &d, &Destroyer::Run);
    EventManager::StartListening(name, d.victim.get(), &Listener::OnA);
    EventManager::StartListening(name, &c, &Listener::OnA);
    gone.reset();  // destroyed before the trigger, never unsubscribed

    EventManager::Trigger(name);  // the victim is destroyed on the way, after the look-up
    EXPECT_EQ(calls, (std::vector<std::string>{"a.A", "destroy", "c.A"}));

    // By now both owners were destroyed before the trigger, and the outcome is the same. They are
    // not unsubscribed at the end, because no valid pointer to them is left.
    calls.clear();
    EventManager::Trigger(name);
    EXPECT_EQ(calls, (std::vector<std::string>{"a.A", "destroy", "c.A"}));
    EventManager::StopListening(name, &a, &Listener::OnA);
    EventManager::StopListening(name, &c, &Listener::OnA);
    EventManager::StopListening(name, &d, &Destroyer::Run);
}

TEST_F(EventManagerTest, NullOwnerOrFunctionIsNeverAdded) {
    const std::string name = "e";
    EventManager::StartListening(name, static_cast<Listener*>(nullptr), &Listener::OnA);
    // The cast gives the null the type of a plain handler function; a bare nullptr names no
    // function type.
    EventManager::StartListening(name, static_cast<void (*)()>(nullptr));
    EventManager::Trigger(name);
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventManagerTest, FailingHandlerIsLoggedAndTheRestStillRun) {
    const std::string name = "e";
    Listener a("a"), bad("bad"), c("c");
    EventManager::StartListening(name, &a, &Listener::OnA);
    EventManager::StartListening(name, &bad, &Listener::Fail);
    EventManager::StartListening(name, &c, &Listener::OnA);
    LogCapture log;
    EXPECT_NO_THROW(EventManager::Trigger(name));
    EXPECT_EQ(calls, (std::vector<std::string>{"a.A", "bad.Fail", "c.A"}));
    // The first line is the usual "Call e event."; the second is the error for the handler that
    // threw.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1].first, engine::LogLevel::Error);
    EXPECT_NE(log.lines[1].second.find(name), std::string::npos) << log.lines[1].second;
    EXPECT_NE(log.lines[1].second.find("boom"), std::string::npos) << log.lines[1].second;
    for (Listener* l : {&a, &c}) EventManager::StopListening(name, l, &Listener::OnA);
    EventManager::StopListening(name, &bad, &Listener::Fail);
}

// The fixture clears calls but not this list, so another test that uses it has to clear it first.
std::vector<int> numbers;
void CollectNumber(int n) {
    numbers.push_back(n);
}

// The same event name is used with no argument, with int and with std::string. Each trigger must
// reach only the handlers of its own argument type, so the name alone does not identify a
// subscription.
TEST_F(EventManagerTest, OneArgumentEventsHaveATableOfTheirOwnPerType) {
    const std::string name = "e";
    Listener a("a"), b("b");
    EventManager::StartListening(name, &a, &Listener::OnA);
    EventManagerOf<int>::StartListening(name, &a, &Listener::OnNumber);
    EventManagerOf<int>::StartListening(name, &CollectNumber);
    EventManagerOf<std::string>::StartListening(name, &b, &Listener::OnText);

    LogCapture log;
    EventManagerOf<int>::Trigger(name, 7);
    EXPECT_EQ(calls, std::vector<std::string>{"a.N7"});
    EXPECT_EQ(numbers, std::vector<int>{7});
    // One line for each trigger, not for each handler: two int handlers ran.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].second, "Call " + name + " event.");

    calls.clear();
    EventManagerOf<std::string>::Trigger(name, "x");
    EventManager::Trigger(name);
    EXPECT_EQ(calls, (std::vector<std::string>{"b.Tx", "a.A"}));

    EventManagerOf<int>::StopListening(name, &a, &Listener::OnNumber);
    EventManagerOf<int>::StopListening(name, &CollectNumber);
    calls.clear();
    EventManagerOf<int>::Trigger(name, 8);
    EXPECT_TRUE(calls.empty());
    // Still the single 7 from the first trigger; the 8 reached nobody.
    EXPECT_EQ(numbers, std::vector<int>{7});

    EventManager::StopListening(name, &a, &Listener::OnA);
    EventManagerOf<std::string>::StopListening(name, &b, &Listener::OnText);
}

// The reset has to empty the table without arguments and the int table alike, and to drop free
// functions too, which have no owner whose destruction could retire them.
TEST_F(EventManagerTest, AnEngineResetLeavesNoListenerOnEitherTable) {
    Listener a("a");
    EventManager::StartListening("e", &a, &Listener::OnA);
    EventManager::StartListening("e", FreeHandler);
    EventManagerOf<int>::StartListening("n", &a, &Listener::OnNumber);
    engine::Engine::Reset();
    EventManager::Trigger("e");
    EventManagerOf<int>::Trigger("n", 1);
    EXPECT_TRUE(calls.empty());
    // The bus still works after a reset.
    EventManager::StartListening("e", FreeHandler);
    EventManager::Trigger("e");
    EXPECT_EQ(calls, std::vector<std::string>{"free"});
}

}  // namespace
