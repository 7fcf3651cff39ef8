#pragma once
// The money price of a buyable item (body-mod part, rim, tire, trailer, cargo); its gold price
// is Helper::MoneyToGold of it.

#include "platform/engine/GameObject.h"

class Price : public engine::Component {
public:
    int price = 0;
};
