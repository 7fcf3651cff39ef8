#include "garage/OwnedVehiclesController.h"

#include <string>

#include "core/Data.h"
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
    if (!vehiclesParent) return;
    // Taken out of the row at once, so a row built again in this frame starts at child 0.
    while (vehiclesParent->childCount() > 0) {
        engine::GameObject* copy =
            vehiclesParent->GetChild(vehiclesParent->childCount() - 1)->gameObject();
        copy->transform()->SetParent(nullptr);
        engine::Destroy(copy);
    }
}

void OwnedVehiclesController::BuildRow() {
    OwnedVehicles::LoadAllVehicles();
    if (!vehiclesParent || !spawningPosition) return;
    const int count = static_cast<int>(OwnedVehicles::vehicles.size());
    // A selection past the owned slots asks for the newest, like -1.
    const int selected =
        Data::current.selectedVehicle >= count ? -1 : Data::current.selectedVehicle;
    const engine::Vector3 origin = spawningPosition->position();
    const engine::Quaternion rotation = spawningPosition->rotation();
    for (int i = 0; i < count; ++i) {
        const float offset = visibleVehicles == 1 ? 0.0f : spawnDistance * static_cast<float>(i);
        const engine::Vector3 at = origin + engine::Vector3(offset, 0.0f, 0.0f);
        engine::GameObject* copy = OwnedVehicles::SpawnOwned(i, at, rotation, vehiclesParent.Get());
        if (restrictRigidbody && OwnedVehicles::GetPrefab(OwnedVehicles::vehicles[i]))
            copy->AddComponent<FreezePosition>();
        if (i == selected || selected == -1) {
            if (Swivelview) Swivelview->target = copy->transform();
            active = i;
        }
    }
}

void OwnedVehiclesController::RefreshView() {
    const int copies = Copies();
    if (active < 0 || active >= copies) return;
    Data::current.selectedVehicle = active;
    engine::Transform* shown = Copy(active)->transform();
    previousPosition =
        Swivelview && Swivelview->target ? Swivelview->target->position() : shown->position();
    if (Swivelview) Swivelview->target = shown;
    UpdateButtons();

    const float d = engine::Vector3::Distance(previousPosition, shown->position());
    if (visibleVehicles >= 2 && MoveGarageCamera && Swivelview) {
        engine::Vector3 to = Swivelview->transform()->position();
        to.x += directionLeft ? d : -d;
        MoveGarageCamera->Move(to);
    } else {
        canListVehicles = true;
    }

    for (int k = copies - 1; k >= 0; --k)
        if (k != active) Copy(k)->SetActive(false);
    int above = active + 1;
    for (int k = 1; k < visibleVehicles; ++k) {
        int neighbour = active == 0 ? k : active - k;
        if (active != 0 && neighbour < 0) neighbour = above++;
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
    if (active < Copies() - 1) ++active;
    directionLeft = true;
    RefreshView();
}

void OwnedVehiclesController::NextVehicle() {
    if (!canListVehicles) return;
    canListVehicles = false;
    if (active > 0) --active;
    directionLeft = false;
    RefreshView();
}

void OwnedVehiclesController::ClickWashCar() {
    if (SaveSystem::GetCurrentMoney() < washPrice) {
        if (ShowGoldScene* gold = ShowGoldScene::instance.Get()) gold->NotEnoughMoney();
        return;
    }
    SaveSystem::AddMoney(-washPrice, false);
    SaveSystem::SetVehicleDirty(active, 0);
    if (engine::GameObject* copy = Copy(active))
        if (auto* builder = copy->GetComponent<VehicleBuilder>()) builder->MakeCarClean();
    UpdateButtons();
}

void OwnedVehiclesController::ClickToggleLights() {
    if (engine::GameObject* copy = Copy(active))
        if (auto* builder = copy->GetComponent<VehicleBuilder>()) builder->LightsToggle(false);
}

int OwnedVehiclesController::Copies() const {
    return vehiclesParent ? vehiclesParent->childCount() : 0;
}

engine::GameObject* OwnedVehiclesController::Copy(int slot) const {
    if (slot < 0 || slot >= Copies()) return nullptr;
    return vehiclesParent->GetChild(slot)->gameObject();
}
