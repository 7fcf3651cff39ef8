#pragma once
// The gearbox setting's drop-down: 0 automatic, 1 manual.

#include "core/SettingsDropdown.h"

class SettingsTransmission : public SettingsDropdown<SettingsTransmission> {
public:
    int StoredEntry();
    void StoreEntry(int entry);
};
