#include "vehicle/Suspension.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "core/CustomizationNames.h"
#include "core/DefaultData.h"
#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "core/ShortText.h"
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

// Accepts null, so the look-ups can pass on parts that a model lacks.
void Show(Transform* t, bool visible) {
    if (t) t->gameObject()->SetActive(visible);
}
void Show(const Ref<Transform>& t, bool visible) {
    Show(t.Get(), visible);
}

Transform* Child(const Ref<Transform>& parent, std::string_view name) {
    return parent ? Helper::GetChild(parent.Get(), name) : nullptr;
}

// Position `i` of `list`; position 0 when `i` is outside it; `current` for an empty list.
Type PickType(const std::vector<Type>& list, int i, Type current) {
    if (list.empty()) return current;
    // With three entries, i = 3 and i = -1 both pick entry 0, so a stored number beyond the
    // model's list still gives a type the model has.
    if (i < 0 || static_cast<size_t>(i) >= list.size()) return list.front();
    return list[static_cast<size_t>(i)];
}

// A value from another player: finite, at least `lowest` (above it when `aboveLowest`) and at
// most twice the largest value the model's tuning allows; otherwise `fallback`.
template <class T>
T Received(T v, T fallback, T lowest, bool aboveLowest, T largestTuning) {
    // The finite test is needed on its own: a NaN compares false with everything, so neither range
    // test would reject it. With a largest tuning of 0.6 the limit is 1.2, so 1.1 passes and 1.3
    // falls back.
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(v) || v > 2.0f * largestTuning) return fallback;
    } else if (static_cast<long long>(v) > 2LL * largestTuning) {
        // The comparison above is made in long long, since doubling a large int could overflow.
        return fallback;
    }
    // aboveLowest makes the bound exclusive: with lowest 0, a travel of 0 is kept, but a wheel
    // width of 0 is replaced.
    if (aboveLowest ? v <= lowest : v < lowest) return fallback;
    return v;
}

// One value of an end that is published to the other players: its place in the record and in
// the end, and the check of a received one. Its fallback is `fallback`; the lowest value is 0,
// or the end's minimum when that is lower and `lowestFromMin`; the largest tuning is the
// largest of fallback, minimum and maximum.
template <class T>
struct Published {
    // Pointers to members let one row serve both ends: the same row is applied to the front pair
    // and to the rear pair of record and end.
    T MultiplayerDataSuspension::End::*record;
    T SuspensionEnd::*value;
    T SuspensionEnd::*fallback;
    T SuspensionEnd::*min;  // null: none
    T SuspensionEnd::*max;
    bool lowestFromMin;
    bool aboveLowest;

    void Publish(MultiplayerDataSuspension::End& r, const SuspensionEnd& e) const {
        r.*record = e.*value;
    }
    void Receive(const MultiplayerDataSuspension::End& r, SuspensionEnd& e) const {
        // A missing minimum counts as 0 here and is left out of the maximum below. With
        // lowestFromMin, a minimum of -0.2 lowers the bound to -0.2, while a minimum of 0.3 leaves
        // it at 0.
        const T lowMin = min ? e.*min : T{};
        const T lowest = lowestFromMin ? std::min(T{}, lowMin) : T{};
        const T largest =
            min ? std::max({e.*fallback, e.*min, e.*max}) : std::max(e.*fallback, e.*max);
        // The check uses this model's own limits, so the end must already hold its defaults,
        // minimum and maximum. Only the value itself is written.
        e.*value = Received(r.*record, e.*fallback, lowest, aboveLowest, largest);
    }
};

using End = SuspensionEnd;
using EndRecord = MultiplayerDataSuspension::End;
// Columns: place in the record, place in the end, fallback, minimum, maximum, lowestFromMin,
// aboveLowest. Axle width uses its minimum as fallback, and spring force names no minimum. Wheel
// width and radius must be above 0, since SetupWheelSizes rescales the visuals only for positive
// sizes. A row added here is both published and checked on receipt.
const Published<float> kPublishedFloats[] = {
    {&EndRecord::axleWidth, &End::axleWidth, &End::axleWidthMin, &End::axleWidthMin,
     &End::axleWidthMax, true, false},
    {&EndRecord::springForce, &End::springForce, &End::springForceDefault, nullptr,
     &End::springForceMax, false, false},
    {&EndRecord::travel, &End::travel, &End::travelDefault, &End::travelMin, &End::travelMax, false,
     false},
    {&EndRecord::shockSize, &End::shockSize, &End::shockSizeDefault, &End::shockSizeMin,
     &End::shockSizeMax, true, false},
    {&EndRecord::wheelWidth, &End::wheelWidth, &End::wheelWidthDefault, &End::wheelWidthMin,
     &End::wheelWidthMax, false, true},
    {&EndRecord::wheelRadius, &End::wheelRadius, &End::wheelRadiusDefault, &End::wheelRadiusMin,
     &End::wheelRadiusMax, false, true},
};
const Published<int> kPublishedInts[] = {
    {&EndRecord::rimSize, &End::rimSize, &End::rimSizeDefault, &End::rimSizeMin, &End::rimSizeMax,
     true, false},
};

// The stages the tuning pages sell per option.
constexpr int kMaxStages = 4;

// `v` within [lo, hi], widened to hold `stock`, the model's own value; a value that is not a
// number reads as `stock`.
float Within(float v, float lo, float hi, float stock) {
    if (std::isnan(v)) return stock;
    return std::clamp(v, std::min({lo, hi, stock}), std::max({lo, hi, stock}));
}
int Within(int v, int lo, int hi, int stock) {
    return std::clamp(v, std::min({lo, hi, stock}), std::max({lo, hi, stock}));
}

// The stage bought of a tuning page's option, within what the page sells.
int StageOf(int slot, std::string_view name) {
    return std::clamp(SaveSystem::OwnedVehicleCustomStageGet(slot, name), 0, kMaxStages);
}

