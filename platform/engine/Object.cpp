#include "platform/engine/Object.h"

namespace engine {

namespace {
using Slot = detail::HandleSlot;

struct HandleTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    uint64_t nextInstanceId = 1;
};

// Never destroyed: objects held by other statics (scenes, resource caches) may be freed after
// every function-local static of this file is gone, at process exit.
HandleTable& Table() {
    static HandleTable* table = [] {
        auto* t = new HandleTable;
        detail::handleSlots = &t->slots;
        return t;
    }();
    return *table;
}
}  // namespace

Object::Object() {
    HandleTable& t = Table();
    if (!t.freeSlots.empty()) {
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& s = t.slots[slot_];
    s.object = this;
    s.alive = true;
    generation_ = s.generation;
    instanceId_ = t.nextInstanceId++;
}

Object::~Object() {
    HandleTable& t = Table();
    Slot& s = t.slots[slot_];
    s.object = nullptr;
    s.alive = false;
    ++s.generation;
    if (s.generation == 0) s.generation = 1;  // 0 marks an empty handle
    t.freeSlots.push_back(slot_);
}

void Object::KillHandles() {
    alive_ = false;
    Table().slots[slot_].alive = false;
}

}  // namespace engine
