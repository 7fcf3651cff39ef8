/*
 * Lets the player browse the garage vehicle's trailers and buy or choose the one shown. Enabling
 * takes the stored trailer of the selected slot, and the first frame draws it once, through Update
 * or an outside call to FirstFrame. A step changes the browsed position and runs RefreshTrailer,
 * which sets title and camera target, prices the entry and has the vehicle's builder show it.
 * Install trusts the price and sale flag from the last ShowPrice, so the position must not change
 * without a refresh.
 */
#include "workshop/ChangeTrailer.h"

#include "core/CustomizationNames.h"
#include "core/Data.h"
#include "core/SaveSystem.h"
#include "garage/Swivelview.h"
#include "platform/engine/Reflection.h"
#include "vehicle/VehicleBuilder.h"
#include "workshop/TrailerShop.h"

ENGINE_REFLECT(ChangeTrailer, engine::Behaviour) {
    t.Field("VehicleBuilder", &ChangeTrailer::VehicleBuilder).AtRunTime();
    t.Field("Swivelview", &ChangeTrailer::Swivelview);
    t.Field("vehicleParent", &ChangeTrailer::vehicleParent);
    t.Field("trailerTitle", &ChangeTrailer::trailerTitle).AtRunTime();
    t.Field("started", &ChangeTrailer::started).AtRunTime();
    t.Field("active", &ChangeTrailer::active).AtRunTime();
    t.Field("price", &ChangeTrailer::price).AtRunTime();
    t.Field("forSale", &ChangeTrailer::forSale).AtRunTime();
    t.Method("ClickNext", &ChangeTrailer::ClickNext);
    t.Method("ClickPrevious", &ChangeTrailer::ClickPrevious);
    t.Method("ClickInstallMoney", &ChangeTrailer::ClickInstallMoney);
    t.Method("ClickInstallGold", &ChangeTrailer::ClickInstallGold);
}

void ChangeTrailer::OnEnable() {
    started = false;
    active = SaveSystem::GetCurrentTrailer(Data::current.selectedVehicle);
    VehicleBuilder = ::VehicleBuilder::FirstUnder(vehicleParent.Get());
}

void ChangeTrailer::Update() {
    FirstFrame();
}

void ChangeTrailer::FirstFrame() {
    if (started) return;
    started = true;
    RefreshTrailer();
}

::VehicleBuilder* ChangeTrailer::Builder() {
    return trailer_shop::Shown(VehicleBuilder, vehicleParent.Get());
}

// Goes through Builder, so the count follows the vehicle shown now. Without a vehicle it is 0.
int ChangeTrailer::Count() {
    const ::VehicleBuilder* b = Builder();
    return b ? static_cast<int>(b->trailers.size()) : 0;
}

engine::Transform* ChangeTrailer::Entry() {
    ::VehicleBuilder* b = Builder();
    // The position may come straight from the save, so it is checked against this vehicle's list
    // before indexing.
    if (!b || active < 0 || active >= static_cast<int>(b->trailers.size())) return nullptr;
    return b->trailers[static_cast<size_t>(active)].Get();
}

void ChangeTrailer::RefreshTrailer() {
    ::VehicleBuilder* b = Builder();
    engine::Transform* entry = Entry();
    // An entry without a trailer still needs something for the camera to circle, so the target
    // goes back to the vehicle itself. With no builder the old target stays.
    if (trailer_shop::IsEmpty(entry)) {
        trailerTitle = "NO TRAILER";
        if (Swivelview && b) Swivelview->target = b->transform();
    } else {
        trailerTitle = "TRAILER " + std::to_string(active);
        if (Swivelview) Swivelview->target = entry;
    }
    ShowPrice();
    if (b) b->RefreshTrailer(active);
}

void ChangeTrailer::ShowPrice() {
    const ::VehicleBuilder* b = Builder();
    const bool owned =
        SaveSystem::IsOwned(Data::current.selectedVehicle, customization::Trailer, active);
    // Without a builder there is no price list to read, and a default Offer supplies both values.
    const trailer_shop::Offer offer =
        b ? trailer_shop::OfferFor(b->trailerPrices, Count(), active, owned)
          : trailer_shop::Offer{};
    price = offer.price;
    forSale = offer.forSale;
}

void ChangeTrailer::ClickNext() {
    active = trailer_shop::Stepped(active, Count(), 1);
    RefreshTrailer();
}

void ChangeTrailer::ClickPrevious() {
    active = trailer_shop::Stepped(active, Count(), -1);
    RefreshTrailer();
}

bool ChangeTrailer::Install(bool gold) {
    if (!forSale) return false;
    const int slot = Data::current.selectedVehicle;
    // The position is copied so that the item paid for and the one stored are the same. The
    // callback uses the locals by reference, so it has to run inside this call.
    const int chosen = active;
    const bool done = trailer_shop::Install(
        gold ? stage_box::Currency::Gold : stage_box::Currency::Money, slot, customization::Trailer,
        chosen, price, [&] { SaveSystem::SetTrailer(slot, chosen); });
    // A bought trailer is now owned, so price and sale flag are computed afresh.
    if (done) ShowPrice();
    return done;
}

void ChangeTrailer::ClickInstallMoney() {
    Install(false);
}

void ChangeTrailer::ClickInstallGold() {
    Install(true);
}
