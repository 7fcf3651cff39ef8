/*
 * Guards the garage's page buttons: a guard tests the vehicle or the save, then ends in Open,
 * which switches the page, or in Refuse, which shows a message dialog. The axle, kind and wheel
 * guards read components through Vehicle() and its cached controller, while the selection and
 * trailer guards start from Data::current.selectedVehicle. The customization guard takes neither
 * way out and leaves its page number with the dialog.
 */
#include "garage/ConditionSceneClick.h"

#include "core/Data.h"
#include "core/Dialogs.h"
#include "core/SaveSystem.h"
#include "core/SceneController.h"
#include "garage/OwnedVehicles.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "vehicle/Suspension.h"
#include "vehicle/VehicleBuilder.h"

ENGINE_REFLECT(ConditionSceneClick, engine::Behaviour) {
    t.Field("SceneController", &ConditionSceneClick::SceneController);
    t.Field("vehicleParent", &ConditionSceneClick::vehicleParent);
    t.Field("vc", &ConditionSceneClick::vc).AtRunTime();  // the vehicle under test
    t.Method("SwitchSceneAxles", &ConditionSceneClick::SwitchSceneAxles);
    t.Method("SwitchSceneVehicleType", &ConditionSceneClick::SwitchSceneVehicleType);
    t.Method("SwitchSceneWheelType", &ConditionSceneClick::SwitchSceneWheelType);
    t.Method("SwitchSceneFromCustomize", &ConditionSceneClick::SwitchSceneFromCustomize);
    t.Method("SwitchSceneHaveVehicle", &ConditionSceneClick::SwitchSceneHaveVehicle);
    t.Method("SwitchSceneHaveVehiclePlusTrailer",
             &ConditionSceneClick::SwitchSceneHaveVehiclePlusTrailer);
    t.Method("SwitchSceneTrailerInstalled", &ConditionSceneClick::SwitchSceneTrailerInstalled);
}

namespace {

// Dialog contents of the refusals.
constexpr int kNoAxleChoice = 1;
constexpr int kNotForThisKind = 2;
constexpr int kNotWithTracks = 3;
constexpr int kLeaveCustomization = 4;
constexpr int kNoVehicle = 6;
constexpr int kNoTrailer = 15;

// A missing controller and a missing component both come back as null, so the guards need a single
// check for either.
template <class T>
T* On(engine::VehicleController* vc) {
    return vc ? vc->GetComponent<T>() : nullptr;
}

}  // namespace

// Starts from the first child again, since SwitchSceneHaveVehiclePlusTrailer may have left vc on
// another slot's copy.
void ConditionSceneClick::OnEnable() {
    vc = ControllerOfChild(0);
}

void ConditionSceneClick::SwitchSceneAxles(int scene) {
    const Suspension* suspension = On<Suspension>(Vehicle());
    if (suspension && suspension->multipleSuspensions)
        Open(scene);
    else
        Refuse(kNoAxleChoice);
}

// A vehicle without a Suspension gets the same dialog as a wrong kind. Cars pass here, unlike in
// SwitchSceneHaveVehiclePlusTrailer.
void ConditionSceneClick::SwitchSceneVehicleType(int scene) {
    const Suspension* suspension = On<Suspension>(Vehicle());
    if (suspension && !suspension->isATV && !suspension->isCrawler && !suspension->isSxs)
        Open(scene);
    else
        Refuse(kNotForThisKind);
}

void ConditionSceneClick::SwitchSceneWheelType(int scene) {
    const VehicleBuilder* builder = On<VehicleBuilder>(Vehicle());
    if (builder && !builder->tracksEnabled)
        Open(scene);
    else
        Refuse(kNotWithTracks);
}

