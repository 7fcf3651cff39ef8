/*
 * Draws one saved balance, picked by type, into a text component. The label listens for the
 * refresh event between enable and disable, and also redraws itself when it is enabled and when it
 * starts.
 */
#include "garage/UI_Money.h"

#include <string>

#include "core/EventManager.h"
#include "core/Events.h"
#include "core/SaveSystem.h"
#include "platform/engine/Reflection.h"

ENGINE_ENUM_NAMES(MoneyType, "Money", "Gold", "XP");

ENGINE_REFLECT(UI_Money, engine::Behaviour) {
    // "type" names the component in scene data, so the field is authored as "moneyType".
    t.Field("moneyType", &UI_Money::type);
    t.Field("coinsValue", &UI_Money::coinsValue);
    t.Method("RefreshCoins", &UI_Money::RefreshCoins);
}

void UI_Money::OnEnable() {
    EventManager::StartListening(events::RefreshCoins, this, &UI_Money::RefreshCoins);
    // Catches up on changes made while the label was disabled and not listening.
    RefreshCoins();
}

void UI_Money::OnDisable() {
    EventManager::StopListening(events::RefreshCoins, this, &UI_Money::RefreshCoins);
}

void UI_Money::Start() {
    coinsValue = GetComponent<engine::Text>();
    // An earlier OnEnable may have found coinsValue still null and drawn nothing, so the first
    // text is written here.
    RefreshCoins();
}

void UI_Money::RefreshCoins() {
    if (!coinsValue) return;
    switch (type) {
        case MoneyType::Money:
            coinsValue->text = std::to_string(SaveSystem::GetCurrentMoney());
            break;
        case MoneyType::Gold:
            coinsValue->text = std::to_string(SaveSystem::GetCurrentGold());
            break;
        case MoneyType::XP:
            coinsValue->text = std::to_string(SaveSystem::GetCurrentXP());
            break;
    }
}
