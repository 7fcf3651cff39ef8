#include "vehicle/Suspension.h"

#include <algorithm>
#include <cmath>

#include "core/CustomizationNames.h"
#include "core/DefaultData.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "platform/engine/Reflection.h"
#include "vehicle/Rigging.h"
#include "vehicle/TempCustomize.h"

using engine::Ref;
using engine::Transform;
using engine::Vector3;
using engine::WheelController;

namespace {

namespace cn = customization;
using Type = Suspension::SuspensionType;

// The offset slider of the axle tuning page tops out here; models carry no value of their own.
constexpr float kRearAxleOffsetMax = 0.6f;

void Show(Transform* t, bool visible) {
    if (t) t->gameObject()->SetActive(visible);
}
void Show(const Ref<Transform>& t, bool visible) {
    Show(t.Get(), visible);
}

Transform* Child(const Ref<Transform>& parent, const std::string& name) {
    return parent ? Helper::GetChild(parent.Get(), name) : nullptr;
}

// Position `i` of `list`; position 0 when `i` is outside it; `current` for an empty list.
Type PickType(const std::vector<Type>& list, int i, Type current) {
    if (list.empty()) return current;
    if (i < 0 || static_cast<size_t>(i) >= list.size()) return list.front();
    return list[static_cast<size_t>(i)];
}

// A value from another player: finite, at least `lowest` (above it when `aboveLowest`) and at
// most twice the largest value the model's tuning allows; otherwise `fallback`.
float Received(float v, float fallback, float lowest, bool aboveLowest, float largestTuning) {
    if (!std::isfinite(v)) return fallback;
    if (aboveLowest ? v <= lowest : v < lowest) return fallback;
    if (v > 2.0f * largestTuning) return fallback;
    return v;
}
int Received(int v, int fallback, int lowest, int largestTuning) {
    if (v < lowest || static_cast<long long>(v) > 2LL * largestTuning) return fallback;
    return v;
}

void SetLocalX(Transform* t, float x) {
    Vector3 p = t->localPosition();
    p.x = x;
    t->SetLocalPosition(p);
}

// Thickness of a spring piece from its end's base scales, keeping its length.
void Thicken(const Ref<Transform>& piece, float baseX, float baseY, float shock) {
    if (!piece) return;
    piece->SetLocalScale({baseX + shock, baseY + shock, piece->localScale().z});
}

void TakeBase(const Ref<Transform>& piece, float& x, float& y) {
    if (!piece) return;
    x = piece->localScale().x;
    y = piece->localScale().y;
}

}  // namespace

// ---------------- set-up run ----------------

WheelController* Suspension::Wheel(size_t i) const {
    engine::VehicleController* vc = VehicleController.Get();
    if (!vc || i >= vc->wheels.size()) return nullptr;
    return vc->wheels[i].Get();
}

Transform* Suspension::Visual(size_t i) const {
    WheelController* w = Wheel(i);
    return w ? w->visual.Get() : nullptr;
}

void Suspension::Start() {
    SetupRun();
}

void Suspension::Refresh(bool tempAxleArg, int tempIndexFrontArg, int tempIndexRearArg) {
    tempAxle = tempAxleArg;
    tempIndexFront = tempIndexFrontArg;
    tempIndexRear = tempIndexRearArg;
    SetupRun();
    EventManager::Trigger(events::RefreshRear);
}

void Suspension::RefreshMultiplayer(const ::MultiplayerDataSuspension& dataArg) {
    refreshMultiplayer = true;
    data = dataArg;
    SetupRun();
    refreshMultiplayer = false;
}

void Suspension::SetupRun() {
    if (WheelController* w = Wheel(0)) refWheelWidthFront = w->tire.width;
    if (WheelController* w = Wheel(2)) refWheelWidthRear = w->tire.width;
    if (freshStart) {
        float* refX[] = {&refFLwcposX, &refFRwcposx, &refRLwcposX, &refRRwcposX};
        for (size_t i = 0; i < 4; ++i)
            if (WheelController* w = Wheel(i)) *refX[i] = w->transform()->localPosition().x;
        if (WheelController* w = Wheel(2)) refRLwcposZ = w->transform()->localPosition().z;
        if (WheelController* w = Wheel(3)) refRRwcposZ = w->transform()->localPosition().z;
    }

    if (tempAxle)
        RefreshTempData();
    else if (refreshMultiplayer)
        SetMultiplayerModifications();
    else
        SetSavedModifications();

    if (isATV)
        GetATVComponents();
    else if (isCrawler)
        GetCrawlerComponents();
    else if (isSxs)
        GetSxSComponents();
    else
        GetComponents();
    freshStart = false;
}

// ---------------- sources ----------------

