// The builder's trailers: finding them, showing the chosen one with its cargo, and its dirt.

#include "core/SaveSystem.h"
#include "platform/vehicle_physics.h"
#include "vehicle/ModelParts.h"
#include "vehicle/Price.h"
#include "vehicle/TrailerBuilder.h"
#include "vehicle/VehicleBuilder.h"

using engine::Transform;
using engine::VehicleController;

using namespace model_parts;

namespace {

// Looks on the object itself and gives null both for a null transform and for an object without a
// controller, so callers need one check.
VehicleController* OwnController(Transform* t) {
    return t ? t->gameObject()->GetComponent<VehicleController>() : nullptr;
}

void EnableController(Transform* t, bool enabled) {
    if (VehicleController* vc = OwnController(t)) vc->SetEnabled(enabled);
}

TrailerBuilder* Trailer(Transform* t) {
    return t ? t->gameObject()->GetComponent<TrailerBuilder>() : nullptr;
}

}  // namespace

// Refills the three lists from the model. They are cleared first, so a second call does not double
// them, and a model without a "Trailers" child ends with all three empty.
void VehicleBuilder::FindTrailers() {
    trailers.clear();
    attachmentPoints.clear();
    trailerPrices.clear();
    Transform* list = transform()->Find("Trailers");
    if (!list) return;
    for (Transform* entry : Children(list)) {
        trailers.push_back(entry);
        const auto* price = entry->gameObject()->GetComponent<Price>();
        // An entry without a Price still adds a 0, which keeps trailerPrices[i] the price of
        // trailers[i].
        trailerPrices.push_back(price ? price->price : 0);
    }
    for (Transform* point : Children(transform()->Find("body/TrailerAttachments")))
        attachmentPoints.push_back(point);
}

int VehicleBuilder::GetActiveTrailer() {
    return SaveSystem::GetCurrentTrailer(index);
}

int VehicleBuilder::StoredCargo() {
    if (remoteBuild_) return 0;
    return SaveSystem::GetCurrentCargo(index, GetActiveTrailer());
}

void VehicleBuilder::TrailerSetup() {
    // A stored number past the list shows entry 0, no trailer.
    const size_t chosen = static_cast<size_t>(InList(GetActiveTrailer(), trailers.size()));
    // Cleared before the loop so that a vehicle with no trailers leaves nothing for the dirt pass
    // to work on.
    shownTrailer_ = nullptr;
    for (size_t i = 0; i < trailers.size(); ++i) {
        Transform* entry = trailers[i].Get();
        if (i == chosen) {
            // The hitch point has the same index as the trailer, so entry 2 attaches at point 2.
            // The chosen entry's controller is left as it is here, while RefreshTrailer enables
            // it.
            if (VehicleController)
                VehicleController->trailerHandler.attachmentPoint = Get(attachmentPoints, i);
            Show(entry, true);
            shownTrailer_ = entry;
        } else {
            EnableController(entry, false);
            Show(entry, false);
        }
    }
    // Comes after the loop because the dirt goes on shownTrailer_, which the loop has just set.
    if (SaveSystem::IsVehicleDirty(index)) MakeTrailerDirty();
}

void VehicleBuilder::RefreshTrailer(int activeTrailer) {
    if (VehicleController && !VehicleController->trailerHandler.attached)
        VehicleController->input.trailerAttachDetach = true;
    // A number past the list picks entry 0, no trailer: with four entries, 7 becomes 0.
    const size_t chosen = static_cast<size_t>(InList(activeTrailer, trailers.size()));
    for (size_t i = 0; i < trailers.size(); ++i) {
        Transform* entry = trailers[i].Get();
        if (i != chosen) {
            EnableController(entry, false);
            Show(entry, false);
            continue;
        }
        if (VehicleController)
            VehicleController->trailerHandler.attachmentPoint = Get(attachmentPoints, i);
        EnableController(entry, true);
        Show(entry, true);
        shownTrailer_ = entry;
        // The cargo is looked up under the entry being shown, not under the stored current
        // trailer, so it also fits when `activeTrailer` differs from the stored one. Another
        // player's copy starts with cargo 0.
        if (TrailerBuilder* trailer = Trailer(entry))
            trailer->RefreshCargo(remoteBuild_ ? 0 : SaveSystem::GetCurrentCargo(index, i));
    }
    // Another player's copy shows its dirt through the state stream, not this store.
    if (!remoteBuild_ && SaveSystem::IsVehicleDirty(index)) MakeTrailerDirty();
}

// RefreshTrailer loads a cargo of its own choice, so the given cargo has to be applied after it or
// it would be overwritten.
void VehicleBuilder::TrailerSetupMultiplayer(int trailer, int cargo) {
    RefreshTrailer(trailer);
    if (TrailerBuilder* shown = Trailer(shownTrailer_.Get())) shown->RefreshCargo(cargo);
}

// Acts on the parent object alone: shownTrailer_ and the chosen hitch point stay as they were, so
// ShowAllTrailers needs no new setup.
void VehicleBuilder::HideAllTrailers() {
    Show(transform()->Find("Trailers"), false);
}

void VehicleBuilder::ShowAllTrailers() {
    Show(transform()->Find("Trailers"), true);
}

// Applies or removes dirt on the shown trailer's body materials first, then on the tires of the
// wheels its own controller lists. Both public dirt methods come through here, so they touch the
// same materials.
void VehicleBuilder::TrailerDirt(bool dirty) {
    Transform* trailer = shownTrailer_.Get();
    if (!trailer) return;
    if (TrailerBuilder* builder = Trailer(trailer))
        for (const auto& m : builder->GetBodyMaterial()) ApplyDirt(m.get(), dirty);
    if (engine::VehicleController* vc = OwnController(trailer))
        for (const auto& wheel : vc->wheels) {
            auto* w = wheel.Get();
            auto material =
                FirstSkinnedMaterial(w && w->visual ? w->visual->Find("Tire-0") : nullptr);
            // The loop ends at the first wheel without a "Tire-0" material: if the third of four
            // has none, the third and fourth are left unchanged.
            if (!material) break;
            ApplyDirt(material.get(), dirty);
        }
}

void VehicleBuilder::MakeTrailerDirty() {
    TrailerDirt(true);
}

void VehicleBuilder::MakeTrailerClean() {
    TrailerDirt(false);
}
