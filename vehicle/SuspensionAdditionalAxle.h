#pragma once
// The visible second rear axle of a six-wheel model. The model has physics for wheels 4 and 5
// (axle 2) but no axle, wheels or springs to show for them: this builds them from copies of the
// rear end, gives the extra wheels the rear suspension settings, rigs the copied springs every
// frame, and builds again whenever the rear end may have changed ("RefreshRear", "MakeCarDirty",
// "MakeCarClean"). Sits on the vehicle root beside `Suspension`.

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/vehicle_physics.h"

class Suspension;

class SuspensionAdditionalAxle : public engine::Behaviour {
public:
    // Model data: without it nothing is built.
    bool isRearAxle = false;
    // Model data: in a driving scene the build holds the vehicle upright and restores its tilt.
    bool inGame = false;
    engine::Ref<engine::VehicleController> VehicleController;
    engine::Ref<::Suspension> Suspension;
    bool initialized = false;
    engine::Quaternion startRotation;
    // The copies, owned here and destroyed before each build.
    engine::Ref<engine::Transform> axleRear;
    engine::Ref<engine::GameObject> wheelL;
    engine::Ref<engine::GameObject> wheelR;
    engine::Ref<engine::Transform> springTopRL;
    engine::Ref<engine::Transform> springTopRR;
    engine::Ref<engine::Transform> springBottomRL;  // inside the axle copy
    engine::Ref<engine::Transform> springBottomRR;
    engine::Ref<engine::Transform> springRL;
    engine::Ref<engine::Transform> springRR;
    float sizeRL = 0.0f;
    float sizeRR = 0.0f;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    // Each one rebuilds the axle from the rear end as it looks now.
    void Refresh();
    void MakeCarDirty();
    void MakeCarClean();
    // The rear suspension settings and tire sizes on wheels 4 and 5, and axle 2.
    void SetWCValues();

private:
    void Rebuild();
    void DeleteEverything();
    void CopyComponents();
    void RigRearSprings();
};