void Suspension::SetSavedModifications() {
    index = Helper::GetIndex(gameObject()->name);
    if (index < 0) {
        // A model not spawned from an owned slot shows its own set-up.
        if (multipleSuspensions) {
            if (!frontSuspensions.empty()) suspensionFront = frontSuspensions.front();
            if (!rearSuspensions.empty()) suspensionRear = rearSuspensions.front();
        }
        if (WheelController* w = Wheel(0)) {
            springForceFront = w->spring.maxForce;
            travelFront = w->spring.maxLength;
        }
        if (WheelController* w = Wheel(2)) {
            springForceRear = w->spring.maxForce;
            travelRear = w->spring.maxLength;
        }
        shockSizeFront = shockSizeFrontDefault;
        shockSizeRear = shockSizeRearDefault;
        dampingBumpFront = dampingBumpFrontDefault;
        dampingReboundFront = dampingReboundFrontDefault;
        dampingBumpRear = dampingBumpRearDefault;
        dampingReboundRear = dampingReboundRearDefault;
        return;
    }

    auto getInt = [this](const std::string& name) {
        return SaveSystem::OwnedVehicleGetCustomization(index, name);
    };
    auto getFloat = [this](const std::string& name) {
        return SaveSystem::OwnedVehicleGetCustomization(index, name, true);
    };
    // A value never stored (or stored as 0) is repaired in the store with the model's default.
    auto getRepaired = [&](const std::string& name, float fallback) {
        float v = getFloat(name);
        if (v == 0.0f) {
            SaveSystem::OwnedVehicleSetCustomization(index, name, fallback);
            v = getFloat(name);
        }
        return v;
    };

    if (!tempAxle && multipleSuspensions) {
        suspensionFront = PickType(frontSuspensions, getInt(cn::FrontAxle), suspensionFront);
        suspensionRear = PickType(rearSuspensions, getInt(cn::RearAxle), suspensionRear);
    }
    int a = getInt(cn::FrontAxle);
    int b = getInt(cn::RearAxle);
    if (tempAxle) {
        a = tempIndexFront;
        b = tempIndexRear;
    }
    const auto front = [a](const char* option) { return cn::AxleKey(cn::FrontAxle, a, option); };
    const auto rear = [b](const char* option) { return cn::AxleKey(cn::RearAxle, b, option); };

    axleFrontWidth = getFloat(front(cn::AxisWidth));
    axleRearWidth = getFloat(rear(cn::AxisWidth));
    springForceFront = getRepaired(front(cn::SpringForce), springForceFrontDefault);
    springForceRear = getRepaired(rear(cn::SpringForce), springForceRearDefault);
    travelFront = getRepaired(front(cn::Travel), travelFrontDefault);
    travelRear = getRepaired(rear(cn::Travel), travelRearDefault);
    shockSizeFront = getFloat(front(cn::ShockSize));
    shockSizeRear = getFloat(rear(cn::ShockSize));

    // One stored value moves bump and rebound together.
    const int dFront = getInt(front(cn::Damping));
    dampingBumpFront = dampingBumpFrontDefault + dFront;
    dampingReboundFront = dampingReboundFrontDefault + dFront;
    const int dRear = getInt(rear(cn::Damping));
    dampingBumpRear = dampingBumpRearDefault + dRear;
    dampingReboundRear = dampingReboundRearDefault + dRear;

    rimSizeFront = getInt(cn::FrontRimsSize);
    rimSizeRear = getInt(cn::RearRimsSize);
    wheelWidthFront = getFloat(cn::FrontWheelsWidth);
    wheelWidthRear = getFloat(cn::RearWheelsWidth);
    wheelRadiusFront = getFloat(cn::FrontWheelsRadius);
    wheelRadiusRear = getFloat(cn::RearWheelsRadius);
    frontWheelTire = getInt(cn::FrontTires);
    rearWheelTire = getInt(cn::RearTires);
    frontWheelRim = getInt(cn::FrontRims);
    rearWheelRim = getInt(cn::RearRims);

    rearSteering = getFloat(rear(cn::Steering));
    rearAxleOffset = getFloat(rear(cn::Offset));

    // The published axle indices are the stored ones, also during an axle preview.
    ::MultiplayerDataSuspension record;
    record.suspensionFront = getInt(cn::FrontAxle);
    record.suspensionRear = getInt(cn::RearAxle);
    record.axleFrontWidth = axleFrontWidth;
    record.axleRearWidth = axleRearWidth;
    record.springForceFront = springForceFront;
    record.springForceRear = springForceRear;
    record.travelFront = travelFront;
    record.travelRear = travelRear;
    record.shockSizeFront = shockSizeFront;
    record.shockSizeRear = shockSizeRear;
    record.rimSizeFront = rimSizeFront;
    record.rimSizeRear = rimSizeRear;
    record.wheelWidthFront = wheelWidthFront;
    record.wheelWidthRear = wheelWidthRear;
    record.wheelRadiusFront = wheelRadiusFront;
    record.wheelRadiusRear = wheelRadiusRear;
    record.rearAxleOffset = rearAxleOffset;
    MultiplayerDataSuspension = record;
}

void Suspension::RefreshTempData() {
    SetSavedModifications();
    TempCustomize* preview = TempCustomize::instance.Get();
    if (preview && preview->modified) {
        frontWheelRim = preview->frontRims;
        rearWheelRim = preview->rearRims;
        frontWheelTire = preview->frontTires;
        rearWheelTire = preview->rearTires;
    }
}

void Suspension::SetMultiplayerModifications() {
    const ::MultiplayerDataSuspension& d = data;
    if (multipleSuspensions) {
        suspensionFront = PickType(frontSuspensions, d.suspensionFront, suspensionFront);
        suspensionRear = PickType(rearSuspensions, d.suspensionRear, suspensionRear);
    }
    // Another player's values: anything not finite or far outside what this model can be tuned
    // to falls back to the model's default.
    axleFrontWidth =
        Received(d.axleFrontWidth, axleFrontWidthMin, std::min(0.0f, axleFrontWidthMin), false,
                 std::max(axleFrontWidthMin, axleFrontWidthMax));
    axleRearWidth = Received(d.axleRearWidth, axleRearWidthMin, std::min(0.0f, axleRearWidthMin),
                             false, std::max(axleRearWidthMin, axleRearWidthMax));
    springForceFront = Received(d.springForceFront, springForceFrontDefault, 0.0f, false,
                                std::max(springForceFrontDefault, springForceFrontMax));
    springForceRear = Received(d.springForceRear, springForceRearDefault, 0.0f, false,
                               std::max(springForceRearDefault, springForceRearMax));
    travelFront = Received(d.travelFront, travelFrontDefault, 0.0f, false,
                           std::max({travelFrontDefault, travelFrontMin, travelFrontMax}));
    travelRear = Received(d.travelRear, travelRearDefault, 0.0f, false,
                          std::max({travelRearDefault, travelRearMin, travelRearMax}));
    shockSizeFront =
        Received(d.shockSizeFront, shockSizeFrontDefault, std::min(0.0f, shockSizeFrontMin), false,
                 std::max({shockSizeFrontDefault, shockSizeFrontMin, shockSizeFrontMax}));
    shockSizeRear =
        Received(d.shockSizeRear, shockSizeRearDefault, std::min(0.0f, shockSizeRearMin), false,
                 std::max({shockSizeRearDefault, shockSizeRearMin, shockSizeRearMax}));
    rimSizeFront = Received(d.rimSizeFront, rimSizeFrontDefault, std::min(0, rimSizeFrontMin),
                            std::max({rimSizeFrontDefault, rimSizeFrontMin, rimSizeFrontMax}));
    rimSizeRear = Received(d.rimSizeRear, rimSizeRearDefault, std::min(0, rimSizeRearMin),
                           std::max({rimSizeRearDefault, rimSizeRearMin, rimSizeRearMax}));
    wheelWidthFront =
        Received(d.wheelWidthFront, wheelWidthFrontDefault, 0.0f, true,
                 std::max({wheelWidthFrontDefault, wheelWidthFrontMin, wheelWidthFrontMax}));
    wheelWidthRear =
        Received(d.wheelWidthRear, wheelWidthRearDefault, 0.0f, true,
                 std::max({wheelWidthRearDefault, wheelWidthRearMin, wheelWidthRearMax}));
    wheelRadiusFront =
        Received(d.wheelRadiusFront, wheelRadiusFrontDefault, 0.0f, true,
                 std::max({wheelRadiusFrontDefault, wheelRadiusFrontMin, wheelRadiusFrontMax}));
    wheelRadiusRear =
        Received(d.wheelRadiusRear, wheelRadiusRearDefault, 0.0f, true,
                 std::max({wheelRadiusRearDefault, wheelRadiusRearMin, wheelRadiusRearMax}));
    frontWheelTire = d.frontWheelTire;
    rearWheelTire = d.rearWheelTire;
    frontWheelRim = d.frontWheelRim;
    rearWheelRim = d.rearWheelRim;
    rearAxleOffset = Received(d.rearAxleOffset, 0.0f, 0.0f, false, kRearAxleOffsetMax);

    dampingBumpFront = dampingBumpFrontDefault;
    dampingReboundFront = dampingReboundFrontDefault;
    dampingBumpRear = dampingBumpRearDefault;
    dampingReboundRear = dampingReboundRearDefault;
    rearSteering = 0.0f;
}

