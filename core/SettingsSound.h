#pragma once
// The sound setting's drop-down: 0 off, 1 on. Sound is the global volume, music included.

#include "core/SettingsDropdown.h"

class SettingsSound : public SettingsDropdown<SettingsSound> {
public:
    // Also sets the global volume: any stored value but 1 shows off and mutes.
    int StoredEntry();
    void StoreEntry(int entry);
};
