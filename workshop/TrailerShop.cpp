/*
 * Keeps no state: each function works on what the caller passes, the reference held by Shown
 * included. OfferFor tells what an entry costs, and Install looks up ownership in the store itself
 * and takes the price in money whichever currency pays.
 */
#include "workshop/TrailerShop.h"

#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "vehicle/VehicleBuilder.h"

namespace trailer_shop {

bool IsEmpty(const engine::Transform* entry) {
    if (!entry) return true;
    return Helper::ToLower(entry->gameObject()->name).find("empty") != std::string::npos;
}

VehicleBuilder* Shown(engine::Ref<VehicleBuilder>& held, const engine::Transform* parent) {
    VehicleBuilder* b = held.Get();
    // A vehicle about to be destroyed can still be reached through the reference, so null alone is
    // not enough to test.
    if (!b || b->gameObject()->isDestroyPending()) held = b = VehicleBuilder::FirstUnder(parent);
    return b;
}

int Stepped(int position, int count, int direction) {
    const int last = count - 1;
    if (last < 0) return 0;
    // With 3 items, +1 from 2 or from 7 gives 0, and -1 from 0 or from 7 gives 2.
    if (direction > 0) return position >= last || position < 0 ? 0 : position + 1;
    return position <= 0 || position > last ? last : position - 1;
}

Offer OfferFor(const std::vector<int>& prices, int count, int position, bool owned) {
    if (position < 0 || position >= count) return {0, false};
    if (owned) return {0, true};
    if (static_cast<size_t>(position) >= prices.size()) return {0, false};
    return {prices[static_cast<size_t>(position)], true};
}

bool Install(stage_box::Currency currency, int slot, const std::string& name, int position,
             int price, const std::function<void()>& choose) {
    if (!SaveSystem::IsOwned(slot, name, position)) {
        const int amount =
            currency == stage_box::Currency::Gold ? Helper::MoneyToGold(price) : price;
        // Charged before anything is marked, so a refused charge returns with the store's
        // ownership untouched.
        if (!stage_box::Charge(currency, amount)) return false;
        SaveSystem::OwnedVehicleSetCustomization(slot, name, position);
    }
    choose();
    return true;
}

}  // namespace trailer_shop
