#pragma once
// What the trailer page's two selectors share: which entries are "none", what a browsed item
// costs against what the slot owns, and buying one item.
//
// An item is for sale when it is in its list and its price list has an entry for it (or it is
// owned already, so nothing is to pay). A position outside the list, as a stored number past a
// model's trailers reads, costs 0 and cannot be bought; neither can an item the price list is
// too short for.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "workshop/StageBox.h"

class VehicleBuilder;

namespace trailer_shop {

// What the browsed item costs now.
struct Offer {
    int price = 0;  // money; 0 when owned or not for sale
    bool forSale = false;
};

// An entry that stands for no trailer or no cargo: its name holds "empty" in any letter case. A
// missing entry counts as one.
bool IsEmpty(const engine::Transform* entry);

// The builder of the vehicle `parent` shows: `held`, unless it is gone or going (the vehicle was
// made anew), when it becomes the first one under `parent` that stays.
VehicleBuilder* Shown(engine::Ref<VehicleBuilder>& held, const engine::Transform* parent);

// One step through a list of `count` (+1 or -1): past the last comes 0, before 0 the last; a
// position outside the list steps into it from the end it would come from.
int Stepped(int position, int count, int direction);

// Item `position` of a list of `count` items priced by `prices`.
Offer OfferFor(const std::vector<int>& prices, int count, int position, bool owned);

// Buys item `position` of the customisation `name` for the selected slot: an owned item is only
// chosen (`choose`), free; otherwise the price is charged in `currency` (its gold form rounded
// down), the item marked owned and chosen, all in this frame. A short balance opens the
// not-enough dialog and changes nothing. False when nothing was bought or chosen.
bool Install(stage_box::Currency currency, int slot, const std::string& name, int position,
             int price, const std::function<void()>& choose);

}  // namespace trailer_shop
