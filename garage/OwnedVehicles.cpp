/*
 * Turns the saved slots into a static list of vehicles, finds the model behind an entry, spawns
 * copies of it and writes the record of a purchase. Count bounds each rebuild of the list, and
 * SpawnOwned then works from that list and not from the store, so LoadAllVehicles has to run
 * before a spawn. BuyVehicle writes to the store and not to the list: a bought vehicle joins the
 * list at the next LoadAllVehicles.
 */
#include "garage/OwnedVehicles.h"

#include "core/CustomizationNames.h"
#include "core/Data.h"
#include "core/DefaultData.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Resources.h"
#include "vehicle/Suspension.h"
#include "vehicle/VehicleObjects.h"

ENGINE_REFLECT(OwnedVehicles, engine::Behaviour) {}

namespace cn = customization;

namespace {

// Outside every VehicleType: the kind of a slot whose stored kind text names none.
constexpr VehicleType kNoKind = static_cast<VehicleType>(-1);

// The comma expression adds the hook while static objects are initialised; the bool only gives
// that call a place to run.
const bool registered = (engine::Engine::AddResetHook(&OwnedVehicles::Reset), true);

}  // namespace

void OwnedVehicles::Awake() {
    LoadAllVehicles();
}

void OwnedVehicles::Reset() {
    vehicles = {};
}

int OwnedVehicles::Count() {
    const int stored = SaveSystem::GetOwnedVehiclesNumber();
    // Stops at the first slot without a record. Records in slots 0 to 4 give 5 for a stored 0, 2
    // for a stored 2 and 5 for a stored 9; with slot 1 missing, each of these gives 1.
    int count = 0;
    while ((stored <= 0 || count < stored) && SaveSystem::OwnedVehicleHasRecord(count)) ++count;
    return count;
}

void OwnedVehicles::LoadAllVehicles() {
    std::vector<VehicleObject> list;
    const int count = Count();
    // A slot is pushed even when its kind is unknown, since a skipped one would shift the later
    // vehicles off their slot numbers.
    for (int slot = 0; slot < count; ++slot) list.push_back(ConstructVehicle(slot));
    vehicles = std::move(list);
}

VehicleObject OwnedVehicles::ConstructVehicle(int ownedVehicle) {
    VehicleObject vo;
    vo.index = SaveSystem::OwnedVehicleGetIndex(ownedVehicle);
    vo.name = SaveSystem::OwnedVehicleGetName(ownedVehicle);
    vo.type = VehicleTypeFromName(SaveSystem::OwnedVehicleGetType(ownedVehicle)).value_or(kNoKind);
    return vo;
}

engine::GameObject* OwnedVehicles::GetPrefab(const VehicleObject& vo) {
    return GetPrefabByType(vo.type, vo.index);
}

engine::GameObject* OwnedVehicles::GetPrefabByType(VehicleType type, int index) {
    const VehicleObjects* catalogue = VehicleObjects::instance.Get();
    if (!catalogue || index < 0) return nullptr;
    const auto at = static_cast<size_t>(index);
    if (type == VehicleType::Prebuilt)
        return at < catalogue->prebuilt.size() ? catalogue->prebuilt[at].Get() : nullptr;
    // Kinds other than Prebuilt are listed by name, and the name completes the resource path of
    // the model.
    const std::vector<std::string>* names = catalogue->Names(type);
    if (!names || at >= names->size()) return nullptr;
    return engine::Resources::LoadPrefab("MainVehicles/" + (*names)[at]);
}

engine::GameObject* OwnedVehicles::SpawnOwned(int slot, engine::Vector3 position,
                                              engine::Quaternion rotation,
                                              engine::Transform* parent) {
    if (slot < 0 || slot >= static_cast<int>(vehicles.size())) return nullptr;
    engine::GameObject* copy = nullptr;
    if (engine::GameObject* model = GetPrefab(vehicles[static_cast<size_t>(slot)])) {
        copy = engine::Instantiate(model, position, rotation, parent);
    } else {
        copy = engine::GameObject::Create("Empty", parent);
        copy->transform()->SetPositionAndRotation(position, rotation);
    }
    copy->name = Helper::SavedIndexName(copy->name, slot);
    // A caller that wants the copy hidden has to switch it off afterwards, as the garage row does
    // for slots out of view.
    copy->SetActive(true);
    return copy;
}

