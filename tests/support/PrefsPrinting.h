#pragma once
// Readable failure output for store entries in tests.

#include <ostream>

#include "platform/engine/Prefs.h"

namespace engine {
inline void PrintTo(const PreferencesStore::Entry& e, std::ostream* os) {
    *os << "{" << e.key << ", " << e.kind << ", " << e.value << "}";
}
}  // namespace engine
