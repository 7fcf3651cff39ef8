#pragma once
// The garage row: every owned vehicle side by side along x, the orbit camera around the selected
// one, arrows that glide the camera to a neighbour, a wash button and a lights button. Child k of
// vehiclesParent is the vehicle of owned slot k; the selection is published in
// Data::current.selectedVehicle. Reached through `instance`.
// The copies shown are built when the page opens; each other slot holds an inactive stand-in
// named as its copy, and its copy is built when it is shown or, nearest the shown one first, one
// a frame.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Singleton.h"

class Swivelview;
class MoveGarageCamera;

class OwnedVehiclesController : public engine::SceneSingleton<OwnedVehiclesController> {
public:
    engine::Ref<::Swivelview> Swivelview;
    engine::Ref<::MoveGarageCamera> MoveGarageCamera;
    engine::Ref<engine::Transform> vehiclesParent;
    // The pose of slot 0; its marker mesh is hidden.
    engine::Ref<engine::Transform> spawningPosition;
    // The backdrop that follows the selected vehicle.
    engine::Ref<engine::Transform> environment;
    engine::Ref<engine::GameObject> previousButton;
    engine::Ref<engine::GameObject> nextButton;
    engine::Ref<engine::GameObject> washButton;
    engine::Ref<engine::GameObject> toggleLightsButton;

    float spawnDistance = 10.0f;
    int active = 0;
    // The selected vehicle and this many - 1 neighbours; 1 puts every copy on one spot.
    int visibleVehicles = 2;
    int washPrice = 250;
    bool restrictRigidbody = true;
    engine::Vector3 previousPosition;
    bool directionLeft = false;
    // False while the camera glides; listing waits for it.
    bool canListVehicles = true;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // To the next higher slot.
    void PreviousVehicle();
    // To the next lower slot.
    void NextVehicle();
    void ClickWashCar();
    void ClickToggleLights();

private:
    void BuildRow();
    void RefreshView();
    void UpdateButtons();
    int Copies() const;
    // Slot's child: its copy, or its stand-in while it waits.
    engine::GameObject* Slot(int slot) const;
    // Slot's copy, built now if it was waiting.
    engine::GameObject* Copy(int slot);
    engine::GameObject* Build(int slot);
    // Whether RefreshView shows the slot with `active` selected.
    bool IsShown(int slot) const;

    std::vector<bool> built_;
    int waiting_ = 0;
};
