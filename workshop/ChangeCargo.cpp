/*
 * Lets the player browse the loads of one trailer and buy or choose the one shown. Enabling reads
 * the stored trailer and cargo of the selected slot, and the first frame then draws them, by
 * Update or by an outside call to FirstFrame, whichever comes first. Stepping or refreshing passes
 * through RefreshCargo, which looks the trailer's builder up again, shows the load and ends in
 * ShowPrice. Install relies on the price and the sale flag left there, so a change of trailer or
 * load needs a RefreshCargo before a purchase.
 */
#include "workshop/ChangeCargo.h"

#include "core/CustomizationNames.h"
#include "core/Data.h"
#include "core/SaveSystem.h"
#include "garage/Swivelview.h"
#include "platform/engine/Reflection.h"
#include "vehicle/TrailerBuilder.h"
#include "vehicle/VehicleBuilder.h"
#include "workshop/TrailerShop.h"

ENGINE_REFLECT(ChangeCargo, engine::Behaviour) {
    t.Field("VehicleBuilder", &ChangeCargo::VehicleBuilder).AtRunTime();
    t.Field("TrailerBuilder", &ChangeCargo::TrailerBuilder).AtRunTime();
    t.Field("Swivelview", &ChangeCargo::Swivelview);
    t.Field("vehicleParent", &ChangeCargo::vehicleParent);
    t.Field("cargoTitle", &ChangeCargo::cargoTitle).AtRunTime();
    t.Field("started", &ChangeCargo::started).AtRunTime();
    t.Field("active", &ChangeCargo::active).AtRunTime();
    t.Field("price", &ChangeCargo::price).AtRunTime();
    t.Field("forSale", &ChangeCargo::forSale).AtRunTime();
    t.Field("trailer", &ChangeCargo::trailer).AtRunTime();
    t.Method("ClickNext", &ChangeCargo::ClickNext);
    t.Method("ClickPrevious", &ChangeCargo::ClickPrevious);
    t.Method("ClickInstallMoney", &ChangeCargo::ClickInstallMoney);
    t.Method("ClickInstallGold", &ChangeCargo::ClickInstallGold);
}

namespace {

// Loads are owned per trailer: the trailer's position is appended to the cargo key, so load 1 of
// trailer 2 and load 1 of trailer 3 are separate purchases.
std::string CargoName(int trailer) {
    return customization::Cargo + std::to_string(trailer);
}

}  // namespace

void ChangeCargo::OnEnable() {
    started = false;
    const int slot = Data::current.selectedVehicle;
    trailer = SaveSystem::GetCurrentTrailer(slot);
    active = SaveSystem::GetCurrentCargo(slot, trailer);
    VehicleBuilder = ::VehicleBuilder::FirstUnder(vehicleParent.Get());
}

void ChangeCargo::Update() {
    FirstFrame();
}

// The flag is set before the refresh and cleared in OnEnable, so the refresh happens once per
// enabling.
void ChangeCargo::FirstFrame() {
    if (started) return;
    started = true;
    RefreshCargo();
}

::VehicleBuilder* ChangeCargo::Builder() {
    return trailer_shop::Shown(VehicleBuilder, vehicleParent.Get());
}

::TrailerBuilder* ChangeCargo::TrailerAt(int position) {
    ::VehicleBuilder* b = Builder();
    if (!b || position < 0 || position >= static_cast<int>(b->trailers.size())) return nullptr;
    engine::Transform* entry = b->trailers[static_cast<size_t>(position)].Get();
    if (trailer_shop::IsEmpty(entry)) return nullptr;
    return entry->gameObject()->GetComponent<::TrailerBuilder>();
}

int ChangeCargo::Count() const {
    const ::TrailerBuilder* t = TrailerBuilder.Get();
    return t ? static_cast<int>(t->cargo.size()) : 0;
}

void ChangeCargo::SetTrailer(int trailerPosition) {
    // The position is kept even when the entry has no builder, so ShowPrice and Install work under
    // the new entry's key. The browsed load is then left as it was.
    trailer = trailerPosition;
    ::TrailerBuilder* t = TrailerAt(trailerPosition);
    if (!t) return;
    TrailerBuilder = t;
    active = SaveSystem::GetCurrentCargo(Data::current.selectedVehicle, trailerPosition);
}

void ChangeCargo::RefreshCargo() {
    TrailerBuilder = TrailerAt(trailer);
    if (::TrailerBuilder* t = TrailerBuilder.Get()) {
        // The range is tested before the list is indexed. With three loads, position 3 or -1 reads
        // as no cargo, while position 2 with a filled entry is titled "CARGO 2".
        const bool none = active < 0 || active >= Count() ||
                          trailer_shop::IsEmpty(t->cargo[static_cast<size_t>(active)].Get());
        cargoTitle = none ? "NO CARGO" : "CARGO " + std::to_string(active);
        if (Swivelview) Swivelview->target = t->transform();
        t->RefreshCargo(active);
    }
    ShowPrice();
}

void ChangeCargo::ShowPrice() {
    const bool owned =
        SaveSystem::IsOwned(Data::current.selectedVehicle, CargoName(trailer), active);
    if (const ::TrailerBuilder* t = TrailerBuilder.Get()) {
        const trailer_shop::Offer offer =
            trailer_shop::OfferFor(t->cargoPrice, Count(), active, owned);
        price = offer.price;
        forSale = offer.forSale;
        return;
    }
    // Without a trailer there is nothing to pay: the choice is stored for its entry, free.
    price = 0;
    forSale = true;
}

void ChangeCargo::ClickNext() {
    active = trailer_shop::Stepped(active, Count(), 1);
    RefreshCargo();
}

void ChangeCargo::ClickPrevious() {
    active = trailer_shop::Stepped(active, Count(), -1);
    RefreshCargo();
}

bool ChangeCargo::Install(bool gold) {
    if (!forSale) return false;
    const int slot = Data::current.selectedVehicle;
    // Copied first, so the purchase and the stored choice use the same trailer and load. The
    // callback refers to these locals and must therefore run before this method returns.
    const int on = trailer, chosen = active;
    const bool done = trailer_shop::Install(
        gold ? stage_box::Currency::Gold : stage_box::Currency::Money, slot, CargoName(on), chosen,
        price, [&] { SaveSystem::SetCargo(slot, on, chosen); });
    // Ownership may just have changed, so the offer is worked out again.
    if (done) ShowPrice();
    return done;
}

void ChangeCargo::ClickInstallMoney() {
    Install(false);
}

void ChangeCargo::ClickInstallGold() {
    Install(true);
}