// Stored axle tuning of one end, each value held to the range the axle tuning page gives it at
// stage `s` of the axle type. Damping is the offset stored, not yet added to the defaults.
void HoldAxleTuning(SuspensionEnd& e, int& damping, float* steering, float* offset, int pomak,
                    int s) {
    const int n = kMaxStages;
    e.axleWidth = Within(e.axleWidth, e.axleWidthMin,
                         Helper::CalculateMaxStageValue(0, e.axleWidthMin, e.axleWidthMax, s, n),
                         e.axleWidthMin);
    damping = Within(damping, Helper::CalculateDampingMin(0, pomak, s, n),
                     Helper::CalculateDampingMax(0, pomak, s, n), 0);
    e.shockSize = Within(e.shockSize, e.shockSizeMin,
                         Helper::CalculateMaxStageValue(0, e.shockSizeMin, e.shockSizeMax, s, n),
                         e.shockSizeDefault);
    const float springMin = static_cast<float>(std::max(
        0, Helper::CalculateSpringForceMin(0, e.springForceDefault, e.springForceMax, s, n)));
    e.springForce =
        Within(e.springForce, springMin,
               Helper::CalculateMaxStageValue(0, e.springForceDefault, e.springForceMax, s, n),
               e.springForceDefault);
    e.travel = Within(e.travel, Helper::CalculateMin(e.travelDefault, e.travelMin, s, n),
                      Helper::CalculateMaxStageValue(0, e.travelDefault, e.travelMax, s, n),
                      e.travelDefault);
    if (steering)
        *steering = Within(*steering, Helper::CalculateMin(0, -1, s, n),
                           Helper::CalculateMaxStageValue(0, 0, 1, s, n), 0.0f);
    if (offset)
        *offset = Within(*offset, 0.0f,
                         Helper::CalculateMaxStageValue(0, 0, kRearAxleOffsetMax, s, n), 0.0f);
}

// Stored wheel sizes of one end, held to the wheel tuning page's slider at stage `s`. A width or
// radius of 0, what a size never stored reads, stays 0: the set-up gives it to the wheels and
// never to the visuals.
void HoldWheelTuning(SuspensionEnd& e, int s) {
    const int n = kMaxStages;
    if (e.wheelWidth != 0.0f)
        e.wheelWidth = Within(
            e.wheelWidth, Helper::CalculateMinSize(0, e.wheelWidthDefault, e.wheelWidthMin, s, n),
            e.wheelWidthMax, e.wheelWidthDefault);
    if (e.wheelRadius != 0.0f)
        e.wheelRadius =
            Within(e.wheelRadius,
                   Helper::CalculateMinSize(0, e.wheelRadiusDefault, e.wheelRadiusMin, s, n),
                   e.wheelRadiusMax, e.wheelRadiusDefault);
    e.rimSize = Within(e.rimSize,
                       Helper::CalculateRimSizeMin(0, static_cast<float>(e.rimSizeDefault),
                                                   static_cast<float>(e.rimSizeMax), s, n),
                       e.rimSizeMax, e.rimSizeDefault);
}

// Calls fn(row) for every published value.
template <class Fn>
void ForEachPublished(Fn fn) {
    // The two tables have different row types, so fn has to be generic, such as a lambda taking
    // const auto&.
    for (const auto& row : kPublishedFloats) fn(row);
    for (const auto& row : kPublishedInts) fn(row);
}

void SetLocalX(Transform* t, float x) {
    Vector3 p = t->localPosition();
    p.x = x;
    t->SetLocalPosition(p);
}

// ---- the model's axle objects ----

// What one end of an axle type carries beside its springs.
struct EndPieces {
    bool arms = false;    // spring arms
    bool hydros = false;  // hydraulics, with their own top and bottom markers
};

// One end of an axle type in the model: its axle and its spring set, under the root, and what
// it carries beside its springs. An end the type does not have names nothing.
struct EndObjects {
    const char* axle;
    const char* springs;
    EndPieces pieces;
};
// One axle type's objects, in SuspensionType order: its set of top markers under "body", its two
// ends, and whether its front has a bone per wheel ("Control_Left" and "Control_Right", on
// the control boxes) instead of one axle bone ("Control_Front").
struct AxleTypeObjects {
    const char* bodyMarkers;
    bool splitFront;
    EndObjects front;
    EndObjects rear;
};
constexpr AxleTypeObjects kAxleTypes[] = {
    {"SolidAxle",
     false,
     {"SolidAxleFront", "SolidAxleSpringsFront", {}},
     {"SolidAxleRear", "SolidAxleSpringsRear", {}}},
    {"SolidAxlePro",
     false,
     {"SolidAxleProFront", "SolidAxleProSpringsFront", {.arms = true}},
     {"SolidAxleProRear", "SolidAxleProSpringsRear", {.arms = true}}},
    {"IndependentAxle",
     true,
     {"IndependentAxleFront", "IndependentAxleSpringsFront", {}},
     {nullptr, nullptr, {}}},
    {"TrophyAxle",
     true,
     {"TrophyAxleFront", "TrophyAxleSpringsFront", {.hydros = true}},
     {"TrophyAxleRear", "TrophyAxleSpringsRear", {.arms = true, .hydros = true}}},
    {"IbeamAxle", true, {"IbeamAxleFront", "IbeamAxleSpringsFront", {}}, {nullptr, nullptr, {}}},
};
static_assert(std::size(kAxleTypes) == std::tuple_size_v<decltype(Suspension::axleSets)>);

