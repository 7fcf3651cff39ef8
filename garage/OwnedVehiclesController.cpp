#include "garage/OwnedVehiclesController.h"

#include <algorithm>
#include <string>

#include "core/Data.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "garage/FreezePosition.h"
#include "garage/MoveGarageCamera.h"
#include "garage/OwnedVehicles.h"
#include "garage/ShowGoldScene.h"
#include "garage/Swivelview.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Render.h"
#include "platform/engine/UI.h"
#include "vehicle/VehicleBuilder.h"

ENGINE_REFLECT(OwnedVehiclesController, engine::Behaviour) {
    t.Field("Swivelview", &OwnedVehiclesController::Swivelview);
    t.Field("MoveGarageCamera", &OwnedVehiclesController::MoveGarageCamera);
    t.Field("vehiclesParent", &OwnedVehiclesController::vehiclesParent);
    t.Field("spawningPosition", &OwnedVehiclesController::spawningPosition);
    t.Field("environment", &OwnedVehiclesController::environment);
    t.Field("previousButton", &OwnedVehiclesController::previousButton);
    t.Field("nextButton", &OwnedVehiclesController::nextButton);
    t.Field("washButton", &OwnedVehiclesController::washButton);
    t.Field("toggleLightsButton", &OwnedVehiclesController::toggleLightsButton);
    t.Field("spawnDistance", &OwnedVehiclesController::spawnDistance);
    t.Field("active", &OwnedVehiclesController::active);
    t.Field("visibleVehicles", &OwnedVehiclesController::visibleVehicles);
    t.Field("washPrice", &OwnedVehiclesController::washPrice);
    t.Field("restrictRigidbody", &OwnedVehiclesController::restrictRigidbody);
    t.Field("previousPosition", &OwnedVehiclesController::previousPosition);
    t.Field("directionLeft", &OwnedVehiclesController::directionLeft);
    t.Field("canListVehicles", &OwnedVehiclesController::canListVehicles);
    t.Method("PreviousVehicle", &OwnedVehiclesController::PreviousVehicle);
    t.Method("NextVehicle", &OwnedVehiclesController::NextVehicle);
    t.Method("ClickWashCar", &OwnedVehiclesController::ClickWashCar);
    t.Method("ClickToggleLights", &OwnedVehiclesController::ClickToggleLights);
}

