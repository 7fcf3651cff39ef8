#pragma once
// What the drop-downs of the settings page share: when it starts, the component takes the
// drop-down on its own object, registers its change handler and shows the stored value (a
// stored value that differs from the authored one runs the handler once, which stores it back).
// Self provides `int StoredEntry()` and `void StoreEntry(int entry)`.

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

template <class Self>
class SettingsDropdown : public engine::Behaviour {
public:
    engine::Ref<engine::Dropdown> dropdown;

    void Start() override {
        dropdown = GetComponent<engine::Dropdown>();
        if (!dropdown) return;
        dropdown->onValueChanged.AddListener(
            [this](int) { myDropdownValueChangedHandler(dropdown.Get()); });
        ShowStored();
    }

    void OnDestroy() override {
        if (dropdown) dropdown->onValueChanged.RemoveAllListeners();
    }

    void myDropdownValueChangedHandler(engine::Dropdown* target) {
        if (target) static_cast<Self*>(this)->StoreEntry(target->value());
    }

protected:
    void ShowStored() {
        if (dropdown) dropdown->SetValue(static_cast<Self*>(this)->StoredEntry());
    }
};
