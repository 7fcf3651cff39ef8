#pragma once
// The player-name field of the settings page. An emptied field shows a generated name, which is
// stored only when the player ends an edit with it.

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

class SettingsUsername : public engine::Behaviour {
public:
    engine::Ref<engine::InputField> field;

    void Start() override;
    void OnDestroy() override;
    void RefreshUsername();
    void UpdateUsername(engine::InputField* input);

private:
    int endEditListener_ = 0;
};
