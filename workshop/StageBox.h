#pragma once
// The stage box of the performance, wheel and axle pages: an option is bought one stage at a
// time, at most four stages. The next stage costs the option's price plus its increment for each
// stage already bought, in money, or that divided by 200 in gold. The box shows "Level " and the
// stage to be bought next, and the two prices ("MAX" in both once every stage is bought).

#include <functional>

#include "platform/engine/UI.h"

namespace stage_box {

constexpr int kMaxStages = 4;

enum class Currency { Money, Gold };

// The money price of the next stage after `stage` bought.
int Price(int price, int increment, int stage);

// Fills the box's labels (any may be null).
void Show(engine::Text* stageLabel, engine::Text* moneyLabel, engine::Text* goldLabel, int stage,
          int price, int increment, int maxStages = kMaxStages);

// Buys the next stage: with the balance short, the not-enough dialog of the currency opens and
// nothing changes; with every stage bought nothing happens. Otherwise the price is taken and
// `grow` writes the new stage in the same frame, so the store keeps both or neither. True when
// bought.
bool Buy(Currency currency, int stage, int price, int increment, const std::function<void()>& grow,
         int maxStages = kMaxStages);

// Takes `amount` of `currency` when the balance holds it, else opens that currency's not-enough
// dialog and returns false. A balance equal to the amount is enough.
bool Charge(Currency currency, int amount);

}  // namespace stage_box
