#pragma once
// The steering setting's drop-down: 0 arrows, 1 tilt, 2 steering wheel.

#include "core/SettingsDropdown.h"

class SettingsSteering : public SettingsDropdown<SettingsSteering> {
public:
    int StoredEntry();
    void StoreEntry(int entry);
};