// ---------------- look-ups ----------------

void Suspension::GetCornerPieces() {
    Transform* root = transform();
    springFL = Helper::GetChild(root, "SpringFL");
    springFR = Helper::GetChild(root, "SpringFR");
    springRL = Helper::GetChild(root, "SpringRL");
    springRR = Helper::GetChild(root, "SpringRR");
    springArmFL = Helper::GetChild(root, "SpringArmFL");
    springArmFR = Helper::GetChild(root, "SpringArmFR");
    springArmRL = Helper::GetChild(root, "SpringArmRL");
    springArmRR = Helper::GetChild(root, "SpringArmRR");
    springDistanceFL = Helper::GetChild(root, "SpringDistanceTopFL");
    springDistanceFR = Helper::GetChild(root, "SpringDistanceTopFR");
    springDistanceRL = Helper::GetChild(root, "SpringDistanceTopRL");
    springDistanceRR = Helper::GetChild(root, "SpringDistanceTopRR");
    springDistanceBottomFL = Helper::GetChild(root, "SpringDistanceBottomFL");
    springDistanceBottomFR = Helper::GetChild(root, "SpringDistanceBottomFR");
    springDistanceBottomRL = Helper::GetChild(root, "SpringDistanceBottomRL");
    springDistanceBottomRR = Helper::GetChild(root, "SpringDistanceBottomRR");
}

void Suspension::GetATVComponents() {
    Transform* root = transform();
    wheelBoneFL = Helper::GetChild(root, "Control_Left");
    wheelBoneFR = Helper::GetChild(root, "Control_Right");
    axleBoneRear = Helper::GetChild(root, "Control_Rear");
    GetCornerPieces();
    ApplyComponents();
}

void Suspension::GetCrawlerComponents() {
    Transform* root = transform();
    axleBoneFront = Helper::GetChild(root, "Control_Front");
    axleBoneRear = Helper::GetChild(root, "Control_Rear");
    GetCornerPieces();
    ApplyComponents();
}

void Suspension::GetSxSComponents() {
    Transform* root = transform();
    wheelBoneFL = Helper::GetChild(root, "Control_Front_Left");
    wheelBoneFR = Helper::GetChild(root, "Control_Front_Right");
    wheelBoneRL = Helper::GetChild(root, "Control_Rear_Left");
    wheelBoneRR = Helper::GetChild(root, "Control_Rear_Right");
    GetCornerPieces();
    ApplyComponents();
}