// Where a corner piece of an axle set is found: among its springs, below its axle or among its
// top markers; the name is followed by the corner's ending ("SpringFL").
enum class From { Springs, Axle, Markers };
enum class Needs { Always, Arms, Hydros };
struct CornerLookUp {
    const char* name;
    SpringCorners::Piece piece;
    From from;
    Needs needs;
};
constexpr CornerLookUp kCornerLookUps[] = {
    {"Spring", &SpringCorner::spring, From::Springs, Needs::Always},
    {"SpringArm", &SpringCorner::springArm, From::Springs, Needs::Arms},
    {"SpringDistanceBottom", &SpringCorner::springDistanceBottom, From::Axle, Needs::Always},
    {"SpringDistanceTop", &SpringCorner::springDistance, From::Markers, Needs::Always},
    {"Hydro", &SpringCorner::hydro, From::Springs, Needs::Hydros},
    {"HydroDistanceBottom", &SpringCorner::hydroDistanceBottom, From::Axle, Needs::Hydros},
    {"HydroDistanceTop", &SpringCorner::hydroDistance, From::Markers, Needs::Hydros},
};

// The axle meshes that stretch with the axle width, in the order in which they pass the shared
// base scale on.
constexpr struct {
    Type type;
    Suspension::SuspensionPosition end;
} kStretchedAxles[] = {
    {Type::Solid, Suspension::SuspensionPosition::Front},
    {Type::SolidPro, Suspension::SuspensionPosition::Front},
    {Type::SolidPro, Suspension::SuspensionPosition::Rear},
    {Type::Solid, Suspension::SuspensionPosition::Rear},
    {Type::Trophy, Suspension::SuspensionPosition::Rear},
};

// The pieces that thicken with the shock size, in the order of Suspension::shockBases.
constexpr SpringCorners::Piece kThickPieces[] = {&SpringCorner::spring, &SpringCorner::springArm,
                                                 &SpringCorner::hydro};

// The corners of an end (0 front, 1 rear), left first, as positions in SpringCorners::kCorners.
constexpr size_t kFirstCorner[] = {0, 2};

}  // namespace

// ---------------- set-up run ----------------

WheelController* Suspension::Wheel(size_t i) const {
    // Null covers a missing controller, an index past the list and an empty entry alike, so
    // callers need a single test. Indices 0 and 1 are the front wheels, 2 and 3 the rear ones,
    // left before right.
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
    // These stay set after the run, unlike the multiplayer flag, so a later run that finds
    // tempAxle true still shows the preview.
    tempAxle = tempAxleArg;
    tempIndexFront = tempIndexFrontArg;
    tempIndexRear = tempIndexRearArg;
    SetupRun();
    // Raised after the run, when the wheel values and the rig's references are in place.
    EventManager::Trigger(events::RefreshRear);
}

void Suspension::RefreshMultiplayer(const ::MultiplayerDataSuspension& dataArg) {
    // The flag lasts for this run only: it selects the received record as the source and makes
    // SetupShockSize work from bases of 1. The record is copied before the run because SetupRun
    // reads it from the member.
    refreshMultiplayer = true;
    data = dataArg;
    SetupRun();
    refreshMultiplayer = false;
}

void Suspension::SetupRun() {
    // Taken on every run, before SetupWheelSizes writes new widths: StretchAxles needs the
    // difference between the width at the start of the run and the new one.
    if (WheelController* w = Wheel(0)) refWheelWidthFront = w->tire.width;
    if (WheelController* w = Wheel(2)) refWheelWidthRear = w->tire.width;
    // Wheel positions are taken only while freshStart is set, before SetupTrackWidth has moved the
    // wheels. Taken on later runs they would already contain the track width, and each run would
    // push the wheels further.
    if (freshStart) {
        float* refX[] = {&refFLwcposX, &refFRwcposx, &refRLwcposX, &refRRwcposX};
        for (size_t i = 0; i < 4; ++i)
            if (WheelController* w = Wheel(i)) *refX[i] = w->transform()->localPosition().x;
        // Only the rear wheels need a z reference, for the rear axle offset.
        if (WheelController* w = Wheel(2)) refRLwcposZ = w->transform()->localPosition().z;
        if (WheelController* w = Wheel(3)) refRRwcposZ = w->transform()->localPosition().z;
    }

    // A preview wins over a received record when both are set.
    if (tempAxle)
        RefreshTempData();
    else if (refreshMultiplayer)
        SetMultiplayerModifications();
    else
        SetSavedModifications();

    // The first flag that is true decides; a model with none of the three has the selectable axle
    // types. Each branch looks up its parts and ends in ApplyComponents.
    if (isATV)
        GetATVComponents();
    else if (isCrawler)
        GetCrawlerComponents();
    else if (isSxs)
        GetSxSComponents();
    else
        GetComponents();
    // Cleared only now, since SetupShockSize and StretchAxles, reached through the branches above,
    // still take base scales and positions while it is set.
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
            front.springForce = w->spring.maxForce;
            front.travel = w->spring.maxLength;
        }
        if (WheelController* w = Wheel(2)) {
            rear.springForce = w->spring.maxForce;
            rear.travel = w->spring.maxLength;
        }
        front.shockSize = front.shockSizeDefault;
        rear.shockSize = rear.shockSizeDefault;
        front.dampingBump = front.dampingBumpDefault;
        front.dampingRebound = front.dampingReboundDefault;
        rear.dampingBump = rear.dampingBumpDefault;
        rear.dampingRebound = rear.dampingReboundDefault;
        return;
    }

    auto getInt = [this](std::string_view name) {
        return SaveSystem::OwnedVehicleGetCustomization(index, name);
    };
    auto getFloat = [this](std::string_view name) {
        return SaveSystem::OwnedVehicleGetCustomization(index, name, true);
    };
    // A value never stored (or stored as 0) is repaired in the store with the model's default.
    auto getRepaired = [&](std::string_view name, float fallback) {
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
    // The keys of cn::AxleKey, put together without allocating.
    const auto frontKey = [a](const char* option) { return ShortText(cn::FrontAxle, a, option); };
    const auto rearKey = [b](const char* option) { return ShortText(cn::RearAxle, b, option); };

    front.axleWidth = getFloat(frontKey(cn::AxisWidth));
    rear.axleWidth = getFloat(rearKey(cn::AxisWidth));
    front.springForce = getRepaired(frontKey(cn::SpringForce), front.springForceDefault);
    rear.springForce = getRepaired(rearKey(cn::SpringForce), rear.springForceDefault);
    front.travel = getRepaired(frontKey(cn::Travel), front.travelDefault);
    rear.travel = getRepaired(rearKey(cn::Travel), rear.travelDefault);
    front.shockSize = getFloat(frontKey(cn::ShockSize));
    rear.shockSize = getFloat(rearKey(cn::ShockSize));

    int dFront = getInt(frontKey(cn::Damping));
    int dRear = getInt(rearKey(cn::Damping));
    rearSteering = getFloat(rearKey(cn::Steering));
    rearAxleOffset = getFloat(rearKey(cn::Offset));
    // A stored value outside what the bought stages allow (a damaged or edited store) is held
    // to that range, so that no sum below can overflow.
    HoldAxleTuning(front, dFront, nullptr, nullptr, dampingUpgradePomak,
                   StageOf(index, frontKey("")));
    HoldAxleTuning(rear, dRear, &rearSteering, &rearAxleOffset, dampingUpgradePomak,
                   StageOf(index, rearKey("")));

    // One stored value moves bump and rebound together.
    front.dampingBump = front.dampingBumpDefault + dFront;
    front.dampingRebound = front.dampingReboundDefault + dFront;
    rear.dampingBump = rear.dampingBumpDefault + dRear;
    rear.dampingRebound = rear.dampingReboundDefault + dRear;

    front.rimSize = getInt(cn::FrontRimsSize);
    rear.rimSize = getInt(cn::RearRimsSize);
    front.wheelWidth = getFloat(cn::FrontWheelsWidth);
    rear.wheelWidth = getFloat(cn::RearWheelsWidth);
    front.wheelRadius = getFloat(cn::FrontWheelsRadius);
    rear.wheelRadius = getFloat(cn::RearWheelsRadius);
    front.wheelTire = getInt(cn::FrontTires);
    rear.wheelTire = getInt(cn::RearTires);
    front.wheelRim = getInt(cn::FrontRims);
    rear.wheelRim = getInt(cn::RearRims);
    HoldWheelTuning(front, StageOf(index, "FrontWheels"));
    HoldWheelTuning(rear, StageOf(index, "RearWheels"));

    // The published axle indices are the stored ones, also during an axle preview.
    ::MultiplayerDataSuspension record;
    record.suspensionFront = getInt(cn::FrontAxle);
    record.suspensionRear = getInt(cn::RearAxle);
    ForEachPublished([&](const auto& row) {
        row.Publish(record.front, front);
        row.Publish(record.rear, rear);
    });
    record.rearAxleOffset = rearAxleOffset;
    MultiplayerDataSuspension = record;
}