namespace {

void Show(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

void OwnedVehiclesController::OnEnable() {
    if (spawningPosition)
        if (auto* marker = spawningPosition->gameObject()->GetComponent<engine::MeshRenderer>())
            marker->SetEnabled(false);
    // The row comes first, as Copies counts its children. With nothing owned RefreshView is
    // skipped, and with it UpdateButtons, so the wash and lights buttons are hidden here instead.
    BuildRow();
    const bool owned = Copies() > 0;
    if (owned) RefreshView();
    Show(previousButton.Get(), owned);
    Show(nextButton.Get(), owned);
    if (!owned) {
        Show(washButton.Get(), false);
        Show(toggleLightsButton.Get(), false);
    }
}

void OwnedVehiclesController::OnDisable() {
    // A glide cut short would leave the orbit camera off and the arrows locked.
    if (MoveGarageCamera) MoveGarageCamera->Stop();
    canListVehicles = true;
    built_.clear();
    waiting_ = 0;
    if (!vehiclesParent) return;
    // Taken out of the row at once, so a row built again in this frame starts at child 0.
    while (vehiclesParent->childCount() > 0) {
        engine::GameObject* copy =
            vehiclesParent->GetChild(vehiclesParent->childCount() - 1)->gameObject();
        // Detaching is what lowers childCount and so ends the loop.
        copy->transform()->SetParent(nullptr);
        engine::Destroy(copy);
    }
}

void OwnedVehiclesController::BuildRow() {
    OwnedVehicles::LoadAllVehicles();
    built_.clear();
    waiting_ = 0;
    if (!vehiclesParent || !spawningPosition) return;
    const int count = static_cast<int>(OwnedVehicles::vehicles.size());
    // A selection past the owned slots asks for the newest, like -1.
    const int selected =
        Data::current.selectedVehicle >= count ? -1 : Data::current.selectedVehicle;
    // With 3 owned, a selection of 1 gives active 1, while -1 or 7 gives 2. With none owned
    // nothing is chosen and `active` keeps its value. It has to be settled before the loop below,
    // where IsShown depends on it.
    const bool chosen = selected >= 0 || (selected == -1 && count > 0);
    if (chosen) active = selected == -1 ? count - 1 : selected;
    built_.assign(static_cast<size_t>(std::max(count, 0)), false);
    for (int i = 0; i < count; ++i) {
        // Slots are filled in ascending order and each new object is appended, which is how child
        // i comes to be slot i.
        if (IsShown(i)) {
            Build(i);
            continue;
        }
        // Named and placed as its copy will be, out of sight until then.
        engine::GameObject* standIn =
            engine::GameObject::Create(OwnedVehicles::vehicles[static_cast<size_t>(i)].name +
                                           "_savedindex-" + std::to_string(i),
                                       vehiclesParent.Get());
        standIn->SetActive(false);
        // With a spawnDistance of 10, slot 3 stands 30 along x from slot 0. Build repeats this sum
        // for the copy, so the two must change together.
        const float offset = visibleVehicles == 1 ? 0.0f : spawnDistance * static_cast<float>(i);
        standIn->transform()->SetPositionAndRotation(
            spawningPosition->position() + engine::Vector3(offset, 0.0f, 0.0f),
            spawningPosition->rotation());
        ++waiting_;
    }
    // Aiming the orbit at the selection already makes RefreshView measure a distance of 0 on
    // opening, so the camera does not glide in from an old target.
    if (engine::GameObject* shown = Slot(active); chosen && shown && Swivelview)
        Swivelview->target = shown->transform();
}

bool OwnedVehiclesController::IsShown(int slot) const {
    if (slot == active) return true;
    // The neighbours RefreshView shows: below the selection first, then above it.
    int above = active + 1;
    // Must pick the same slots as the loop in RefreshView. With visibleVehicles 4, active 1 gives
    // 0, then 2 and 3 in place of the missing -1 and -2; active 0 gives 1, 2 and 3. Slots past the
    // end of the row are not filtered here.
    for (int k = 1; k < visibleVehicles; ++k) {
        int neighbour = active == 0 ? k : active - k;
        if (active != 0 && neighbour < 0) neighbour = above++;
        if (neighbour == slot) return true;
    }
    return false;
}

engine::GameObject* OwnedVehiclesController::Build(int slot) {
    const auto index = static_cast<size_t>(slot);
    // A slot already built returns its copy, so calling this again is harmless; a slot outside the
    // row returns null.
    if (index >= built_.size() || built_[index] || !vehiclesParent || !spawningPosition)
        return Slot(slot);
    const float offset = visibleVehicles == 1 ? 0.0f : spawnDistance * static_cast<float>(slot);
    const engine::Vector3 at = spawningPosition->position() + engine::Vector3(offset, 0.0f, 0.0f);
    engine::GameObject* standIn = Slot(slot);
    engine::GameObject* copy =
        OwnedVehicles::SpawnOwned(slot, at, spawningPosition->rotation(), vehiclesParent.Get());
    // The empty object that SpawnOwned makes for a missing model gets no FreezePosition.
    if (restrictRigidbody && OwnedVehicles::GetPrefab(OwnedVehicles::vehicles[index]))
        copy->AddComponent<FreezePosition>();
    if (standIn) {
        // The copy takes the stand-in's place, which goes at once.
        copy->transform()->SetSiblingIndex(slot);
        if (Swivelview && Swivelview->target.Get() == standIn->transform())
            Swivelview->target = copy->transform();
        const bool shown = standIn->activeSelf();
        standIn->transform()->SetParent(nullptr);
        engine::Destroy(standIn);
        // SpawnOwned hands the copy over active, so one built ahead of need is hidden again here.
        copy->SetActive(shown || IsShown(slot));
        --waiting_;
    }
    built_[index] = true;
    return copy;
}

void OwnedVehiclesController::Update() {
    if (waiting_ <= 0) return;
    // One waiting slot a frame, the nearest to the selection first.
    const int count = static_cast<int>(built_.size());
    // Widens outwards from the selection, lower slot first: with active 2 of 5 the order is 2, 1,
    // 3, 0, 4. The return after one build spreads the cost of loading over frames.
    for (int d = 0; d < count; ++d)
        for (int slot : {active - d, active + d})
            if (slot >= 0 && slot < count && !built_[static_cast<size_t>(slot)]) {
                Build(slot);
                return;
            }
}

void OwnedVehiclesController::RefreshView() {
    const int copies = Copies();
    if (active < 0 || active >= copies) return;
    Data::current.selectedVehicle = active;
    engine::Transform* shown = Copy(active)->transform();
    // Read before the target changes below, as the old target's position is the start of the
    // glide.
    previousPosition =
        Swivelview && Swivelview->target ? Swivelview->target->position() : shown->position();
    if (Swivelview) Swivelview->target = shown;
    UpdateButtons();

    const float d = engine::Vector3::Distance(previousPosition, shown->position());
    if (visibleVehicles >= 2 && MoveGarageCamera && Swivelview) {
        engine::Vector3 to = Swivelview->transform()->position();
        // Higher slots lie further along x, so going from slot 1 to slot 2 at a spacing of 10
        // moves the camera by +10, and going back by -10.
        to.x += directionLeft ? d : -d;
        MoveGarageCamera->Move(to);
    } else {
        // No glide will run to release the lock taken by the arrow, so it is released here.
        canListVehicles = true;
    }

    // Hiding goes through Slot, since Copy would build every waiting vehicle at once.
    for (int k = copies - 1; k >= 0; --k)
        if (k != active) Slot(k)->SetActive(false);
    // The selected copy shows too, though it was out of sight beside the last selection.
    Copy(active)->SetActive(true);
    int above = active + 1;
    for (int k = 1; k < visibleVehicles; ++k) {
        int neighbour = active == 0 ? k : active - k;
        if (active != 0 && neighbour < 0) neighbour = above++;
        // Copy builds a neighbour that is still waiting; the bounds test drops neighbours beyond
        // either end of the row.
        if (neighbour >= 0 && neighbour < copies) Copy(neighbour)->SetActive(true);
    }
    Show(nextButton.Get(), active > 0);
    Show(previousButton.Get(), active < copies - 1);
    if (visibleVehicles >= 2 && environment) {
        engine::Vector3 at = environment->position();
        at.x = shown->position().x;
        environment->SetPosition(at);
    }
}

void OwnedVehiclesController::UpdateButtons() {
    const bool owned = Copies() > 0;
    Show(washButton.Get(), owned && SaveSystem::IsVehicleDirty(active));
    if (washButton)
        if (auto* label = washButton->GetComponentInChildren<engine::Text>(true))
            label->text = "WASH: $" + std::to_string(washPrice);
    Show(toggleLightsButton.Get(), owned);
}

void OwnedVehiclesController::PreviousVehicle() {
    if (!canListVehicles) return;
    canListVehicles = false;
    // At the last slot `active` stays, yet RefreshView still runs: the orbit target is already
    // this copy, so the distance is 0, and the lock just taken is still passed on for release.
    if (active < Copies() - 1) ++active;
    directionLeft = true;
    RefreshView();
}

void OwnedVehiclesController::NextVehicle() {
    if (!canListVehicles) return;
    canListVehicles = false;
    if (active > 0) --active;
    // Set before RefreshView, which takes the sign of the camera's move from it.
    directionLeft = false;
    RefreshView();
}

void OwnedVehiclesController::ClickWashCar() {
    if (SaveSystem::GetCurrentMoney() < washPrice) {
        if (ShowGoldScene* gold = ShowGoldScene::instance.Get()) gold->NotEnoughMoney();
        return;
    }
    // The price and the dirty mark go to the store first, then the copy on show is cleaned.
    // UpdateButtons comes last because it reads the mark again to hide the wash button.
    SaveSystem::AddMoney(-washPrice, false);
    SaveSystem::SetVehicleDirty(active, 0);
    if (engine::GameObject* copy = Copy(active))
        if (auto* builder = copy->GetComponent<VehicleBuilder>()) builder->MakeCarClean();
    UpdateButtons();
}

void OwnedVehiclesController::ClickToggleLights() {
    // A copy without a VehicleBuilder, such as the empty object for a missing model, ignores the
    // click.
    if (engine::GameObject* copy = Copy(active))
        if (auto* builder = copy->GetComponent<VehicleBuilder>()) builder->LightsToggle(false);
}

int OwnedVehiclesController::Copies() const {
    return vehiclesParent ? vehiclesParent->childCount() : 0;
}

engine::GameObject* OwnedVehiclesController::Slot(int slot) const {
    if (slot < 0 || slot >= Copies()) return nullptr;
    return vehiclesParent->GetChild(slot)->gameObject();
}

engine::GameObject* OwnedVehiclesController::Copy(int slot) {
    return Build(slot);
}