void Suspension::GetComponents() {
    Transform* root = transform();
    solidAxleFront = root->Find("SolidAxleFront");
    solidAxleRear = root->Find("SolidAxleRear");
    solidAxleSpringsFront = root->Find("SolidAxleSpringsFront");
    solidAxleSpringsRear = root->Find("SolidAxleSpringsRear");
    if (!isSemiTruck) {
        solidAxleProFront = root->Find("SolidAxleProFront");
        solidAxleProRear = root->Find("SolidAxleProRear");
        independentAxleFront = root->Find("IndependentAxleFront");
        trophyAxleFront = root->Find("TrophyAxleFront");
        trophyAxleRear = root->Find("TrophyAxleRear");
        ibeamAxleFront = root->Find("IbeamAxleFront");
        solidAxleProSpringsFront = root->Find("SolidAxleProSpringsFront");
        solidAxleProSpringsRear = root->Find("SolidAxleProSpringsRear");
        independentAxleSpringsFront = root->Find("IndependentAxleSpringsFront");
        trophyAxleSpringsFront = root->Find("TrophyAxleSpringsFront");
        trophyAxleSpringsRear = root->Find("TrophyAxleSpringsRear");
        ibeamAxleSpringsFront = root->Find("IbeamAxleSpringsFront");
    }
    body = root->Find("body");
    auto bodySet = [this](const char* name) { return body ? body->Find(name) : nullptr; };
    bodySolidAxle = bodySet("SolidAxle");
    bodySolidAxlePro = bodySet("SolidAxlePro");
    bodyIndependentAxle = bodySet("IndependentAxle");
    bodyTrophyAxle = bodySet("TrophyAxle");
    bodyIbeamAxle = bodySet("IbeamAxle");

    independentAxleBoxLeft = Child(independentAxleFront, "Control_Box_Left");
    independentAxleBoxRight = Child(independentAxleFront, "Control_Box_Right");
    trophyAxleBoxLeft = Child(trophyAxleFront, "Control_Box_Left");
    trophyAxleBoxRight = Child(trophyAxleFront, "Control_Box_Right");
    ibeamAxleBoxLeft = Child(ibeamAxleFront, "Control_Box_Left");
    ibeamAxleBoxRight = Child(ibeamAxleFront, "Control_Box_Right");

    Show(bodySolidAxle, false);
    Show(solidAxleFront, false);
    Show(solidAxleRear, false);
    if (!isSemiTruck) {
        for (const Ref<Transform>* t :
             {&bodySolidAxlePro, &bodyIndependentAxle, &bodyTrophyAxle, &bodyIbeamAxle,
              &solidAxleProFront, &solidAxleProRear, &independentAxleFront, &trophyAxleFront,
              &trophyAxleRear, &ibeamAxleFront, &solidAxleSpringsFront, &solidAxleSpringsRear,
              &solidAxleProSpringsFront, &solidAxleProSpringsRear, &independentAxleSpringsFront,
              &trophyAxleSpringsFront, &trophyAxleSpringsRear, &ibeamAxleSpringsFront})
            Show(*t, false);
    }

    // A solid axle bone at the front, or one bone per wheel; tops on the type's body set.
    auto frontSolid = [&](const Ref<Transform>& axle, const Ref<Transform>& springs,
                          const Ref<Transform>& bodyMarkers, bool arms) {
        Show(axle, true);
        Show(springs, true);
        Show(bodyMarkers, true);
        springFL = Child(springs, "SpringFL");
        springFR = Child(springs, "SpringFR");
        if (arms) {
            springArmFL = Child(springs, "SpringArmFL");
            springArmFR = Child(springs, "SpringArmFR");
        }
        axleBoneFront = Child(axle, "Control_Front");
        springDistanceBottomFL = Child(axle, "SpringDistanceBottomFL");
        springDistanceBottomFR = Child(axle, "SpringDistanceBottomFR");
        springDistanceFL = Child(bodyMarkers, "SpringDistanceTopFL");
        springDistanceFR = Child(bodyMarkers, "SpringDistanceTopFR");
        Show(Child(bodyMarkers, "SpringDistanceTopRL"), false);
        Show(Child(bodyMarkers, "SpringDistanceTopRR"), false);
    };
    auto frontSplit = [&](const Ref<Transform>& axle, const Ref<Transform>& springs,
                          const Ref<Transform>& bodyMarkers, bool hydros) {
        Show(axle, true);
        Show(bodyMarkers, true);
        Show(springs, true);
        springFL = Child(springs, "SpringFL");
        springFR = Child(springs, "SpringFR");
        wheelBoneFL = Child(axle, "Control_Left");
        wheelBoneFR = Child(axle, "Control_Right");
        springDistanceBottomFL = Child(axle, "SpringDistanceBottomFL");
        springDistanceBottomFR = Child(axle, "SpringDistanceBottomFR");
        springDistanceFL = Child(bodyMarkers, "SpringDistanceTopFL");
        springDistanceFR = Child(bodyMarkers, "SpringDistanceTopFR");
        if (hydros) {
            hydroFL = Child(springs, "HydroFL");
            hydroFR = Child(springs, "HydroFR");
            hydroDistanceBottomFL = Child(axle, "HydroDistanceBottomFL");
            hydroDistanceBottomFR = Child(axle, "HydroDistanceBottomFR");
            hydroDistanceFL = Child(bodyMarkers, "HydroDistanceTopFL");
            hydroDistanceFR = Child(bodyMarkers, "HydroDistanceTopFR");
        }
    };
    switch (suspensionFront) {
        case Type::Solid:
            frontSolid(solidAxleFront, solidAxleSpringsFront, bodySolidAxle, false);
            break;
        case Type::SolidPro:
            frontSolid(solidAxleProFront, solidAxleProSpringsFront, bodySolidAxlePro, true);
            break;
        case Type::Independent:
            frontSplit(independentAxleFront, independentAxleSpringsFront, bodyIndependentAxle,
                       false);
            break;
        case Type::Trophy:
            frontSplit(trophyAxleFront, trophyAxleSpringsFront, bodyTrophyAxle, true);
            break;
        case Type::Ibeam:
            frontSplit(ibeamAxleFront, ibeamAxleSpringsFront, bodyIbeamAxle, false);
            break;
    }

    auto rear = [&](const Ref<Transform>& axle, const Ref<Transform>& springs,
                    const Ref<Transform>& bodyMarkers, bool arms, bool hydros) {
        Show(springs, true);
        Show(axle, true);
        Show(bodyMarkers, true);
        springRL = Child(springs, "SpringRL");
        springRR = Child(springs, "SpringRR");
        if (arms) {
            springArmRL = Child(springs, "SpringArmRL");
            springArmRR = Child(springs, "SpringArmRR");
        }
        axleBoneRear = Child(axle, "Control_Rear");
        springDistanceBottomRL = Child(axle, "SpringDistanceBottomRL");
        springDistanceBottomRR = Child(axle, "SpringDistanceBottomRR");
        springDistanceRL = Child(bodyMarkers, "SpringDistanceTopRL");
        springDistanceRR = Child(bodyMarkers, "SpringDistanceTopRR");
        if (hydros) {
            hydroRL = Child(springs, "HydroRL");
            hydroRR = Child(springs, "HydroRR");
            hydroDistanceBottomRL = Child(axle, "HydroDistanceBottomRL");
            hydroDistanceBottomRR = Child(axle, "HydroDistanceBottomRR");
            hydroDistanceRL = Child(bodyMarkers, "HydroDistanceTopRL");
            hydroDistanceRR = Child(bodyMarkers, "HydroDistanceTopRR");
        }
        Show(Child(bodyMarkers, "SpringDistanceTopFL"), false);
        Show(Child(bodyMarkers, "SpringDistanceTopFR"), false);
        if (hydros) {
            Show(Child(bodyMarkers, "HydroDistanceTopFL"), false);
            Show(Child(bodyMarkers, "HydroDistanceTopFR"), false);
        }
    };
    switch (suspensionRear) {
        case Type::Trophy:
            rear(trophyAxleRear, trophyAxleSpringsRear, bodyTrophyAxle, true, true);
            break;
        case Type::SolidPro:
            rear(solidAxleProRear, solidAxleProSpringsRear, bodySolidAxlePro, true, false);
            break;
        case Type::Solid:
            rear(solidAxleRear, solidAxleSpringsRear, bodySolidAxle, false, false);
            break;
        case Type::Independent:
        case Type::Ibeam:
            break;
    }
    ApplyComponents();
}

// ---------------- application ----------------

void Suspension::ApplyComponents() {
    SetupSpringForce();
    SetupTravel();
    SetupDamping();
    SetupRims();
    SetupShockSize();
    SetupRearSteering();
    SetupWheelSizes();
    SetupTrackWidth();
    SetupSuspensionMesh();
    HandOverToRig();
}

