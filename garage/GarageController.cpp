/*
 * Runs a dealership page around active, an index into both the price list and the catalogue of the
 * page's kind, bounded by Count. Stepping changes active and calls ResetVehicles, which replaces
 * the copy on the stage, schedules the camera and rewrites the labels. Buying checks CanBuy and
 * the balance, takes the payment, and lets Buy record the copy on the stage as an owned vehicle.
 * Replaced copies can linger as children, so the camera and the purchase both find the current one
 * through Shown.
 */
#include "garage/GarageController.h"

#include <algorithm>
#include <string>

#include "core/DefaultData.h"
#include "core/GaragePages.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "core/SceneController.h"
#include "garage/OwnedVehicles.h"
#include "garage/ShowGoldScene.h"
#include "garage/Swivelview.h"
#include "platform/engine/Reflection.h"
#include "vehicle/VehicleObjects.h"

ENGINE_REFLECT(GarageController, engine::Behaviour) {
    t.Field("Swivelview", &GarageController::Swivelview);
    t.Field("SceneController", &GarageController::SceneController);
    t.Field("vehiclesParent", &GarageController::vehiclesParent);
    t.Field("vehicleType", &GarageController::type);
    t.Field("price", &GarageController::price);
    t.Field("priceCoins", &GarageController::priceCoins);
    t.Field("priceGold", &GarageController::priceGold);
    t.Field("vehicleNames", &GarageController::vehicleNames);
    t.Field("vehicleName", &GarageController::vehicleName);
    t.Field("active", &GarageController::active);
    t.Field("startCameraRotation", &GarageController::startCameraRotation);
    t.Method("PreviousVehicle", &GarageController::PreviousVehicle);
    t.Method("NextVehicle", &GarageController::NextVehicle);
    t.Method("BuyVehicleMoney", &GarageController::BuyVehicleMoney);
    t.Method("BuyVehicleGold", &GarageController::BuyVehicleGold);
    t.Method("BackToMainMenu", &GarageController::BackToMainMenu);
    t.Method("SetLateCamera", &GarageController::SetLateCamera);
}

namespace {
constexpr float kCameraDelay = 0.1f;
}  // namespace

void GarageController::Awake() {
    ResetVehicles();
    if (Swivelview) startCameraRotation = Swivelview->transform()->rotation();
}

void GarageController::OnEnable() {
    // A page left on another model returns to the first one and the starting camera rotation. A
    // page left on entry 0 keeps its copy and only takes the camera back.
    if (active != 0) {
        active = 0;
        ResetVehicles();
        if (Swivelview) Swivelview->transform()->SetRotation(startCameraRotation);
        return;
    }
    // The row or the showroom may have taken the camera since the last visit.
    SetLateCamera();
}

int GarageController::Count() const {
    const VehicleObjects* catalogue = VehicleObjects::instance.Get();
    size_t models = 0;
    if (catalogue && type == VehicleType::Prebuilt) {
        models = catalogue->prebuilt.size();
    } else if (catalogue) {
        if (const auto* names = catalogue->Names(type)) models = names->size();
    }
    // Five models with three prices give 3, so an index below Count is valid in both lists.
    // Without a catalogue the count is 0.
    return static_cast<int>(std::min(models, price.size()));
}

void GarageController::ResetVehicles() {
    ShowVehicle(active);
    // Invoked by its registered name, so the two strings must match. The target is looked up when
    // the call runs, so after quick steps it is the copy shown by then.
    Invoke("SetLateCamera", kCameraDelay);
    RefreshGUI();
}

