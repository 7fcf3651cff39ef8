#pragma once
// Events with listeners bound in data (which survive RemoveAllListeners) and listeners added at
// run time (which it removes). Data binds a listener as
//   {"target": "Canvas/Menu", "component": "MainMenu", "method": "ClickPlay", "arg": 2}
// "component" is optional (the object itself, then its components, are searched for the
// method); "arg" is optional (without it, a one-argument event passes its own value).

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/TypeRegistry.h"

namespace engine {

struct PersistentCall {
    Ref<Object> target;
    std::string method;
    MethodArg arg;  // monostate: pass the event's own value, if any
};

namespace detail {
void InvokePersistent(const PersistentCall& call, const MethodArg& eventArg);

template <class... Args>
MethodArg ToMethodArg(const Args&... args) {
    if constexpr (sizeof...(Args) == 1) {
        using A = std::decay_t<std::tuple_element_t<0, std::tuple<Args...>>>;
        if constexpr (std::is_same_v<A, bool>)
            return (args, ...);
        else if constexpr (std::is_integral_v<A>)
            return static_cast<int>((args, ...));
        else if constexpr (std::is_floating_point_v<A>)
            return static_cast<float>((args, ...));
        else if constexpr (std::is_convertible_v<A, std::string>)
            return std::string((args, ...));
        else if constexpr (std::is_same_v<A, Color>)
            return (args, ...);
        else
            return {};
    } else {
        return {};
    }
}
}  // namespace detail

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        runtime_.emplace_back(++nextId_, std::move(listener));
        return nextId_;
    }
    void RemoveListener(int id) {
        std::erase_if(runtime_, [id](const auto& entry) { return entry.first == id; });
    }
    // Removes the listeners added at run time; those bound in data stay.
    void RemoveAllListeners() { runtime_.clear(); }
    int GetPersistentEventCount() const { return static_cast<int>(persistent.size()); }
    int GetRuntimeListenerCount() const { return static_cast<int>(runtime_.size()); }

    void Invoke(Args... args) {
        MethodArg eventArg = detail::ToMethodArg(args...);
        if (!persistent.empty()) {
            auto calls = persistent;
            for (const auto& call : calls) detail::InvokePersistent(call, eventArg);
        }
        // The listeners as they were when the call began; a lone one is copied by itself,
        // which needs no list.
        if (runtime_.size() == 1) {
            Listener only = runtime_.front().second;
            only(args...);
            return;
        }
        auto listeners = runtime_;
        for (auto& entry : listeners) entry.second(args...);
    }

    std::vector<PersistentCall> persistent;

private:
    std::vector<std::pair<int, Listener>> runtime_;
    int nextId_ = 0;
};

}  // namespace engine