void Suspension::SetupSpringForce() {
    for (size_t i = 0; i < 4; ++i)
        if (WheelController* w = Wheel(i))
            w->spring.maxForce = i < 2 ? springForceFront : springForceRear;
}

void Suspension::SetupTravel() {
    const size_t count = hasTwoRearAxles ? 6 : 4;
    for (size_t i = 0; i < count; ++i)
        if (WheelController* w = Wheel(i)) w->spring.maxLength = i < 2 ? travelFront : travelRear;
}

void Suspension::SetupDamping() {
    for (size_t i = 0; i < 4; ++i) {
        WheelController* w = Wheel(i);
        if (!w) continue;
        w->damper.bumpForce = static_cast<float>(i < 2 ? dampingBumpFront : dampingBumpRear);
        w->damper.reboundForce =
            static_cast<float>(i < 2 ? dampingReboundFront : dampingReboundRear);
    }
}

void Suspension::SetupRims() {
    HideTiresRims();
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        SetRimSize(
            Visual(static_cast<size_t>(i)), static_cast<float>(front ? rimSizeFront : rimSizeRear),
            front ? frontWheelTire : rearWheelTire, front ? frontWheelRim : rearWheelRim, i, isSxs);
    }
}

void Suspension::SetupShockSize() {
    if (freshStart || tempAxle) {
        TakeBase(springFL, springScaleFrontX, springScaleFrontZ);
        TakeBase(springArmFL, springArmScaleFrontX, springArmScaleFrontZ);
        TakeBase(hydroFL, hydroScaleFrontX, hydroScaleFrontZ);
        TakeBase(springRL, springScaleRearX, springScaleRearZ);
        TakeBase(springArmRL, springArmScaleRearX, springArmScaleRearZ);
        TakeBase(hydroRL, hydroScaleRearX, hydroScaleRearZ);
    }
    if (tempAxle) {
        // An axle preview shows the bare springs.
        shockSizeFront = 0.0f;
        shockSizeRear = 0.0f;
    }
    if (refreshMultiplayer) {
        for (float* base : {&springScaleFrontX, &springScaleFrontZ, &springScaleRearX,
                            &springScaleRearZ, &springArmScaleFrontX, &springArmScaleFrontZ,
                            &springArmScaleRearX, &springArmScaleRearZ, &hydroScaleFrontX,
                            &hydroScaleFrontZ, &hydroScaleRearX, &hydroScaleRearZ})
            *base = 1.0f;
    }
    Thicken(springFL, springScaleFrontX, springScaleFrontZ, shockSizeFront);
    Thicken(springFR, springScaleFrontX, springScaleFrontZ, shockSizeFront);
    Thicken(springArmFL, springArmScaleFrontX, springArmScaleFrontZ, shockSizeFront);
    Thicken(springArmFR, springArmScaleFrontX, springArmScaleFrontZ, shockSizeFront);
    Thicken(hydroFL, hydroScaleFrontX, hydroScaleFrontZ, shockSizeFront);
    Thicken(hydroFR, hydroScaleFrontX, hydroScaleFrontZ, shockSizeFront);
    Thicken(springRL, springScaleRearX, springScaleRearZ, shockSizeRear);
    Thicken(springRR, springScaleRearX, springScaleRearZ, shockSizeRear);
    Thicken(springArmRL, springArmScaleRearX, springArmScaleRearZ, shockSizeRear);
    Thicken(springArmRR, springArmScaleRearX, springArmScaleRearZ, shockSizeRear);
    Thicken(hydroRL, hydroScaleRearX, hydroScaleRearZ, shockSizeRear);
    Thicken(hydroRR, hydroScaleRearX, hydroScaleRearZ, shockSizeRear);
}

void Suspension::SetupRearSteering() {
    engine::VehicleController* vc = VehicleController.Get();
    if (vc && vc->axles.size() > 1) vc->axles[1].steerCoefficient = rearSteering;
}

void Suspension::SetupWheelSizes() {
    // Each end's visuals are rescaled from the reference wheel's scale and tire; a reference
    // tire of 0 or less gives no scale to work from, so the visuals stay as they are.
    auto width = [this](size_t ref, float value) {
        WheelController* w0 = Wheel(ref);
        if (!w0) return;
        Transform* v0 = Visual(ref);
        const float s = v0 ? v0->localScale().x : 0.0f;
        const float old = w0->tire.width;
        const bool rescale = v0 && value != old && value > 0.0f && old > 0.0f;
        for (size_t i = ref; i < ref + 2; ++i) {
            WheelController* w = Wheel(i);
            if (!w) continue;
            w->tire.width = value;
            Transform* v = w->visual.Get();
            if (v && rescale) {
                Vector3 scale = v->localScale();
                v->SetLocalScale({s / old * value, scale.y, scale.z});
            }
        }
    };
    auto radius = [this](size_t ref, float value) {
        WheelController* w0 = Wheel(ref);
        if (!w0) return;
        Transform* v0 = Visual(ref);
        const float y0 = v0 ? v0->localScale().y : 0.0f;
        const float old = w0->tire.radius;
        const bool rescale = v0 && value != old && value > 0.0f && old > 0.0f;
        for (size_t i = ref; i < ref + 2; ++i) {
            WheelController* w = Wheel(i);
            if (!w) continue;
            w->tire.radius = value;
            Transform* v = w->visual.Get();
            if (v && rescale) {
                const float yz = y0 / old * value;
                v->SetLocalScale({v->localScale().x, yz, yz});
            }
        }
    };
    width(0, wheelWidthFront);
    width(2, wheelWidthRear);
    radius(0, wheelRadiusFront);
    radius(2, wheelRadiusRear);
}

void Suspension::SetupTrackWidth() {
    auto place = [this](size_t i, float x, const float* z) {
        WheelController* w = Wheel(i);
        if (!w) return;
        Vector3 p = w->transform()->localPosition();
        p.x = x;
        if (z) p.z = *z;
        w->transform()->SetLocalPosition(p);
    };
    const float rearZL = refRLwcposZ - rearAxleOffset;
    const float rearZR = refRRwcposZ - rearAxleOffset;
    place(0, refFLwcposX - axleFrontWidth / 2.0f, nullptr);
    place(1, refFRwcposx + axleFrontWidth / 2.0f, nullptr);
    place(2, refRLwcposX - axleRearWidth / 2.0f, &rearZL);
    place(3, refRRwcposX + axleRearWidth / 2.0f, &rearZR);
}

