#pragma once
// A balance label: money, gold or XP in plain decimal, redrawn on "RefreshCoins" while enabled
// and when enabled again.

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

enum class MoneyType { Money, Gold, XP };

class UI_Money : public engine::Behaviour {
public:
    MoneyType type = MoneyType::Money;
    // The text on its own object, taken when it starts.
    engine::Ref<engine::Text> coinsValue;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void RefreshCoins();
};
