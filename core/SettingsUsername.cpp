/*
 * Ties an input field to the stored player name: Start and RefreshUsername show it, and an edit
 * that ends with text writes it back.
 */
#include "core/SettingsUsername.h"

#include <string>

#include "core/SaveSystem.h"
#include "platform/engine/Random.h"
#include "platform/engine/Reflection.h"

ENGINE_REFLECT(SettingsUsername, engine::Behaviour) {
    t.Field("field", &SettingsUsername::field).AtRunTime();  // the input field on its object
    t.Method("RefreshUsername", &SettingsUsername::RefreshUsername);
}

void SettingsUsername::Start() {
    field = GetComponent<engine::InputField>();
    if (!field) return;
    endEditListener_ =
        field->onEndEdit.AddListener([this](std::string) { UpdateUsername(field.Get()); });
    RefreshUsername();
}

void SettingsUsername::OnDestroy() {
    // Removes this component's own listener by the handle kept in Start; others on the field stay.
    if (field) field->onEndEdit.RemoveListener(endEditListener_);
}

void SettingsUsername::RefreshUsername() {
    if (field) field->SetTextWithoutNotify(SaveSystem::GetUsername());
}

void SettingsUsername::UpdateUsername(engine::InputField* input) {
    if (!input) return;
    if (!input->text().empty()) {
        SaveSystem::SetUsername(input->text());
        return;
    }
    // The store still holds the previous name here, so a RefreshUsername would replace the
    // generated one.
    input->SetTextWithoutNotify("user" + std::to_string(engine::Random::Range(999, 99999)));
}