void Suspension::SetupSuspensionMesh() {
    auto blend = [this](const char* child, float weight) {
        Transform* t = transform()->Find(child);
        skin = t ? t->gameObject()->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
        if (skin) skin->SetBlendShapeWeight(0, weight);
    };
    if (isATV) {
        blend("Suspension", axleRearWidth * 100.0f);
    } else if (isCrawler) {
        blend("Suspension_Front", axleFrontWidth * 50.0f);
        blend("Suspension_Rear", axleRearWidth * 50.0f);
    } else if (!isSxs) {
        StretchAxles();
    }
}

void Suspension::StretchAxles() {
    WheelController* w0 = Wheel(0);
    WheelController* w2 = Wheel(2);
    // Half the front tire change but the whole rear one, as the models are built.
    const float u = w0 ? (refWheelWidthFront - w0->tire.width) / 2.0f : 0.0f;
    const float t = w2 ? refWheelWidthRear - w2->tire.width : 0.0f;
    auto stretch = [this](const Ref<Transform>& axle, float change, float width, float omjer) {
        if (!axle) return;
        float base = localScaleX;
        if (freshStart) {
            base = axle->localScale().x;
            localScaleX = base;
        }
        Vector3 scale = axle->localScale();
        axle->SetLocalScale({change + base + width * 0.5f * omjer, scale.y, scale.z});
    };
    stretch(solidAxleFront, u, axleFrontWidth, solidAxleFrontOmjer);
    stretch(solidAxleProFront, u, axleFrontWidth, solidAxleFrontOmjer);
    stretch(solidAxleProRear, t, axleRearWidth, solidAxleRearOmjer);
    stretch(solidAxleRear, t, axleRearWidth, solidAxleRearOmjer);
    stretch(trophyAxleRear, t, axleRearWidth, solidAxleRearOmjer);

    auto box = [this](const Ref<Transform>& b, float& base, float shift) {
        if (!b) return;
        if (freshStart) base = b->localPosition().x;
        SetLocalX(b.Get(), base + shift);
    };
    box(independentAxleBoxLeft, axleIndependentPosLeftX, -axleFrontWidth / 2.0f);
    box(independentAxleBoxRight, axleIndependentPosRightX, axleFrontWidth / 2.0f);
    box(trophyAxleBoxLeft, axleTrophyPosLeftX, -axleFrontWidth / 2.0f);
    box(trophyAxleBoxRight, axleTrophyPosRightX, axleFrontWidth / 2.0f);
    box(ibeamAxleBoxLeft, axleIbeamPosLeftX, -axleFrontWidth / 2.0f);
    box(ibeamAxleBoxRight, axleIbeamPosRightX, axleFrontWidth / 2.0f);
}

void Suspension::HandOverToRig() {
    engine::VehicleController* vc = VehicleController.Get();
    auto* rig = vc ? dynamic_cast<Rigging*>(vc->rig.Get()) : nullptr;
    if (!rig) return;
    rig->springFL = springFL;
    rig->springFR = springFR;
    rig->springRL = springRL;
    rig->springRR = springRR;
    rig->springArmFL = springArmFL;
    rig->springArmFR = springArmFR;
    rig->springArmRL = springArmRL;
    rig->springArmRR = springArmRR;
    rig->hydroFL = hydroFL;
    rig->hydroFR = hydroFR;
    rig->hydroRL = hydroRL;
    rig->hydroRR = hydroRR;
    rig->springDistanceFL = springDistanceFL;
    rig->springDistanceFR = springDistanceFR;
    rig->springDistanceRL = springDistanceRL;
    rig->springDistanceRR = springDistanceRR;
    rig->hydroDistanceFL = hydroDistanceFL;
    rig->hydroDistanceFR = hydroDistanceFR;
    rig->hydroDistanceRL = hydroDistanceRL;
    rig->hydroDistanceRR = hydroDistanceRR;
    rig->springDistanceBottomFL = springDistanceBottomFL;
    rig->springDistanceBottomFR = springDistanceBottomFR;
    rig->springDistanceBottomRL = springDistanceBottomRL;
    rig->springDistanceBottomRR = springDistanceBottomRR;
    rig->hydroDistanceBottomFL = hydroDistanceBottomFL;
    rig->hydroDistanceBottomFR = hydroDistanceBottomFR;
    rig->hydroDistanceBottomRL = hydroDistanceBottomRL;
    rig->hydroDistanceBottomRR = hydroDistanceBottomRR;
    // The model sizes the two lists; entries are replaced, never added.
    const Ref<Transform> axles[] = {axleBoneFront, axleBoneRear};
    for (size_t i = 0; i < 2 && i < rig->axleBones.size(); ++i) rig->axleBones[i] = axles[i];
    const Ref<Transform> wheels[] = {wheelBoneFL, wheelBoneFR, wheelBoneRL, wheelBoneRR};
    for (size_t i = 0; i < 4 && i < rig->wheelBones.size(); ++i) rig->wheelBones[i] = wheels[i];
}

// ---------------- wheel operations ----------------

void Suspension::SetRimSize(Transform* wheel, float size, int tire, int rim, int wheelNumber,
                            bool hideUnutar) {
    if (!wheel) return;
    const std::string tireName = "Tire-" + std::to_string(tire);
    tuba = Helper::GetChild(wheel, "Tuba-" + std::to_string(rim));
    Transform* tireObject = wheel->Find(tireName);
    skin = tireObject ? tireObject->gameObject()->GetComponent<engine::SkinnedMeshRenderer>()
                      : nullptr;

    const bool solidFront = suspensionFront == Type::Solid || suspensionFront == Type::SolidPro;
    if ((wheelNumber == 0 || wheelNumber == 1) && solidFront && !isATV && !isSxs)
        Show(wheel->Find("UnutarGume"), true);
    if (hideUnutar) Show(wheel->Find("UnutarGume"), false);

    Show(tuba, true);
    Show(Helper::GetChild(wheel, tireName), true);
    if (skin) skin->SetBlendShapeWeight(0, size);

    // The rim shrinks one hundredth per size step; sizes from 50 on start two steps later.
    const float d = size < 50.0f ? (size - 4.0f) / 100.0f : (size - 6.0f) / 100.0f;
    if (tuba) tuba->SetLocalScale({startRimSize.x, startRimSize.y - d, startRimSize.z - d});
}

