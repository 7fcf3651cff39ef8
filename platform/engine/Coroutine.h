#pragma once
// Coroutines owned by a behaviour. A routine runs at once up to its first wait, then resumes
// once a frame (after Update) when its wait is over. It stops when it finishes or when its owner
// is disabled or destroyed.
//
//   Coroutine Fade() {
//       co_await WaitForSeconds{1.5f};
//       co_await NextFrame{};
//       co_await WaitUntil{[&] { return request->isDone(); }};
//       co_await Child();   // waits for another routine to finish
//       co_await request;   // anything with isDone() behind a pointer: a web request
//   }

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

struct NextFrame {};
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

class Coroutine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        promise_type* promise;
        std::function<bool()> ready;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle) noexcept { promise->ready = std::move(ready); }
        void await_resume() const noexcept {}
    };

    struct ChildAwaiter {
        promise_type* promise;
        std::unique_ptr<Coroutine> child;
        bool await_ready();
        void await_suspend(Handle) noexcept { promise->child = std::move(child); }
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::function<bool()> ready;       // the current wait; empty: ready
        std::unique_ptr<Coroutine> child;  // a routine being waited for
        std::exception_ptr error;

        Coroutine get_return_object() { return Coroutine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(WaitUntil w);
        WaitAwaiter await_transform(WaitWhile w);
        ChildAwaiter await_transform(Coroutine&& child);
        // Keeps the operation alive while waiting for it.
        template <class P>
        requires requires(const P& p) { static_cast<bool>(p->isDone()); }
        WaitAwaiter await_transform(P operation) {
            return {this, [operation = std::move(operation)] { return operation->isDone(); }};
        }
    };

    Coroutine() = default;
    Coroutine(Coroutine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Coroutine& operator=(Coroutine&& other) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine();

    bool done() const { return !handle_ || handle_.done(); }
    // Resumes when the current wait is over; returns true once the routine has finished.
    // An exception thrown inside the routine is logged and ends it.
    bool Step();

private:
    explicit Coroutine(Handle h) : handle_(h) {}
    Handle handle_;
};

}  // namespace engine