void Suspension::RefreshTempData() {
    SetSavedModifications();
    if (const TempCustomize* preview = TempCustomize::ActiveFor(index)) {
        front.wheelRim = preview->look.frontRims;
        rear.wheelRim = preview->look.rearRims;
        front.wheelTire = preview->look.frontTires;
        rear.wheelTire = preview->look.rearTires;
    }
}

void Suspension::SetMultiplayerModifications() {
    const ::MultiplayerDataSuspension& d = data;
    // The received axle numbers select from this model's own lists, so a number outside them gives
    // the first entry.
    if (multipleSuspensions) {
        suspensionFront = PickType(frontSuspensions, d.suspensionFront, suspensionFront);
        suspensionRear = PickType(rearSuspensions, d.suspensionRear, suspensionRear);
    }
    // Another player's values: anything not finite or far outside what this model can be tuned
    // to falls back to the model's default.
    ForEachPublished([&](const auto& row) {
        row.Receive(d.front, front);
        row.Receive(d.rear, rear);
    });
    front.wheelTire = d.front.wheelTire;
    rear.wheelTire = d.rear.wheelTire;
    front.wheelRim = d.front.wheelRim;
    rear.wheelRim = d.rear.wheelRim;
    // The model has no offset limits, so the slider's top of 0.6 is passed as the largest tuning:
    // values from 0 to 1.2 pass, others become 0.
    rearAxleOffset = Received(d.rearAxleOffset, 0.0f, 0.0f, false, kRearAxleOffsetMax);

    // Damping and rear steering are not taken from the record; the model's defaults and 0 are used
    // for them.
    front.dampingBump = front.dampingBumpDefault;
    front.dampingRebound = front.dampingReboundDefault;
    rear.dampingBump = rear.dampingBumpDefault;
    rear.dampingRebound = rear.dampingReboundDefault;
    rearSteering = 0.0f;
}

// ---------------- look-ups ----------------

void Suspension::GetCornerPieces() {
    Transform* root = transform();
    SpringCorners::ForEachPiece({{"Spring", &SpringCorner::spring},
                                 {"SpringArm", &SpringCorner::springArm},
                                 {"SpringDistanceTop", &SpringCorner::springDistance},
                                 {"SpringDistanceBottom", &SpringCorner::springDistanceBottom}},
                                [&](const std::string& name, auto corner, auto piece) {
                                    (corners.*corner).*piece = Helper::GetChild(root, name);
                                });
}

void Suspension::GetATVComponents() {
    Transform* root = transform();
    // The front wheels hang on bones of their own, while the rear has one axle bone that the rig
    // centres between its two wheels.
    wheelBoneFL = Helper::GetChild(root, "Control_Left");
    wheelBoneFR = Helper::GetChild(root, "Control_Right");
    axleBoneRear = Helper::GetChild(root, "Control_Rear");
    GetCornerPieces();
    ApplyComponents();
}

void Suspension::GetCrawlerComponents() {
    Transform* root = transform();
    // Both ends are solid axles here: two axle bones are looked up and no wheel bones.
    axleBoneFront = Helper::GetChild(root, "Control_Front");
    axleBoneRear = Helper::GetChild(root, "Control_Rear");
    GetCornerPieces();
    ApplyComponents();
}