void Suspension::HideTiresRims() {
    for (size_t i = 0; i < 4; ++i) {
        Transform* visual = Visual(i);
        if (!visual) continue;
        for (const auto& child : visual->children()) {
            const std::string& name = child->name;
            if (name.find("Tuba") != std::string::npos || name.find("Tire") != std::string::npos ||
                (i < 2 && name.find("UnutarGume") != std::string::npos))
                child->SetActive(false);
        }
    }
}

void Suspension::SetRimSizeTemp(int frontTire, int rearTire, int frontRim, int RearRim) {
    HideTiresRims();
    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        SetRimSize(Visual(static_cast<size_t>(i)),
                   static_cast<float>(front ? rimSizeFront : rimSizeRear),
                   front ? frontTire : rearTire, front ? frontRim : RearRim, i, isSxs);
    }
}

void Suspension::SetSpareWheel(Transform* wheel, int rearWheelTireArg, int rearWheelRimArg) {
    if (rearWheelTireArg >= 0) rearWheelTire = rearWheelTireArg;
    if (rearWheelRimArg >= 0) rearWheelRim = rearWheelRimArg;
    SetRimSize(wheel, static_cast<float>(rimSizeRear), rearWheelTire, rearWheelRim, 2, true);
}

void Suspension::SetupTracks(float radius,
                             const std::vector<std::shared_ptr<engine::Material>>& tracksMaterials,
                             const std::vector<Ref<engine::GameObject>>& tracks) {
    engine::VehicleController* vc = VehicleController.Get();
    if (!vc) return;
    // A wheel without its own track object and material keeps its wheel.
    const size_t count = std::min({vc->wheels.size(), tracks.size(), tracksMaterials.size()});
    for (size_t i = 0; i < count; ++i) {
        WheelController* w = vc->wheels[i].Get();
        if (!w) continue;
        w->tire.radius = radius;
        engine::GameObject* track = tracks[i].Get();
        w->nonRotatingVisual = track ? track->transform() : nullptr;
        w->singleRay = true;
        w->trackMode = true;
        w->trackMaterial = tracksMaterials[i];
        w->forwardFriction.forceCoefficient += 0.1f;
    }
    if (auto* com = vc->GetComponent<engine::CenterOfMass>()) {
        Vector3 o = com->offset;
        com->offset = {o.x, o.y - 0.2f, o.z};
    }
}

void Suspension::SetPower(int indexArg, int start, int max, int maxStages) {
    if (engine::VehicleController* vc = VehicleController.Get())
        vc->engine.maxPower = Helper::CalculatePower(indexArg, start, max, maxStages);
}

void Suspension::SetGrip(int indexArg, float start, float max, int maxStages) {
    engine::VehicleController* vc = VehicleController.Get();
    if (!vc) return;
    const DefaultData* defaults = vc->GetComponent<DefaultData>();
    if (!defaults) return;
    const float g = Helper::CalculateGrip(indexArg, start, max, maxStages);
    for (size_t i = 0; i < 4; ++i)
        if (WheelController* w = Wheel(i))
            w->forwardFriction.forceCoefficient += (g - defaults->defaultGrip) * 0.5f;
}

// ---------------- registration ----------------

using SuspensionType = Suspension::SuspensionType;
using SuspensionPosition = Suspension::SuspensionPosition;
ENGINE_ENUM_NAMES(SuspensionType, "Solid", "SolidPro", "Independent", "Trophy", "Ibeam");
ENGINE_ENUM_NAMES(SuspensionPosition, "Front", "Rear");