void GarageController::ShowVehicle(int vehicle) {
    if (!vehiclesParent) return;
    // Destroy only marks the children, so the indices hold still during the loop and the old copy
    // may still be there when the new one joins it.
    for (int i = 0; i < vehiclesParent->childCount(); ++i)
        engine::Destroy(vehiclesParent->GetChild(i)->gameObject());
    // Checked after the stage is cleared: an index out of range leaves it empty.
    if (vehicle < 0 || vehicle >= Count()) return;
    engine::GameObject* model = OwnedVehicles::GetPrefabByType(type, vehicle);
    if (!model) return;
    engine::GameObject* copy =
        engine::Instantiate(model, {0.0f, 0.8f, 0.0f}, engine::Quaternion::identity());
    copy->transform()->SetParent(vehiclesParent.Get(), true);
    copy->SetActive(true);
}

engine::GameObject* GarageController::Shown() const {
    if (!vehiclesParent) return nullptr;
    for (int i = 0; i < vehiclesParent->childCount(); ++i) {
        engine::GameObject* child = vehiclesParent->GetChild(i)->gameObject();
        // Just after a step the outgoing copy can come before the new one; taking the first child
        // blindly would aim the camera at it or sell it.
        if (!child->isDestroyPending()) return child;
    }
    return nullptr;
}

void GarageController::SetLateCamera() {
    if (!Swivelview) return;
    if (engine::GameObject* shown = Shown()) Swivelview->target = shown->transform();
}

void GarageController::RefreshGUI() {
    const bool priced = active >= 0 && active < Count();
    const int money = priced ? price[static_cast<size_t>(active)] : 0;
    if (priceCoins) priceCoins->text = priced ? std::to_string(money) : "";
    // BuyVehicleGold uses the same conversion, so the label and the charge agree.
    if (priceGold) priceGold->text = priced ? std::to_string(Helper::MoneyToGold(money)) : "";
    if (!vehicleName) return;
    if (!priced)
        vehicleName->text = "";
    else if (active < static_cast<int>(vehicleNames.size()))
        vehicleName->text = vehicleNames[static_cast<size_t>(active)];
    else if (const engine::GameObject* model = OwnedVehicles::GetPrefabByType(type, active))
        vehicleName->text = model->name;
}

void GarageController::PreviousVehicle() {
    // With three entries, 0 steps back to 2. With none, the max keeps active at 0 instead of -1.
    active = active - 1 < 0 ? std::max(Count() - 1, 0) : active - 1;
    ResetVehicles();
}

void GarageController::NextVehicle() {
    // With three entries, 2 steps on to 0; with none, active becomes 0.
    active = active + 1 >= Count() ? 0 : active + 1;
    ResetVehicles();
}

void GarageController::BackToMainMenu() {
    if (SceneController) SceneController->SwitchScene(GaragePage::MainMenu);
}

bool GarageController::CanBuy() const {
    // The copy is required as well as the index, because Buy uses it without a null check.
    return active >= 0 && active < Count() && Shown();
}

void GarageController::BuyVehicleMoney() {
    if (!CanBuy()) return;
    const int cost = price[static_cast<size_t>(active)];
    // A balance equal to the cost is enough. A refusal returns before anything is taken.
    if (SaveSystem::GetCurrentMoney() < cost) {
        if (ShowGoldScene* gold = ShowGoldScene::instance.Get()) gold->NotEnoughMoney();
        return;
    }
    SaveSystem::AddMoney(-cost, false);
    Buy();
}

void GarageController::BuyVehicleGold() {
    if (!CanBuy()) return;
    const int cost = Helper::MoneyToGold(price[static_cast<size_t>(active)]);
    if (SaveSystem::GetCurrentGold() < cost) {
        if (ShowGoldScene* gold = ShowGoldScene::instance.Get()) gold->NotEnoughGold();
        return;
    }
    SaveSystem::AddGold(-cost, false);
    Buy();
}

// In the same handler as the payment, so the store commits both in one frame.
void GarageController::Buy() {
    // Not null here: both callers have passed CanBuy in the same handler.
    engine::GameObject* shown = Shown();
    OwnedVehicles::BuyVehicle(active, type, shown->name, shown->GetComponent<DefaultData>(),
                              shown->transform());
    BackToMainMenu();
}
