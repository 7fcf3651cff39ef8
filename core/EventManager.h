#pragma once
// The game's event bus: components that do not know each other raise and hear events by name.
//   EventManager::StartListening(events::RefreshCoins, this, &UI_Money::Refresh);
//   EventManager::StopListening(events::RefreshCoins, this, &UI_Money::Refresh);
//   EventManager::Trigger(events::RefreshCoins);
// The names are in core/Events.h.
// A handler is one method of one engine object (or a free function). Handlers built separately
// for the same object and method are equal, so a listener can unsubscribe with a fresh one.

#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

template <class... Args>
class BasicEventHandler {
public:
    // A method of an engine object. Once the object is destroyed the handler is skipped.
    template <class T, class M>
    requires std::is_base_of_v<engine::Object, T> && std::is_member_function_pointer_v<M> &&
        std::is_invocable_v<M, T*, const Args&...>
        BasicEventHandler(T* owner, M method)
        : owner_(static_cast<engine::Object*>(owner)),
          ownerId_(owner ? owner->GetInstanceID() : 0),
          target_(owner),
          type_(&typeid(M)),
          call_([](const BasicEventHandler& h, const Args&... args) {
              std::invoke(h.template Get<M>(), static_cast<T*>(h.target_), args...);
          }),
          live_(owner != nullptr),
          equal_(&SameCallee<M>) {
        Put(method);
    }

    // A free function, with no owner.
    template <class R, class... P>
    requires std::is_invocable_v<R (*)(P...), const Args&...> BasicEventHandler(
        R (*function)(P...))  // NOLINT: implicit, so a function can be passed
        : type_(&typeid(R(*)(P...))),
          call_([](const BasicEventHandler& h, const Args&... args) {
              h.template Get<R (*)(P...)>()(args...);
          }),
          live_(function != nullptr),
          equal_(&SameCallee<R (*)(P...)>) {
        Put(function);
    }

    bool operator==(const BasicEventHandler& other) const {
        return ownerId_ == other.ownerId_ && *type_ == *other.type_ &&
               equal_(callee_, other.callee_);
    }

    // False for a handler that can never run (a null owner or function).
    bool IsSet() const { return live_; }

    // Calls the handler unless its owner was destroyed.
    void Invoke(const Args&... args) const {
        if (!live_ || (ownerId_ != 0 && !owner_)) return;
        call_(*this, args...);
    }

private:
    // Member pointers of any class fit in two words on the platforms we build for.
    static constexpr size_t kCalleeSize = 2 * sizeof(void*);

    template <class F>
    void Put(F f) {
        static_assert(sizeof(F) <= kCalleeSize && std::is_trivially_copyable_v<F>);
        std::memcpy(callee_, &f, sizeof f);
    }
    template <class F>
    F Get() const {
        F f;
        std::memcpy(&f, callee_, sizeof f);
        return f;
    }
    template <class F>
    static bool SameCallee(const unsigned char* a, const unsigned char* b) {
        F fa, fb;
        std::memcpy(&fa, a, sizeof fa);
        std::memcpy(&fb, b, sizeof fb);
        return fa == fb;
    }

    engine::Ref<engine::Object> owner_;
    uint64_t ownerId_ = 0;    // instance ids are never reused, so identity outlives the owner
    void* target_ = nullptr;  // the owner as its own type; used only while owner_ is alive
    const std::type_info* type_;
    void (*call_)(const BasicEventHandler&, const Args&...);
    bool live_;
    bool (*equal_)(const unsigned char*, const unsigned char*);
    alignas(void*) unsigned char callee_[kCalleeSize] = {};
};

using EventHandler = BasicEventHandler<>;

namespace event_bus {

// One table of event names to handler lists per handler signature.
template <class... Args>
class Table {
public:
    using Handler = BasicEventHandler<Args...>;

    static void StartListening(const std::string& eventName, const Handler& handler) {
        if (!handler.IsSet()) return;
        std::lock_guard lock(Get().mutex);
        Get().entries[eventName].push_back(handler);
    }

    static void StopListening(const std::string& eventName, const Handler& handler) {
        std::lock_guard lock(Get().mutex);
        auto entry = Get().entries.find(eventName);
        if (entry == Get().entries.end()) return;
        std::vector<Handler>& list = entry->second;
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (*it == handler) {
                list.erase(std::next(it).base());
                break;
            }
        }
        if (list.empty()) Get().entries.erase(entry);
    }

    // Calls the list as it stood when the event was raised; a handler that fails is logged
    // and the rest still run. Reads without the lock: all calls come from the main thread.
    static void Trigger(const std::string& eventName, const Args&... args) {
        {
            // The message is put together in a buffer kept for it.
            thread_local std::string message;
            message.assign("Call ").append(eventName).append(" event.");
            engine::Debug::Log(message);
        }
        auto entry = Get().entries.find(eventName);
        if (entry == Get().entries.end() || entry->second.empty()) return;
        const std::vector<Handler> handlers = entry->second;
        for (const Handler& handler : handlers) {
            try {
                handler.Invoke(args...);
            } catch (const std::exception& e) {
                engine::Debug::LogError("A handler of the " + eventName +
                                        " event failed: " + e.what());
            } catch (...) {
                engine::Debug::LogError("A handler of the " + eventName + " event failed");
            }
        }
    }

private:
    struct State {
        std::mutex mutex;
        std::unordered_map<std::string, std::vector<Handler>> entries;
    };
    // The first use of a table registers its clearing with the engine's reset, so every reset
    // starts the bus empty, whatever signatures a program uses.
    static State& Get() {
        static State& state = *[] {
            static State s;
            engine::Engine::AddResetHook([] {
                std::lock_guard lock(s.mutex);
                s.entries.clear();
            });
            return &s;
        }();
        return state;
    }
};

}  // namespace event_bus

// Events without data; all events of the game go through this bus.
class EventManager {
public:
    using Handler = EventHandler;

    static void StartListening(const std::string& eventName, const Handler& handler);
    static void StopListening(const std::string& eventName, const Handler& handler);
    static void Trigger(const std::string& eventName);

    template <class T, class M>
    static void StartListening(const std::string& eventName, T* owner, M method) {
        StartListening(eventName, Handler(owner, method));
    }
    template <class T, class M>
    static void StopListening(const std::string& eventName, T* owner, M method) {
        StopListening(eventName, Handler(owner, method));
    }
};

// Events carrying one value of type T, on a table of their own for each T.
template <class T>
class EventManagerOf {
public:
    using Handler = BasicEventHandler<T>;

    static void StartListening(const std::string& eventName, const Handler& handler) {
        event_bus::Table<T>::StartListening(eventName, handler);
    }
    static void StopListening(const std::string& eventName, const Handler& handler) {
        event_bus::Table<T>::StopListening(eventName, handler);
    }
    static void Trigger(const std::string& eventName, const T& arg) {
        event_bus::Table<T>::Trigger(eventName, arg);
    }

    template <class O, class M>
    static void StartListening(const std::string& eventName, O* owner, M method) {
        StartListening(eventName, Handler(owner, method));
    }
    template <class O, class M>
    static void StopListening(const std::string& eventName, O* owner, M method) {
        StopListening(eventName, Handler(owner, method));
    }
};