void OwnedVehicles::BuyVehicle(int catalogueIndex, VehicleType type, const std::string& name,
                               const ::DefaultData* DefaultData, engine::Transform* vehicle) {
    // A model without stock data writes the defaults a fresh one carries.
    const ::DefaultData fallback;
    const ::DefaultData& stock = DefaultData ? *DefaultData : fallback;
    // Count can stop short of the records: with a stored 2 and records in slots 0 to 4 it gives 2,
    // and the loop moves n on to 5, the first free slot.
    int n = Count();
    while (SaveSystem::OwnedVehicleHasRecord(n)) ++n;
    // The purchase setters write to the slot the count names.
    if (SaveSystem::GetOwnedVehiclesNumber() != n) SaveSystem::SetOwnedVehiclesNumber(n);
    // Each lambda fixes the type of the value it hands on, so choices go to the store as int and
    // measures as float.
    const auto setInt = [n](const std::string& key, int value) {
        SaveSystem::OwnedVehicleSetCustomization(n, key, value);
    };
    const auto setFloat = [n](const std::string& key, float value) {
        SaveSystem::OwnedVehicleSetCustomization(n, key, value);
    };

    // These three take no slot, so the stored count must stay at n until they are done.
    SaveSystem::OwnedVehicleSetIndex(catalogueIndex);
    SaveSystem::OwnedVehicleSetName(name);
    SaveSystem::OwnedVehicleSetType(type);
    SaveSystem::OwnedVehicleSetBodyColor(n, stock.defaultBodyColor);
    SaveSystem::OwnedVehicleCustomLightsColorSet(n, stock.defaultLightsColor);
    SaveSystem::OwnedVehicleSetWindowsTint(n, 0);
    setInt(cn::FrontRims, stock.frontRims);
    setInt(cn::RearRims, stock.rearRims);
    SaveSystem::OwnedVehicleSetCustomizationString(n, cn::FrontRimsColor, stock.frontRimsColor);
    SaveSystem::OwnedVehicleSetCustomizationString(n, cn::RearRimsColor, stock.rearRimsColor);
    setInt(cn::FrontTires, stock.frontTires);
    setInt(cn::RearTires, stock.rearTires);
    setInt(cn::Wrap, 0);
    // Each child's object name serves as the key of its setting; without a vehicle or a BodyMods
    // child no such key is written.
    if (engine::Transform* mods = vehicle ? vehicle->Find("body/BodyMods") : nullptr)
        for (int i = 0; i < mods->childCount(); ++i)
            setInt(mods->GetChild(i)->gameObject()->name, 0);
    setInt(cn::FrontAxle, 0);
    setInt(cn::RearAxle, 0);

    // Likewise for the suspension.
    const Suspension* found = vehicle ? vehicle->gameObject()->GetComponent<Suspension>() : nullptr;
    const SuspensionEnd none;
    const SuspensionEnd& f = found ? found->front : none;
    const SuspensionEnd& r = found ? found->rear : none;
    setInt(cn::FrontRimsSize, f.rimSizeDefault);
    setInt(cn::RearRimsSize, r.rimSizeDefault);
    setFloat(cn::FrontWheelsWidth, f.wheelWidthDefault);
    setFloat(cn::RearWheelsWidth, r.wheelWidthDefault);
    setFloat(cn::FrontWheelsRadius, f.wheelRadiusDefault);
    setFloat(cn::RearWheelsRadius, r.wheelRadiusDefault);

    // The installed axle types, read back as the tuning keys name them.
    const int fa = SaveSystem::OwnedVehicleGetCustomization(n, cn::FrontAxle);
    const int ra = SaveSystem::OwnedVehicleGetCustomization(n, cn::RearAxle);
    const auto front = [fa](const char* option) { return cn::AxleKey(cn::FrontAxle, fa, option); };
    const auto rear = [ra](const char* option) { return cn::AxleKey(cn::RearAxle, ra, option); };
    setFloat(front(cn::AxisWidth), f.axleWidth);
    setFloat(rear(cn::AxisWidth), r.axleWidth);
    setFloat(front(cn::SpringForce), f.springForceDefault);
    setFloat(rear(cn::SpringForce), r.springForceDefault);
    setFloat(front(cn::Travel), f.travelDefault);
    setFloat(rear(cn::Travel), r.travelDefault);
    setFloat(front(cn::ShockSize), f.shockSizeDefault);
    setFloat(rear(cn::ShockSize), r.shockSizeDefault);
    setInt(front(cn::Damping), 0);
    setInt(rear(cn::Damping), 0);
    setInt(rear(cn::Steering), 0);
    setInt(rear(cn::Offset), 0);

    // Last: a count that names the slot only once its record is whole.
    SaveSystem::SetOwnedVehiclesNumber();
    // -1 makes the garage row select its newest slot, here the vehicle just bought.
    Data::current.selectedVehicle = -1;
}
