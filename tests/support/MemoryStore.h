#pragma once
// A preferences store of its own for each test.

#include <memory>

#include "platform/engine/Prefs.h"

namespace test_support {

// An empty preferences store in memory, the one in use while it lives: as a member of a fixture
// it gives each test a store of its own.
class MemoryStore {
public:
    MemoryStore() : store_(engine::PreferencesStore::OpenInMemory()) {
        engine::PlayerPrefs::Use(store_.get());
    }
    ~MemoryStore() { engine::PlayerPrefs::Use(nullptr); }
    MemoryStore(const MemoryStore&) = delete;
    MemoryStore& operator=(const MemoryStore&) = delete;

private:
    std::unique_ptr<engine::PreferencesStore> store_;
};

}  // namespace test_support