ENGINE_REFLECT(Suspension, engine::Behaviour) {
    t.Field("VehicleController", &Suspension::VehicleController);
    t.Field("isATV", &Suspension::isATV);
    t.Field("isCrawler", &Suspension::isCrawler);
    t.Field("isSxs", &Suspension::isSxs);
    t.Field("isCar", &Suspension::isCar);
    t.Field("isSemiTruck", &Suspension::isSemiTruck);
    t.Field("hasTwoRearAxles", &Suspension::hasTwoRearAxles);
    t.Field("multipleSuspensions", &Suspension::multipleSuspensions);
    t.Field("frontSuspensions", &Suspension::frontSuspensions);
    t.Field("rearSuspensions", &Suspension::rearSuspensions);
    t.Field("suspensionFront", &Suspension::suspensionFront);
    t.Field("suspensionRear", &Suspension::suspensionRear);
    t.Field("axleFrontWidth", &Suspension::axleFrontWidth);
    t.Field("axleRearWidth", &Suspension::axleRearWidth);
    t.Field("axleFrontWidthMin", &Suspension::axleFrontWidthMin);
    t.Field("axleFrontWidthMax", &Suspension::axleFrontWidthMax);
    t.Field("axleRearWidthMin", &Suspension::axleRearWidthMin);
    t.Field("axleRearWidthMax", &Suspension::axleRearWidthMax);
    t.Field("wheelWidthFront", &Suspension::wheelWidthFront);
    t.Field("wheelWidthFrontDefault", &Suspension::wheelWidthFrontDefault);
    t.Field("wheelRadiusFront", &Suspension::wheelRadiusFront);
    t.Field("wheelRadiusFrontDefault", &Suspension::wheelRadiusFrontDefault);
    t.Field("rimSizeFront", &Suspension::rimSizeFront);
    t.Field("rimSizeFrontDefault", &Suspension::rimSizeFrontDefault);
    t.Field("wheelWidthFrontMin", &Suspension::wheelWidthFrontMin);
    t.Field("wheelWidthFrontMax", &Suspension::wheelWidthFrontMax);
    t.Field("wheelRadiusFrontMin", &Suspension::wheelRadiusFrontMin);
    t.Field("wheelRadiusFrontMax", &Suspension::wheelRadiusFrontMax);
    t.Field("rimSizeFrontMin", &Suspension::rimSizeFrontMin);
    t.Field("rimSizeFrontMax", &Suspension::rimSizeFrontMax);
    t.Field("wheelWidthRear", &Suspension::wheelWidthRear);
    t.Field("wheelWidthRearDefault", &Suspension::wheelWidthRearDefault);
    t.Field("wheelRadiusRear", &Suspension::wheelRadiusRear);
    t.Field("wheelRadiusRearDefault", &Suspension::wheelRadiusRearDefault);
    t.Field("rimSizeRear", &Suspension::rimSizeRear);
    t.Field("rimSizeRearDefault", &Suspension::rimSizeRearDefault);
    t.Field("wheelWidthRearMin", &Suspension::wheelWidthRearMin);
    t.Field("wheelWidthRearMax", &Suspension::wheelWidthRearMax);
    t.Field("wheelRadiusRearMin", &Suspension::wheelRadiusRearMin);
    t.Field("wheelRadiusRearMax", &Suspension::wheelRadiusRearMax);
    t.Field("rimSizeRearMin", &Suspension::rimSizeRearMin);
    t.Field("rimSizeRearMax", &Suspension::rimSizeRearMax);
    t.Field("dampingBumpFront", &Suspension::dampingBumpFront);
    t.Field("dampingReboundFront", &Suspension::dampingReboundFront);
    t.Field("dampingBumpRear", &Suspension::dampingBumpRear);
    t.Field("dampingReboundRear", &Suspension::dampingReboundRear);
    t.Field("dampingBumpFrontDefault", &Suspension::dampingBumpFrontDefault);
    t.Field("dampingReboundFrontDefault", &Suspension::dampingReboundFrontDefault);
    t.Field("dampingBumpRearDefault", &Suspension::dampingBumpRearDefault);
    t.Field("dampingReboundRearDefault", &Suspension::dampingReboundRearDefault);
    t.Field("dampingUpgradePomak", &Suspension::dampingUpgradePomak);
    t.Field("springForceFront", &Suspension::springForceFront);
    t.Field("springForceFrontDefault", &Suspension::springForceFrontDefault);
    t.Field("springForceFrontMax", &Suspension::springForceFrontMax);
    t.Field("springForceRear", &Suspension::springForceRear);
    t.Field("springForceRearDefault", &Suspension::springForceRearDefault);
    t.Field("springForceRearMax", &Suspension::springForceRearMax);
    t.Field("travelFront", &Suspension::travelFront);
    t.Field("travelFrontDefault", &Suspension::travelFrontDefault);
    t.Field("travelFrontMin", &Suspension::travelFrontMin);
    t.Field("travelFrontMax", &Suspension::travelFrontMax);
    t.Field("travelRear", &Suspension::travelRear);
    t.Field("travelRearDefault", &Suspension::travelRearDefault);
    t.Field("travelRearMin", &Suspension::travelRearMin);
    t.Field("travelRearMax", &Suspension::travelRearMax);
    t.Field("shockSizeFront", &Suspension::shockSizeFront);
    t.Field("shockSizeFrontDefault", &Suspension::shockSizeFrontDefault);
    t.Field("shockSizeFrontMin", &Suspension::shockSizeFrontMin);
    t.Field("shockSizeFrontMax", &Suspension::shockSizeFrontMax);
    t.Field("shockSizeRear", &Suspension::shockSizeRear);
    t.Field("shockSizeRearDefault", &Suspension::shockSizeRearDefault);
    t.Field("shockSizeRearMin", &Suspension::shockSizeRearMin);
    t.Field("shockSizeRearMax", &Suspension::shockSizeRearMax);
    t.Field("rearSteering", &Suspension::rearSteering);
    t.Field("rearAxleOffset", &Suspension::rearAxleOffset);
    t.Field("startRimSize", &Suspension::startRimSize);
    t.Field("frontWheelTire", &Suspension::frontWheelTire);
    t.Field("frontWheelRim", &Suspension::frontWheelRim);
    t.Field("rearWheelTire", &Suspension::rearWheelTire);
    t.Field("rearWheelRim", &Suspension::rearWheelRim);
    t.Field("axleBoneFront", &Suspension::axleBoneFront);
    t.Field("axleBoneRear", &Suspension::axleBoneRear);
    t.Field("wheelBoneFL", &Suspension::wheelBoneFL);
    t.Field("wheelBoneFR", &Suspension::wheelBoneFR);
    t.Field("wheelBoneRL", &Suspension::wheelBoneRL);
    t.Field("wheelBoneRR", &Suspension::wheelBoneRR);
    t.Field("springFL", &Suspension::springFL);
    t.Field("springFR", &Suspension::springFR);
    t.Field("springRL", &Suspension::springRL);
    t.Field("springRR", &Suspension::springRR);
    t.Field("hydroFL", &Suspension::hydroFL);
    t.Field("hydroFR", &Suspension::hydroFR);
    t.Field("hydroRL", &Suspension::hydroRL);
    t.Field("hydroRR", &Suspension::hydroRR);
    t.Field("springArmFL", &Suspension::springArmFL);
    t.Field("springArmFR", &Suspension::springArmFR);
    t.Field("springArmRL", &Suspension::springArmRL);
    t.Field("springArmRR", &Suspension::springArmRR);
    t.Field("springDistanceFL", &Suspension::springDistanceFL);
    t.Field("springDistanceFR", &Suspension::springDistanceFR);
    t.Field("springDistanceRL", &Suspension::springDistanceRL);
    t.Field("springDistanceRR", &Suspension::springDistanceRR);
    t.Field("hydroDistanceFL", &Suspension::hydroDistanceFL);
    t.Field("hydroDistanceFR", &Suspension::hydroDistanceFR);
    t.Field("hydroDistanceRL", &Suspension::hydroDistanceRL);
    t.Field("hydroDistanceRR", &Suspension::hydroDistanceRR);
    t.Field("springDistanceBottomFL", &Suspension::springDistanceBottomFL);
    t.Field("springDistanceBottomFR", &Suspension::springDistanceBottomFR);
    t.Field("springDistanceBottomRL", &Suspension::springDistanceBottomRL);
    t.Field("springDistanceBottomRR", &Suspension::springDistanceBottomRR);
    t.Field("hydroDistanceBottomFL", &Suspension::hydroDistanceBottomFL);
    t.Field("hydroDistanceBottomFR", &Suspension::hydroDistanceBottomFR);
    t.Field("hydroDistanceBottomRL", &Suspension::hydroDistanceBottomRL);
    t.Field("hydroDistanceBottomRR", &Suspension::hydroDistanceBottomRR);
}