void Suspension::GetSxSComponents() {
    Transform* root = transform();
    // Each of the four wheels has a bone of its own, which the rig puts at that wheel's hub; no
    // axle bone is looked up.
    wheelBoneFL = Helper::GetChild(root, "Control_Front_Left");
    wheelBoneFR = Helper::GetChild(root, "Control_Front_Right");
    wheelBoneRL = Helper::GetChild(root, "Control_Rear_Left");
    wheelBoneRR = Helper::GetChild(root, "Control_Rear_Right");
    GetCornerPieces();
    ApplyComponents();
}

void Suspension::GetComponents() {
    Transform* root = transform();
    auto find = [](Transform* parent, const char* name) -> Transform* {
        return parent && name ? parent->Find(name) : nullptr;
    };
    body = root->Find("body");
    for (size_t k = 0; k < axleSets.size(); ++k) {
        AxleSet& set = axleSets[k];
        const AxleTypeObjects& names = kAxleTypes[k];
        // A semi truck's model carries only the Solid axle objects.
        if (!isSemiTruck || k == static_cast<size_t>(Type::Solid)) {
            set.front = find(root, names.front.axle);
            set.rear = find(root, names.rear.axle);
            set.springsFront = find(root, names.front.springs);
            set.springsRear = find(root, names.rear.springs);
        }
        set.bodyMarkers = find(body.Get(), names.bodyMarkers);
        if (names.splitFront) {
            set.boxLeft = Child(set.front, "Control_Box_Left");
            set.boxRight = Child(set.front, "Control_Box_Right");
        }
    }

    // Everything hidden, then the chosen type's objects shown at each end. A semi truck keeps
    // its other marker sets and its springs as the model has them.
    for (size_t k = 0; k < axleSets.size(); ++k) {
        if (isSemiTruck && k != static_cast<size_t>(Type::Solid)) continue;
        const AxleSet& set = axleSets[k];
        for (const Ref<Transform>* t : {&set.bodyMarkers, &set.front, &set.rear}) Show(*t, false);
        if (!isSemiTruck)
            for (const Ref<Transform>* t : {&set.springsFront, &set.springsRear}) Show(*t, false);
    }
    RigEnd(SuspensionPosition::Front);
    RigEnd(SuspensionPosition::Rear);
    ApplyComponents();
}

void Suspension::RigEnd(SuspensionPosition end) {
    const bool isRear = end == SuspensionPosition::Rear;
    const size_t k = static_cast<size_t>(isRear ? suspensionRear : suspensionFront);
    if (k >= axleSets.size()) return;
    const AxleTypeObjects& names = kAxleTypes[k];
    // Independent and I-beam axles exist only at the front.
    if (isRear && !names.rear.axle) return;
    const AxleSet& set = axleSets[k];
    const Ref<Transform>& axle = isRear ? set.rear : set.front;
    const Ref<Transform>& springs = isRear ? set.springsRear : set.springsFront;
    const Ref<Transform>& markers = set.bodyMarkers;
    const EndPieces pieces = (isRear ? names.rear : names.front).pieces;
    Show(axle, true);
    Show(springs, true);
    Show(markers, true);

    const size_t first = kFirstCorner[isRear ? 1 : 0];
    for (size_t c = first; c < first + 2; ++c) {
        SpringCorner& corner = corners.*SpringCorners::kCorners[c];
        const char* ending = SpringCorners::kCornerNames[c];
        for (const CornerLookUp& look : kCornerLookUps) {
            if ((look.needs == Needs::Arms && !pieces.arms) ||
                (look.needs == Needs::Hydros && !pieces.hydros))
                continue;
            const Ref<Transform>& from = look.from == From::Springs ? springs
                                         : look.from == From::Axle  ? axle
                                                                    : markers;
            corner.*look.piece = Child(from, ShortText(look.name, ending));
        }
    }

    const bool split = !isRear && names.splitFront;
    if (split) {
        wheelBoneFL = Child(axle, "Control_Left");
        wheelBoneFR = Child(axle, "Control_Right");
        // A front with a bone per wheel leaves the rear's top markers as they are.
        return;
    }
    (isRear ? axleBoneRear : axleBoneFront) =
        Child(axle, isRear ? "Control_Rear" : "Control_Front");
    // The other end's top markers in this set are hidden.
    const size_t other = kFirstCorner[isRear ? 0 : 1];
    for (size_t c = other; c < other + 2; ++c) {
        const char* ending = SpringCorners::kCornerNames[c];
        Show(Child(markers, ShortText("SpringDistanceTop", ending)), false);
        if (pieces.hydros) Show(Child(markers, ShortText("HydroDistanceTop", ending)), false);
    }
}

// ---------------- application ----------------

