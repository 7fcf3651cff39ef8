#pragma once
// Page buttons that open their page only when the garage's vehicle allows it and otherwise say
// why in a plain message dialog. Each guard takes the page number.
//
//   SwitchSceneAxles                   the vehicle has a choice of axles        else dialog 1
//   SwitchSceneVehicleType             not an ATV, crawler or side-by-side      else dialog 2
//   SwitchSceneWheelType               no snow tracks fitted                    else dialog 3
//   SwitchSceneFromCustomize           always asks with the leave dialog (4)
//   SwitchSceneHaveVehicle             a vehicle is selected                    else dialog 6
//   SwitchSceneHaveVehiclePlusTrailer  selected, and not a crawler or a car     else 6 or 2
//                                      (the row's copy of the slot tells; without it, its model)
//   SwitchSceneTrailerInstalled        the selected vehicle has a trailer       else dialog 15

#include "platform/engine/GameObject.h"
#include "platform/vehicle_physics.h"

class SceneController;
class Suspension;

class ConditionSceneClick : public engine::Behaviour {
public:
    engine::Ref<::SceneController> SceneController;
    // Parent of the garage's vehicle copies: child k is owned slot k on the garage row.
    engine::Ref<engine::Transform> vehicleParent;
    // The controller of the vehicle under test.
    engine::Ref<engine::VehicleController> vc;

    // vc becomes the controller of vehicleParent's first child.
    void OnEnable() override;

    void SwitchSceneAxles(int scene);
    void SwitchSceneVehicleType(int scene);
    void SwitchSceneWheelType(int scene);
    void SwitchSceneFromCustomize(int scene);
    void SwitchSceneHaveVehicle(int scene);
    void SwitchSceneHaveVehiclePlusTrailer(int scene);
    void SwitchSceneTrailerInstalled(int scene);

private:
    engine::VehicleController* ControllerOfChild(int child) const;
    // The suspension of owned slot `slot`'s model, or null when the slot has none.
    static const Suspension* ModelSuspension(int slot);
    // vc, looked up again when it is none.
    engine::VehicleController* Vehicle();
    void Open(int scene);
    void Refuse(int content);
};
