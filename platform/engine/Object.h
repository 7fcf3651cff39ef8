#pragma once
// Objects and generation-checked handles. Every engine object (game objects, components, assets)
// takes a slot in one handle table; a Ref<T> names the slot and its generation, so a handle to a
// destroyed object reads as null at once, even while the memory is still standing until the end
// of the frame.

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Unique for the life of the process; never reused.
    uint64_t GetInstanceID() const { return instanceId_; }
    // False once the object was destroyed (its handles read null from then on).
    bool IsAlive() const { return alive_; }

    uint32_t HandleSlot() const { return slot_; }
    uint32_t HandleGeneration() const { return generation_; }

private:
    friend class World;
    // Makes every handle to this object read null; the memory stays until the owner deletes it.
    void KillHandles();

    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    uint64_t instanceId_ = 0;
    bool alive_ = true;
};

// A named resource carried as data (material, texture, sprite, clip...). Its name is its
// resource path.
class Asset : public Object {
public:
    std::string name;
};

namespace detail {
struct HandleSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
    bool alive = false;
};
// The handle table's slots, made with the first object and never freed (see Object.cpp). In the
// header: handles are read many times a frame.
inline std::vector<HandleSlot>* handleSlots = nullptr;

// Returns the object in `slot` when its generation matches and it is alive, otherwise null.
inline Object* ResolveHandle(uint32_t slot, uint32_t generation) {
    const std::vector<HandleSlot>* slots = handleSlots;
    if (!slots || slot >= slots->size()) return nullptr;
    const HandleSlot& s = (*slots)[slot];
    return s.alive && s.generation == generation ? s.object : nullptr;
}
}  // namespace detail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit on purpose, handles are made from pointers everywhere
        if (object) {
            slot_ = object->HandleSlot();
            generation_ = object->HandleGeneration();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(detail::ResolveHandle(slot_, generation_));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    // Two handles are equal when they were made from the same object, alive or not (so a handle
    // made from `this` inside OnDisable still matches one made earlier). Compare with nullptr to
    // ask whether the object is gone.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return slot_ == other.slot_ && generation_ == other.generation_;
    }
    bool operator==(const T* other) const { return *this == Ref(const_cast<T*>(other)); }

    // True when the handle was made from an object at some point (even if it is now dead).
    bool WasSet() const { return generation_ != 0; }

private:
    template <class U>
    friend class Ref;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