void Suspension::ApplyComponents() {
    // The pieces must be looked up before this. SetupWheelSizes has to come before
    // SetupSuspensionMesh, which compares the new tire widths with those at the start of the run.
    // Most other steps write separate values and do not depend on each other.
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

size_t Suspension::WheelCount() const {
    return hasTwoRearAxles ? 6 : 4;
}

void Suspension::SetupSpringForce() {
    for (size_t i = 0; i < WheelCount(); ++i)
        if (WheelController* w = Wheel(i))
            w->spring.maxForce = i < 2 ? front.springForce : rear.springForce;
}

void Suspension::SetupTravel() {
    for (size_t i = 0; i < WheelCount(); ++i)
        if (WheelController* w = Wheel(i)) w->spring.maxLength = i < 2 ? front.travel : rear.travel;
}

void Suspension::SetupDamping() {
    for (size_t i = 0; i < WheelCount(); ++i) {
        WheelController* w = Wheel(i);
        if (!w) continue;
        w->damper.bumpForce = static_cast<float>(i < 2 ? front.dampingBump : rear.dampingBump);
        w->damper.reboundForce =
            static_cast<float>(i < 2 ? front.dampingRebound : rear.dampingRebound);
    }
}

void Suspension::SetupRims() {
    // Tires and rims are hidden before the chosen ones are shown, or the former choice would stay
    // visible beside the new one.
    HideTiresRims();
    for (int i = 0; i < 4; ++i) {
        const SuspensionEnd& end = i < 2 ? front : rear;
        // The wheel number tells SetRimSize whether it deals with a front wheel. On an isSxs model
        // the last argument hides UnutarGume on all four wheels.
        SetRimSize(Visual(static_cast<size_t>(i)), static_cast<float>(end.rimSize), end.wheelTire,
                   end.wheelRim, i, isSxs);
    }
}

void Suspension::SetupShockSize() {
    if (freshStart || tempAxle)
        for (size_t e = 0; e < 2; ++e)
            for (size_t p = 0; p < std::size(kThickPieces); ++p)
                if (Transform* piece =
                        (corners.*SpringCorners::kCorners[kFirstCorner[e]].*kThickPieces[p]).Get())
                    shockBases[e][p] = {piece->localScale().x, piece->localScale().y};
    if (tempAxle) {
        // An axle preview shows the bare springs.
        front.shockSize = 0.0f;
        rear.shockSize = 0.0f;
    }
    if (refreshMultiplayer)
        for (auto& endBases : shockBases) endBases.fill({1.0f, 1.0f});
    // Each piece from its end's bases, keeping its length; the right-hand pieces use the bases
    // of the left-hand ones.
    const float shock[] = {front.shockSize, rear.shockSize};
    for (size_t e = 0; e < 2; ++e)
        for (size_t p = 0; p < std::size(kThickPieces); ++p)
            for (size_t c = kFirstCorner[e]; c < kFirstCorner[e] + 2; ++c)
                if (Transform* piece = (corners.*SpringCorners::kCorners[c].*kThickPieces[p]).Get())
                    piece->SetLocalScale({shockBases[e][p].x + shock[e],
                                          shockBases[e][p].y + shock[e], piece->localScale().z});
}

void Suspension::SetupRearSteering() {
    engine::VehicleController* vc = VehicleController.Get();
    // Axle 1 is the rear one; a controller with fewer than two axles has nothing to set here.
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
    width(0, front.wheelWidth);
    width(2, rear.wheelWidth);
    radius(0, front.wheelRadius);
    radius(2, rear.wheelRadius);
    // A second rear axle's wheels roll on the rear tires; their visuals are copies of the rear
    // ones, made by the third axle's build.
    if (hasTwoRearAxles)
        if (const WheelController* w2 = Wheel(2))
            for (size_t i = 4; i < 6; ++i)
                if (WheelController* w = Wheel(i)) {
                    w->tire.width = w2->tire.width;
                    w->tire.radius = w2->tire.radius;
                }
}

void Suspension::SetupTrackWidth() {
    // z is optional: null leaves the wheel's z as it is, which the front wheels use.
    auto place = [this](size_t i, float x, const float* z) {
        WheelController* w = Wheel(i);
        if (!w) return;
        Vector3 p = w->transform()->localPosition();
        p.x = x;
        if (z) p.z = *z;
        w->transform()->SetLocalPosition(p);
    };
    // A positive offset lowers the local z of both rear wheels: a reference of -1.5 with offset
    // 0.2 gives -1.7.
    const float rearZL = refRLwcposZ - rearAxleOffset;
    const float rearZR = refRRwcposZ - rearAxleOffset;
    // Half the width goes to each side of the reference positions: -0.8 and 0.8 with width 0.1
    // give -0.85 and 0.85. Starting from the wheels' present positions instead would add the width
    // again on each run.
    place(0, refFLwcposX - front.axleWidth / 2.0f, nullptr);
    place(1, refFRwcposx + front.axleWidth / 2.0f, nullptr);
    place(2, refRLwcposX - rear.axleWidth / 2.0f, &rearZL);
    place(3, refRRwcposX + rear.axleWidth / 2.0f, &rearZR);
}

void Suspension::SetupSuspensionMesh() {
    auto blend = [this](const char* child, float weight) {
        // When the child or its renderer is missing, skin becomes null and no weight is set.
        Transform* t = transform()->Find(child);
        skin = t ? t->gameObject()->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
        if (skin) skin->SetBlendShapeWeight(0, weight);
    };
    // The ATV has one mesh and follows the rear width alone: 0.2 gives weight 20. The crawler has
    // a mesh per axle with half that factor, so 0.2 gives 10. An isSxs model changes nothing here.
    if (isATV) {
        blend("Suspension", rear.axleWidth * 100.0f);
    } else if (isCrawler) {
        blend("Suspension_Front", front.axleWidth * 50.0f);
        blend("Suspension_Rear", rear.axleWidth * 50.0f);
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
    for (const auto& [type, end] : kStretchedAxles) {
        const AxleSet& set = Axles(type);
        if (end == SuspensionPosition::Rear)
            stretch(set.rear, t, rear.axleWidth, rear.solidAxleOmjer);
        else
            stretch(set.front, u, front.axleWidth, front.solidAxleOmjer);
    }

    auto box = [this](const Ref<Transform>& b, float& base, float shift) {
        if (!b) return;
        if (freshStart) base = b->localPosition().x;
        SetLocalX(b.Get(), base + shift);
    };
    for (size_t k = 0; k < axleSets.size(); ++k) {
        box(axleSets[k].boxLeft, boxBaseX[k][0], -front.axleWidth / 2.0f);
        box(axleSets[k].boxRight, boxBaseX[k][1], front.axleWidth / 2.0f);
    }
}

void Suspension::HandOverToRig() {
    engine::VehicleController* vc = VehicleController.Get();
    // A controller without a rig, or with a rig of another kind, is left alone.
    auto* rig = vc ? dynamic_cast<Rigging*>(vc->rig.Get()) : nullptr;
    if (!rig) return;
    // The corners are copied as a whole. Rigging compares them with its snapshot and works out
    // anew whether its first pass matters when a reference differs.
    rig->corners = corners;
    // The model sizes the two lists; entries are replaced, never added.
    const Ref<Transform> axles[] = {axleBoneFront, axleBoneRear};
    // A third entry of the rig's list is beyond this loop and keeps its bone.
    for (size_t i = 0; i < 2 && i < rig->axleBones.size(); ++i) rig->axleBones[i] = axles[i];
    const Ref<Transform> wheels[] = {wheelBoneFL, wheelBoneFR, wheelBoneRL, wheelBoneRR};
    for (size_t i = 0; i < 4 && i < rig->wheelBones.size(); ++i) rig->wheelBones[i] = wheels[i];
}

// ---------------- wheel operations ----------------

void Suspension::SetRimSize(Transform* wheel, float size, int tire, int rim, int wheelNumber,
                            bool hideUnutar) {
    if (!wheel) return;
    const std::string tireName = "Tire-" + std::to_string(tire);
    // tuba and skin are members that each call overwrites, so afterwards they belong to the wheel
    // handled last.
    tuba = Helper::GetChild(wheel, "Tuba-" + std::to_string(rim));
    Transform* tireObject = wheel->Find(tireName);
    skin = tireObject ? tireObject->gameObject()->GetComponent<engine::SkinnedMeshRenderer>()
                      : nullptr;

    // UnutarGume is switched on only for front wheels with one of the solid axle types. hideUnutar
    // is applied after that, so hiding wins when both apply.
    const bool solidFront = suspensionFront == Type::Solid || suspensionFront == Type::SolidPro;
    if ((wheelNumber == 0 || wheelNumber == 1) && solidFront && !isATV && !isSxs)
        Show(wheel->Find("UnutarGume"), true);
    if (hideUnutar) Show(wheel->Find("UnutarGume"), false);

    Show(tuba, true);
    Show(Helper::GetChild(wheel, tireName), true);
    // The rim size goes directly into the tire's first blend shape as its weight.
    if (skin) skin->SetBlendShapeWeight(0, size);

    // The rim shrinks one hundredth per size step; sizes from 50 on start two steps later.
    const float d = size < 50.0f ? (size - 4.0f) / 100.0f : (size - 6.0f) / 100.0f;
    // Size 20 gives d = 0.16 and size 54 gives d = 0.48. The scale is worked out from startRimSize
    // and not from the rim's present scale, so repeated calls do not shrink it further. x takes no
    // part in the shrinking.
    if (tuba) tuba->SetLocalScale({startRimSize.x, startRimSize.y - d, startRimSize.z - d});
}

void Suspension::HideTiresRims() {
    for (size_t i = 0; i < 4; ++i) {
        Transform* visual = Visual(i);
        if (!visual) continue;
        // Names are matched by a part of them, so Tire-0 and Tire-12 are both covered. UnutarGume
        // is hidden on the front wheels only, where SetRimSize may show it again.
        for (const auto& child : visual->children()) {
            const std::string& name = child->name;
            if (name.find("Tuba") != std::string::npos || name.find("Tire") != std::string::npos ||
                (i < 2 && name.find("UnutarGume") != std::string::npos))
                child->SetActive(false);
        }
    }
}

void Suspension::SetRimSizeTemp(int frontTire, int rearTire, int frontRim, int RearRim) {
    // Shows a choice without storing it: both ends keep their tire and rim numbers, so the next
    // SetupRims does not use the ones given here. The rim sizes still come from the ends.
    HideTiresRims();
    for (int i = 0; i < 4; ++i) {
        const bool isFront = i < 2;
        SetRimSize(Visual(static_cast<size_t>(i)),
                   static_cast<float>(isFront ? front.rimSize : rear.rimSize),
                   isFront ? frontTire : rearTire, isFront ? frontRim : RearRim, i, isSxs);
    }
}

void Suspension::SetSpareWheel(Transform* wheel, int rearWheelTireArg, int rearWheelRimArg) {
    // A negative argument keeps the present choice. A value of 0 or more is also written to the
    // rear end, so it reaches beyond this one wheel: the next SetRimSize call made from those
    // fields uses it.
    if (rearWheelTireArg >= 0) rear.wheelTire = rearWheelTireArg;
    if (rearWheelRimArg >= 0) rear.wheelRim = rearWheelRimArg;
    // Passed as wheel 2, so it counts as a rear wheel and takes the rear rim size, with UnutarGume
    // hidden.
    SetRimSize(wheel, static_cast<float>(rear.rimSize), rear.wheelTire, rear.wheelRim, 2, true);
}

void Suspension::SetupTracks(float radius,
                             const std::vector<std::shared_ptr<engine::Material>>& tracksMaterials,
                             const std::vector<Ref<engine::GameObject>>& tracks) {
    engine::VehicleController* vc = VehicleController.Get();
    if (!vc) return;
    // A wheel without its own track object and material keeps its wheel.
    const size_t count = std::min({vc->wheels.size(), tracks.size(), tracksMaterials.size()});
    // The shortest of the three lists sets the count: six wheels with four tracks and four
    // materials change wheels 0 to 3 only.
    for (size_t i = 0; i < count; ++i) {
        WheelController* w = vc->wheels[i].Get();
        if (!w) continue;
        w->tire.radius = radius;
        engine::GameObject* track = tracks[i].Get();
        w->nonRotatingVisual = track ? track->transform() : nullptr;
        w->singleRay = true;
        w->trackMode = true;
        w->trackMaterial = tracksMaterials[i];
        // Added to the present coefficient, so differences between the wheels remain.
        w->forwardFriction.forceCoefficient += 0.1f;
    }
    // Lowers the centre of mass by 0.2 from its present offset: a y of -0.1 becomes -0.3. A
    // controller without this component skips the step.
    if (auto* com = vc->GetComponent<engine::CenterOfMass>()) {
        Vector3 o = com->offset;
        com->offset = {o.x, o.y - 0.2f, o.z};
    }
}

void Suspension::SetPower(int indexArg, int start, int max, int maxStages) {
    // The power is assigned, not added, so a later call replaces the result of an earlier one.
    if (engine::VehicleController* vc = VehicleController.Get())
        vc->engine.maxPower = Helper::CalculatePower(indexArg, start, max, maxStages);
}

void Suspension::SetGrip(int indexArg, float start, float max, int maxStages) {
    engine::VehicleController* vc = VehicleController.Get();
    if (!vc) return;
    const DefaultData* defaults = vc->GetComponent<DefaultData>();
    // Without DefaultData there is no default grip to compare with, so the wheels stay as they
    // are.
    if (!defaults) return;
    const float g = Helper::CalculateGrip(indexArg, start, max, maxStages);
    // Half the difference from the default grip is added to the forward coefficient of the first
    // four wheels: a grip of 1.4 over a default of 1.0 adds 0.2, and a grip below the default
    // lowers it.
    for (size_t i = 0; i < 4; ++i)
        if (WheelController* w = Wheel(i))
            w->forwardFriction.forceCoefficient += (g - defaults->defaultGrip) * 0.5f;
}

// ---------------- registration ----------------

using SuspensionType = Suspension::SuspensionType;
using SuspensionPosition = Suspension::SuspensionPosition;
ENGINE_ENUM_NAMES(SuspensionType, "Solid", "SolidPro", "Independent", "Trophy", "Ibeam");
ENGINE_ENUM_NAMES(SuspensionPosition, "Front", "Rear");

namespace {

// One per-end value and its name, with * standing for the end: "springForce*" names
// springForceFront and springForceRear; at the start it is lower case ("frontWheelTire").
struct EndField {
    const char* pattern;
    // The variant lets one list hold float and int members; std::visit then hands Field the
    // pointer with its real type.
    std::variant<float End::*, int End::*> member;

    void Register(engine::TypeBuilder<Suspension>& t, End Suspension::*end,
                  const std::string& endName) const {
        std::string name = pattern;
        // A pattern must contain a star: without one, replace would get npos as its position and
        // throw std::out_of_range.
        const size_t star = name.find('*');
        std::string part = endName;
        if (star == 0)
            part[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(part[0])));
        // With the end name Rear, wheelWidth*Default becomes wheelWidthRearDefault and *WheelRim
        // becomes rearWheelRim.
        name.replace(star, 1, part);
        std::visit([&](auto m) { t.Field(name, end, m); }, member);
    }
};

}  // namespace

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
    // Each group of per-end values is listed with the front's names, then the rear's.
    const auto ends = [&t](std::initializer_list<EndField> group) {
        for (auto [end, endName] :
             {std::pair{&Suspension::front, "Front"}, {&Suspension::rear, "Rear"}})
            for (const EndField& f : group) f.Register(t, end, endName);
    };
    ends({{"axle*Width", &End::axleWidth}});
    ends({{"axle*WidthMin", &End::axleWidthMin}, {"axle*WidthMax", &End::axleWidthMax}});
    ends({{"wheelWidth*", &End::wheelWidth},
          {"wheelWidth*Default", &End::wheelWidthDefault},
          {"wheelRadius*", &End::wheelRadius},
          {"wheelRadius*Default", &End::wheelRadiusDefault},
          {"rimSize*", &End::rimSize},
          {"rimSize*Default", &End::rimSizeDefault},
          {"wheelWidth*Min", &End::wheelWidthMin},
          {"wheelWidth*Max", &End::wheelWidthMax},
          {"wheelRadius*Min", &End::wheelRadiusMin},
          {"wheelRadius*Max", &End::wheelRadiusMax},
          {"rimSize*Min", &End::rimSizeMin},
          {"rimSize*Max", &End::rimSizeMax}});
    ends({{"dampingBump*", &End::dampingBump}, {"dampingRebound*", &End::dampingRebound}});
    ends({{"dampingBump*Default", &End::dampingBumpDefault},
          {"dampingRebound*Default", &End::dampingReboundDefault}});
    t.Field("dampingUpgradePomak", &Suspension::dampingUpgradePomak);
    ends({{"springForce*", &End::springForce},
          {"springForce*Default", &End::springForceDefault},
          {"springForce*Max", &End::springForceMax}});
    ends({{"travel*", &End::travel},
          {"travel*Default", &End::travelDefault},
          {"travel*Min", &End::travelMin},
          {"travel*Max", &End::travelMax}});
    ends({{"shockSize*", &End::shockSize},
          {"shockSize*Default", &End::shockSizeDefault},
          {"shockSize*Min", &End::shockSizeMin},
          {"shockSize*Max", &End::shockSizeMax}});
    t.Field("rearSteering", &Suspension::rearSteering);
    t.Field("rearAxleOffset", &Suspension::rearAxleOffset);
    t.Field("startRimSize", &Suspension::startRimSize);
    ends({{"*WheelTire", &End::wheelTire}, {"*WheelRim", &End::wheelRim}});
    t.Field("axleBoneFront", &Suspension::axleBoneFront);
    t.Field("axleBoneRear", &Suspension::axleBoneRear);
    t.Field("wheelBoneFL", &Suspension::wheelBoneFL);
    t.Field("wheelBoneFR", &Suspension::wheelBoneFR);
    t.Field("wheelBoneRL", &Suspension::wheelBoneRL);
    t.Field("wheelBoneRR", &Suspension::wheelBoneRR);
    // Gives the same 28 corner names as the registration of Rigging, with hydro listed before
    // springArm.
    SpringCorners::ForEachPiece({{"spring", &SpringCorner::spring},
                                 {"hydro", &SpringCorner::hydro},
                                 {"springArm", &SpringCorner::springArm},
                                 {"springDistance", &SpringCorner::springDistance},
                                 {"hydroDistance", &SpringCorner::hydroDistance},
                                 {"springDistanceBottom", &SpringCorner::springDistanceBottom},
                                 {"hydroDistanceBottom", &SpringCorner::hydroDistanceBottom}},
                                [&t](const std::string& name, auto corner, auto piece) {
                                    t.Field(name, &Suspension::corners, corner, piece);
                                });
}
