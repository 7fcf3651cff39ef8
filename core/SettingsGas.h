#pragma once
// The accelerator setting's drop-down: 0 pedal, 1 slider.

#include "core/SettingsDropdown.h"

class SettingsGas : public SettingsDropdown<SettingsGas> {
public:
    int StoredEntry();
    void StoreEntry(int entry);
};
