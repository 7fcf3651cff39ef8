/*
 * Drives coroutines by polling. Each co_await is turned into either a predicate or an owned child
 * routine, which is stored in the promise while the frame is suspended. Step checks what is
 * stored, returns false while it still holds the routine back, and otherwise resumes the body up
 * to its next wait or its end.
 */
#include "platform/engine/Coroutine.h"

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace engine {

Coroutine& Coroutine::operator=(Coroutine&& other) noexcept {
    // Without this test a self-move would destroy the frame it is about to keep.
    if (this != &other) {
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (handle_) handle_.destroy();
}

using WaitAwaiter = Coroutine::WaitAwaiter;

WaitAwaiter Coroutine::promise_type::await_transform(NextFrame) {
    int frame = Time::frameCount();
    return {this, [frame] { return Time::frameCount() > frame; }};
}

// The deadline is fixed when the wait begins. The 1e-6 tolerance keeps rounding in the summed time
// from costing an extra frame.
WaitAwaiter Coroutine::promise_type::await_transform(WaitForSeconds w) {
    double until = static_cast<double>(Time::time()) + w.seconds;
    return {this, [until] { return static_cast<double>(Time::time()) + 1e-6 >= until; }};
}

WaitAwaiter Coroutine::promise_type::await_transform(WaitForSecondsRealtime w) {
    double until = static_cast<double>(Time::realtimeSinceStartup()) + w.seconds;
    return {this,
            [until] { return static_cast<double>(Time::realtimeSinceStartup()) + 1e-6 >= until; }};
}

WaitAwaiter Coroutine::promise_type::await_transform(WaitUntil w) {
    return {this, std::move(w.condition)};
}

WaitAwaiter Coroutine::promise_type::await_transform(WaitWhile w) {
    auto condition = std::move(w.condition);
    return {this, [condition] { return !condition(); }};
}

Coroutine::ChildAwaiter Coroutine::promise_type::await_transform(Coroutine&& child) {
    return {this, std::make_unique<Coroutine>(std::move(child))};
}

bool Coroutine::ChildAwaiter::await_ready() {
    // The child runs at once up to its first wait, like any routine that is started.
    return child->Step();
}

bool Coroutine::Step() {
    if (!handle_ || handle_.done()) return true;
    promise_type& p = handle_.promise();
    if (p.child) {
        if (!p.child->Step()) return false;
        p.child.reset();
    } else if (p.ready) {
        if (!p.ready()) return false;
    }
    // Cleared before resuming, because the body may store its next wait during resume.
    p.ready = nullptr;
    handle_.resume();
    // The error stops here: a parent waiting on this routine sees it as finished and carries on.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            Debug::LogError(std::string("coroutine failed: ") + e.what());
        } catch (...) {
            Debug::LogError("coroutine failed");
        }
        p.error = nullptr;
        return true;
    }
    return handle_.done();
}

}  // namespace engine
