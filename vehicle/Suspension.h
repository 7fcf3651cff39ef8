#pragma once
// The suspension and wheel set-up of one vehicle model: kind flags, axle types, axle widths,
// springs, travel, damping, shock sizes, rear steering and offset, wheel sizes and the chosen tire
// and rim variants. A set-up run reads them from the owned slot, the workshop preview or a remote
// player's record, finds the model's axle, spring and marker objects for its kind, applies
// everything to the wheel controllers and the visible model, and hands the moving parts to the
// per-frame rig (`Rigging`). Sits on the vehicle root, before the builder, so it sets up first.
//
// Wheels are the vehicle controller's: 0 front left, 1 front right, 2 rear left, 3 rear right,
// 4 and 5 a second rear axle; axles 0 front, 1 rear, 2 second rear.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Render.h"
#include "platform/vehicle_physics.h"
#include "vehicle/MultiplayerDataSuspension.h"
#include "vehicle/SpringCorners.h"
#include "vehicle/SuspensionEnd.h"

class Suspension : public engine::Behaviour {
public:
    // Only Solid, SolidPro and Trophy exist at the rear.
    enum class SuspensionType : int32_t {
        Solid = 0,
        SolidPro = 1,
        Independent = 2,
        Trophy = 3,
        Ibeam = 4
    };
    enum class SuspensionPosition { Front = 0, Rear = 1 };

    // ---- kind and axle types (model data) ----
    engine::Ref<engine::VehicleController> VehicleController;
    bool isATV = false;
    bool isCrawler = false;
    bool isSxs = false;
    bool isCar = false;        // read by the garage's menu guards only
    bool isSemiTruck = false;  // the model carries only the Solid axle objects
    bool hasTwoRearAxles = false;
    // False: suspensionFront and suspensionRear are the model's and never change.
    bool multipleSuspensions = true;
    // The axle types offered at each end in shop order; a stored axle index is a position here.
    std::vector<SuspensionType> frontSuspensions;
    std::vector<SuspensionType> rearSuspensions;
    SuspensionType suspensionFront = SuspensionType::Solid;
    SuspensionType suspensionRear = SuspensionType::Solid;

    // ---- tuning: axle widths, wheels, damping, springs, travel, shock sizes, tire and rim ----
    SuspensionEnd front;
    SuspensionEnd rear;
    int dampingUpgradePomak = 100;
    float rearSteering = 0.0f;
    float rearAxleOffset = 0.0f;  // rear wheels moved backwards by this many metres
    // A rim's local scale before the rim-size shrink.
    engine::Vector3 startRimSize{1.0f, 1.1f, 1.1f};

    // ---- moving parts handed to the rig ----
    engine::Ref<engine::Transform> axleBoneFront, axleBoneRear;
    engine::Ref<engine::Transform> wheelBoneFL, wheelBoneFR, wheelBoneRL, wheelBoneRR;
    SpringCorners corners;

    // ---- axle objects of the axle-set look-up ----
    // One axle type's objects in the model: its axle and spring set at each end (none at an end
    // the type does not have), its set of top markers under "body", and the two control boxes
    // of a front axle with one bone per wheel.
    struct AxleSet {
        engine::Ref<engine::Transform> front, rear;
        engine::Ref<engine::Transform> springsFront, springsRear;
        engine::Ref<engine::Transform> bodyMarkers;
        engine::Ref<engine::Transform> boxLeft, boxRight;
    };
    engine::Ref<engine::Transform> body;
    std::array<AxleSet, 5> axleSets;  // by SuspensionType
    const AxleSet& Axles(SuspensionType type) const { return axleSets[static_cast<size_t>(type)]; }

    // ---- run state ----
    bool tempAxle = false;  // the workshop preview is used, with the two indices below
    int tempIndexFront = 0;
    int tempIndexRear = 0;
    int index = -1;  // owned slot read from the object's name
    // The record published to other players, made by a saved or preview run with a slot.
    ::MultiplayerDataSuspension MultiplayerDataSuspension;
    // The remote record being applied.
    ::MultiplayerDataSuspension data;
    bool refreshMultiplayer = false;

    void Start() override;

    // A set-up run from the store (or, with tempAxle, the axle shop's preview indices), then
    // "RefreshRear".
    void Refresh(bool tempAxle, int tempIndexFront, int tempIndexRear);
    // A set-up run from another player's record. No event.
    void RefreshMultiplayer(const ::MultiplayerDataSuspension& data);

    // Dresses one wheel visual (or the spare wheel): the tire and rim variants and the rim size.
    void SetRimSize(engine::Transform* wheel, float size, int tire, int rim, int wheelNumber,
                    bool hideUnutar);
    void HideTiresRims();
    void HideAllTiresRims() { HideTiresRims(); }
    // Shows the given variants at the current rim sizes; the stored choices stay.
    void SetRimSizeTemp(int frontTire, int rearTire, int frontRim, int RearRim);
    // -1 keeps this component's rear tire or rim.
    void SetSpareWheel(engine::Transform* wheel, int rearWheelTire, int rearWheelRim);
    // Snow tracks: one object and one material per wheel, in wheel order. Friction and centre of
    // mass change by the same amount again on every call.
    void SetupTracks(float radius,
                     const std::vector<std::shared_ptr<engine::Material>>& tracksMaterials,
                     const std::vector<engine::Ref<engine::GameObject>>& tracks);
    void SetPower(int index, int start, int max, int maxStages);
    // Adds to the current forward friction on every call.
    void SetGrip(int index, float start, float max, int maxStages);

private:
    void SetupRun();
    void SetSavedModifications();
    void RefreshTempData();
    void SetMultiplayerModifications();
    void GetATVComponents();
    void GetCrawlerComponents();
    void GetSxSComponents();
    void GetComponents();
    void GetCornerPieces();
    // Shows the chosen type's objects at one end and takes that end's corner pieces and bones.
    void RigEnd(SuspensionPosition end);
    void ApplyComponents();
    void SetupSpringForce();
    void SetupTravel();
    void SetupDamping();
    void SetupRims();
    void SetupShockSize();
    void SetupRearSteering();
    void SetupWheelSizes();
    void SetupTrackWidth();
    void SetupSuspensionMesh();
    void StretchAxles();
    void HandOverToRig();

    // Wheel i of the controller; null when there is none.
    engine::WheelController* Wheel(size_t i) const;
    // The wheels the set-up tunes: a second rear axle's two take the rear values.
    size_t WheelCount() const;
    engine::Transform* Visual(size_t i) const;

    engine::Ref<engine::SkinnedMeshRenderer> skin;  // last given a blend weight
    engine::Ref<engine::Transform> tuba;            // rim last shown

    float refWheelWidthFront = 0.0f;
    float refWheelWidthRear = 0.0f;
    float refFLwcposX = 0.0f;
    float refFRwcposx = 0.0f;
    float refRLwcposX = 0.0f;
    float refRRwcposX = 0.0f;
    float localScaleX = 0.0f;
    // The x and y scales the shock size is added to, by end (front, rear) and piece (spring,
    // spring arm, hydraulic), taken from the left-hand corner.
    struct BaseScale {
        float x = 0.0f;
        float y = 0.0f;
    };
    std::array<std::array<BaseScale, 3>, 2> shockBases{};
    // The control boxes' local x in the model (left, right), by axle type.
    std::array<std::array<float, 2>, 5> boxBaseX{};
    bool freshStart = true;
    float refRLwcposZ = 0.0f;
    float refRRwcposZ = 0.0f;
};
