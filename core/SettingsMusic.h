#pragma once
// The music setting's drop-down: 0 off, 1 on. A change raises "RefreshMusic".

#include "core/SettingsDropdown.h"

class SettingsMusic : public SettingsDropdown<SettingsMusic> {
public:
    int StoredEntry();
    void StoreEntry(int entry);
};
