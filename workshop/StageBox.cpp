/*
 * Prices, shows and sells the stages of an option. Buy has Charge take the price in the chosen
 * currency and runs `grow` only once that has succeeded. Show works from the same Price, so the
 * label and the charge start from one amount.
 */
#include "workshop/StageBox.h"

#include <string>

#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "garage/ShowGoldScene.h"
#include "platform/engine/Log.h"

namespace stage_box {

int Price(int price, int increment, int stage) {
    // For example, price 1000 and increment 500 with 2 stages bought give 2000.
    return price + stage * increment;
}

void Show(engine::Text* stageLabel, engine::Text* moneyLabel, engine::Text* goldLabel, int stage,
          int price, int increment, int maxStages) {
    if (stageLabel) stageLabel->text = "Level " + std::to_string(stage + 1);
    const bool top = stage >= maxStages;
    const int p = Price(price, increment, stage);
    if (moneyLabel) moneyLabel->text = top ? "MAX" : "$" + std::to_string(p);
    if (goldLabel) goldLabel->text = top ? "MAX" : std::to_string(Helper::MoneyToGold(p));
}

bool Charge(Currency currency, int amount) {
    const bool gold = currency == Currency::Gold;
    const int balance = gold ? SaveSystem::GetCurrentGold() : SaveSystem::GetCurrentMoney();
    if (balance < amount) {
        if (ShowGoldScene* shop = ShowGoldScene::instance.Get())
            gold ? shop->NotEnoughGold() : shop->NotEnoughMoney();
        else
            engine::Debug::LogWarning("stage box: the balance is short and no shop says so");
        return false;
    }
    // Reached only with enough balance, so the subtraction cannot take it below zero for a
    // positive amount.
    gold ? SaveSystem::AddGold(-amount, false) : SaveSystem::AddMoney(-amount, false);
    return true;
}

bool Buy(Currency currency, int stage, int price, int increment, const std::function<void()>& grow,
         int maxStages) {
    // Comes before the charge, so a fully bought option costs nothing more.
    if (stage >= maxStages) return false;
    const int p = Price(price, increment, stage);
    if (!Charge(currency, currency == Currency::Gold ? Helper::MoneyToGold(p) : p)) return false;
    // An empty `grow` is allowed; the purchase still counts as made.
    if (grow) grow();
    return true;
}

}  // namespace stage_box