// Opens nothing itself: the page number waits in sceneToOpen while the dialog asks. Without a
// dialog host the click does nothing, so the page is not left unasked.
void ConditionSceneClick::SwitchSceneFromCustomize(int scene) {
    Dialogs* dialogs = Dialogs::instance.Get();
    if (!dialogs) return;
    dialogs->openSceneAfterClick = false;
    dialogs->sceneToOpen = scene;
    dialogs->ShowDialog(kLeaveCustomization, true);
}

void ConditionSceneClick::SwitchSceneHaveVehicle(int scene) {
    // Slot 0 is a valid selection; a negative number means no vehicle.
    if (Data::current.selectedVehicle >= 0)
        Open(scene);
    else
        Refuse(kNoVehicle);
}

void ConditionSceneClick::SwitchSceneHaveVehiclePlusTrailer(int scene) {
    if (Data::current.selectedVehicle < 0) {
        Refuse(kNoVehicle);
        return;
    }
    // Replaces the cached controller, so later axle, kind and wheel checks test this copy too.
    // With slot 2 selected and three children it is the last child; with one child it is null, and
    // Vehicle() then falls back to child 0.
    vc = ControllerOfChild(Data::current.selectedVehicle);
    const Suspension* suspension = On<Suspension>(vc.Get());
    // Where the row's copies are gone (the workshop's pages take the row away), the slot's model
    // answers for its kind.
    if (!suspension) suspension = ModelSuspension(Data::current.selectedVehicle);
    // Still null when neither the copy nor the model has a Suspension; that is refused as the
    // wrong kind.
    if (suspension && !suspension->isCrawler && !suspension->isCar)
        Open(scene);
    else
        Refuse(kNotForThisKind);
}

void ConditionSceneClick::SwitchSceneTrailerInstalled(int scene) {
    // The selection is tested first, so a negative slot never reaches the save lookup. No vehicle
    // and trailer 0 end in the same dialog.
    if (Data::current.selectedVehicle >= 0 &&
        SaveSystem::GetCurrentTrailer(Data::current.selectedVehicle) != 0)
        Open(scene);
    else
        Refuse(kNoTrailer);
}

engine::VehicleController* ConditionSceneClick::ControllerOfChild(int child) const {
    // With three children, 0 to 2 are accepted; other numbers or a missing parent give null.
    if (!vehicleParent || child < 0 || child >= vehicleParent->childCount()) return nullptr;
    return vehicleParent->GetChild(child)->gameObject()->GetComponent<engine::VehicleController>();
}

const Suspension* ConditionSceneClick::ModelSuspension(int slot) {
    // Loaded before the range check, which relies on the list's size.
    OwnedVehicles::LoadAllVehicles();
    if (slot < 0 || static_cast<size_t>(slot) >= OwnedVehicles::vehicles.size()) return nullptr;
    const engine::GameObject* model =
        OwnedVehicles::GetPrefab(OwnedVehicles::vehicles[static_cast<size_t>(slot)]);
    return model ? model->GetComponent<Suspension>() : nullptr;
}

engine::VehicleController* ConditionSceneClick::Vehicle() {
    // A vc that is still set is kept, even when it belongs to another slot than the first.
    if (!vc) vc = ControllerOfChild(0);
    return vc.Get();
}

void ConditionSceneClick::Open(int scene) {
    if (!SceneController) return;
    // As a plain page button does: the opened page's Back returns to the page of the guard.
    SceneController->backButtonScene = SceneController->activeScene;
    // Runs after the back page is stored, while activeScene is still the guard's own page.
    SceneController->SwitchScene(scene);
}

void ConditionSceneClick::Refuse(int content) {
    Dialogs* dialogs = Dialogs::instance.Get();
    if (!dialogs) {
        engine::Debug::LogWarning("ConditionSceneClick: no dialog host for dialog " +
                                  std::to_string(content));
        return;
    }
    // The dialog host is shared: this clears a page number that SwitchSceneFromCustomize may have
    // left there.
    dialogs->openSceneAfterClick = false;
    dialogs->sceneToOpen = 0;
    dialogs->ShowDialog(content, false);
}
