/*
 * Finds the wheels, part categories and materials of a vehicle model, then dresses it from a look.
 * OnEnable does the finding, Start reads the slot number and picks the preview or saved build, and
 * a remote build comes in through SetMultiplayerBuild. The builds share one order: PartPass
 * chooses parts and collects lights, smokes and dirt takers, ApplyLook sets paint, wheels, wrap
 * and spare wheel, and dirt, tracks and lights follow. Later steps read members that earlier ones
 * fill, such as bodyColorMaterial and spareWheel, so the order matters.
 */
#include "vehicle/VehicleBuilder.h"

#include "core/EventManager.h"
#include "core/Events.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Resources.h"
#include "platform/physics.h"
#include "vehicle/ModelParts.h"
#include "vehicle/PoliceLights.h"
#include "vehicle/Suspension.h"
#include "vehicle/TempCustomize.h"
#include "vehicle/WrapHolder.h"

using engine::Color;
using engine::Material;
using engine::Ref;
using engine::Renderer;
using engine::Transform;
using engine::Vector2;

using namespace model_parts;

namespace {

const char kWhite[] = "#FFFFFF";
const Vector2 kDirtScale{1.4f, 1.0f};
const Vector2 kDirtOffset{-0.27f, 0.0f};

// Shows variant `n` of an axle on both wheels (and on the spare list, when given) and hides the
// others; the left wheel's list decides.
void ShowVariant(const TransformList& left, const TransformList& right, int n,
                 const TransformList* spare) {
    // Converted once to size_t so that it compares with the loop index. With an empty left list
    // the loop does not run and nothing is shown or hidden.
    const size_t chosen = static_cast<size_t>(InList(n, left.size()));
    for (size_t i = 0; i < left.size(); ++i) {
        const bool show = i == chosen;
        Show(left[i].Get(), show);
        // The right wheel is looked up by the left one's position, so both wheels must list their
        // variants in the same order.
        Show(Get(right, i), show);
        if (spare && !spare->empty()) Show(Get(*spare, i), show);
    }
}

// Replaces the two lists and the tracks reference but appends to `tracksMaterials`, so the caller
// clears that vector first and calls in the order FL, FR, RL, RR. A missing wheel gives empty
// lists and null tracks.
void Wheel(Transform* root, const std::string& name, TransformList& rims, TransformList& tires,
           Ref<Transform>& tracks, std::vector<std::shared_ptr<Material>>& tracksMaterials) {
    Transform* wheel = Helper::GetChild(root, name);
    rims = wheel ? Helper::GetChildren(wheel, "Tuba-", true, false) : TransformList{};
    tires = wheel ? Helper::GetChildren(wheel, "Tire-", true, false) : TransformList{};
    tracks = wheel ? wheel->Find("Tracks") : nullptr;
    // Kept in wheel order even when one is missing.
    tracksMaterials.push_back(FirstMaterial(tracks ? tracks->Find("Tracks") : nullptr));
}

// Null while there is no WrapHolder; SetDirtTexture then sets the same empty layer that
// SetNullTexture does.
std::shared_ptr<engine::Texture> DirtTexture() {
    WrapHolder* holder = WrapHolder::instance.Get();
    return holder ? holder->dirtTexture : nullptr;
}

}  // namespace

// ---------------- discovery and start-up ----------------

VehicleBuilder* VehicleBuilder::FirstUnder(const Transform* holder) {
    // The holder is tested in the loop condition, so a null holder falls through to the null
    // result.
    for (int i = 0; holder && i < holder->childCount(); ++i) {
        engine::GameObject* child = holder->GetChild(i)->gameObject();
        // The first live child decides: if it has no builder the result is null, and later
        // children are not tried.
        if (!child->isDestroyPending()) return child->GetComponent<VehicleBuilder>();
    }
    return nullptr;
}

// Looks everything up afresh, so enabling again replaces the references and lists of the last
// time. The published record is emptied here and stays so until a saved build fills it.
void VehicleBuilder::OnEnable() {
    Transform* root = transform();
    bodyColor = root->Find("body");
    DefaultData = GetComponent<::DefaultData>();
    Suspension = GetComponent<::Suspension>();
    VehicleController = GetComponent<engine::VehicleController>();
    MultiplayerDataVB = {};

    // Wheel appends one entry per call; without this a second enable would leave eight entries
    // instead of four.
    tracksMaterials.clear();
    Wheel(root, "WheelFL", frontRimsL, frontTiresL, tracksFL, tracksMaterials);
    Wheel(root, "WheelFR", frontRimsR, frontTiresR, tracksFR, tracksMaterials);
    Wheel(root, "WheelRL", rearRimsL, rearTiresL, tracksRL, tracksMaterials);
    Wheel(root, "WheelRR", rearRimsR, rearTiresR, tracksRR, tracksMaterials);

    // The position in this list is the category number: entry k of a look's bodyMods and
    // bodyModColors belongs to bodyMods[k].
    bodyMods.clear();
    if (Transform* mods = root->Find("body/BodyMods"))
        for (int i = 0; i < mods->childCount(); ++i) bodyMods.push_back(mods->GetChild(i));

    windowsMaterial = nullptr;
    windowsMaterial2 = nullptr;
    // When several materials match, the last one is kept.
    for (const auto& m : MaterialsNamed(bodyColor.Get(), "windows")) windowsMaterial = m;
    for (const auto& m : MaterialsNamed(root->Find("body/windows2"), "windows"))
        windowsMaterial2 = m;
    FindTrailers();
}

void VehicleBuilder::Start() {
    if (modelName.empty()) modelName = gameObject()->name;
    // The slot number comes from the object's name and must be set before the steps below, which
    // use it as the key into the store.
    index = Helper::GetIndex(gameObject()->name);
    // Loaded before the first paint call, because SetMetallicColor hands this texture to the
    // material.
    cubemap = engine::Resources::Load<engine::Cubemap>("Cubemaps/bodyColorCubeMap");
    SetBodyColor("", -1);
    if (DefaultData) {
        // These rims last only until the build below, where ApplyLook chooses rims again from the
        // look.
        SetFrontRims(DefaultData->frontRims);
        SetRearRims(DefaultData->rearRims);
    }
    SetPowerSettings();
    // Read before the build, since SetupTracks decides by this flag whether to fit or hide the
    // tracks.
    tracksEnabled = SaveSystem::OwnedVehicleSnowTracksInstalledGet(index) == 1;
    if (TempCustomize::ActiveFor(index))
        RefreshTempData(false);
    else
        SetSavedModifications();
    TrailerSetup();
}

void VehicleBuilder::SetPowerSettings() {
    // Without default data the suspension and the body's mass stay as they are.
    if (!DefaultData) return;
    const ::DefaultData& d = *DefaultData;
    // The same stage count goes into power, grip and weight, so the three scale over the same
    // number of upgrade steps.
    constexpr int kMaxStages = 4;
    if (Suspension) {
        Suspension->SetPower(index, d.defaultPower, d.maxPower, kMaxStages);
        Suspension->SetGrip(index, d.defaultGrip, d.maxGrip, kMaxStages);
    }
    if (auto* body = GetComponent<engine::Rigidbody>())
        body->mass = Helper::CalculateWeight(index, d.defaultWeight, d.maxWeight, kMaxStages);
}

// ---------------- build paths ----------------

void VehicleBuilder::SetSavedModifications() {
    // Cleared first: while it is set, ApplyLook and LightsOn keep away from the store.
    remoteBuild_ = false;
    const VehicleLook& look = StoredLook();
    // Runs before ApplyLook because it finds spareWheel, which SetSpareWheel needs at the end of
    // ApplyLook.
    PartPass(Pass::Saved, look);
    ApplyLook(look, -1, false);
    // Comes after both steps above: Dirt works on dirtyParts, bodyColorMaterial and the current
    // tire numbers that they set.
    if (SaveSystem::IsVehicleDirty(index)) MakeCarDirty();
    // Comes after the wheels are chosen, because fitted tracks hide the tires and rims that
    // ApplyLook has just shown.
    SetupTracks();
    LightsOff();

    ::MultiplayerDataVB& r = MultiplayerDataVB;
    // The cast limits the assignment to the look part of the record; tracks, trailer and cargo are
    // not in the look and are filled one by one.
    static_cast<VehicleLook&>(r) = look;
    r.tracksEnabled = tracksEnabled;
    r.trailer = SaveSystem::GetCurrentTrailer(index);
    // Cargo is stored per trailer, so the trailer number must be read first.
    r.cargo = SaveSystem::GetCurrentCargo(index, r.trailer);
}

// Builds from the preview look, in the same order as the saved build but with the suspension
// refreshed between parts and paint. It does not write MultiplayerDataVB, so an unsaved choice is
// not put into the published record here.
void VehicleBuilder::RefreshTempData(bool tempAxle) {
    TempCustomize* t = TempCustomize::instance.Get();
    if (!t || t->slot != index) {
        // No preview of this slot to show: the stored build is what the vehicle has.
        SetSavedModifications();
        return;
    }
    remoteBuild_ = false;
    const VehicleLook& look = t->look;
    SetBodyModsTemp();
    if (Suspension) Suspension->Refresh(tempAxle, 0, 0);
    // The preview's finish goes through as it is: 1 is metallic, below 0 takes the stored finish,
    // and other values give the normal one.
    ApplyLook(look, t->bodyColorMetallic, true);
    if (Suspension)
        Suspension->SetRimSizeTemp(look.frontTires, look.rearTires, look.frontRims, look.rearRims);
    if (SaveSystem::IsVehicleDirty(index)) MakeCarDirty();
    SetupTracks();
    LightsOff();
    // Sent last, so listeners find the preview fully applied.
    EventManager::Trigger(events::RefreshRear);
}

void VehicleBuilder::SetMultiplayerBuild(const ::MultiplayerDataVB& data) {
    // Set before anything else, because ApplyLook below already depends on it to leave the local
    // store alone.
    remoteBuild_ = true;
    SetBodyModsMultiplayer(data);
    // The record carries no finish: normal finish.
    ApplyLook(data, 0, false);
    // Tracks are only added here. A record without them leaves the flag and the wheels as they
    // were.
    if (data.tracksEnabled) {
        tracksEnabled = true;
        SetupTracks();
    }
    LightsOff();
    TrailerSetupMultiplayer(data.trailer, data.cargo);
}

// Returns a reference to the member storedLook_, so the next call overwrites what an earlier
// caller still holds.
const VehicleLook& VehicleBuilder::StoredLook() {
    // One name per category, in step with bodyMods, so that entry k of the look read below belongs
    // to category k.
    categoryNames_.resize(bodyMods.size());
    // A category gone since discovery reads as the name no one stores under.
    for (size_t k = 0; k < bodyMods.size(); ++k) {
        if (const Transform* category = bodyMods[k].Get())
            categoryNames_[k] = category->gameObject()->name;
        else
            categoryNames_[k].clear();
    }
    VehicleLook::ReadStored(index, categoryNames_, storedLook_);
    return storedLook_;
}

// The paint step comes first because it sets bodyColorMaterial, without which SetWrap returns
// early. The spare wheel comes last, since it collects the spare's variants anew and corrects what
// the rear-wheel steps did to the old lists.
void VehicleBuilder::ApplyLook(const VehicleLook& look, int metallic, bool previewSpare) {
    if (remoteBuild_ && look.bodyColor.empty()) {
        // This copy's own slot is no one's: an empty colour keeps the model's paint rather than
        // reading the store.
        for (const auto& m : MaterialsNamed(bodyColor.Get(), "bodycolor")) {
            bodyColorMaterial = m;
            SetNormalColor();
        }
    } else {
        SetBodyColor(look.bodyColor, metallic);
    }
    SetWindowsTint(look.windowTint);
    SetFrontRims(look.frontRims);
    SetRearRims(look.rearRims);
    SetFrontRimsColor(look.frontRims, look.frontRimsColor);
    SetRearRimsColor(look.rearRims, look.rearRimsColor);
    SetFrontTires(look.frontTires);
    SetRearTires(look.rearTires);
    SetWrap(look.wrap, look.wrapColor, look.wrapTileX, look.wrapTileY, look.wrapOffsetX,
            look.wrapOffsetY);
    SetSpareWheel(look.rearRims, look.rearTires, previewSpare);
    // Remembered for Dirt, which must find the tires shown now. Calling SetFrontTires or
    // SetRearTires alone does not update these numbers.
    currentTiresFront = look.frontTires;
    currentTiresRear = look.rearTires;
}

// ---------------- body-mod passes ----------------

void VehicleBuilder::SetBodyMods() {
    const VehicleLook& look = StoredLook();
    PartPass(Pass::Saved, look);
    // Only the part lists of the record change; its paint, wheels, tracks and trailer stay from
    // the last saved build.
    MultiplayerDataVB.bodyMods = look.bodyMods;
    MultiplayerDataVB.bodyModColors = look.bodyModColors;
}

void VehicleBuilder::SetBodyModsTemp() {
    const TempCustomize* preview = TempCustomize::instance.Get();
    // Used when no preview belongs to this slot: the pass then runs on a default look instead of
    // being skipped.
    const VehicleLook none;
    PartPass(Pass::Preview, preview && preview->slot == index ? preview->look : none);
}

void VehicleBuilder::SetBodyModsMultiplayer(const ::MultiplayerDataVB& data) {
    PartPass(Pass::Remote, data);
}

// Walks the categories, shows the chosen part of each and hides its siblings, and rebuilds the
// lists that lights and dirt work on. With part 2 chosen out of four, parts 0, 1 and 3 are hidden
// and part 2 is shown, coloured and searched.
void VehicleBuilder::PartPass(Pass pass, const VehicleLook& look) {
    // Emptied because the chosen parts may differ from the last pass; leftovers would keep hidden
    // parts in the light and dirt steps.
    dirtyParts.clear();
    lights.clear();
    if (pass != Pass::Preview) smokes.clear();

    for (size_t k = 0; k < bodyMods.size(); ++k) {
        Transform* category = bodyMods[k].Get();
        if (!category) continue;
        const std::string& name = category->gameObject()->name;
        // A chosen number that names no part hides the whole category.
        const int chosen = At(look.bodyMods, k, 0);
        // A static string rather than the literal, so that `color` below can refer to either
        // choice without building a temporary string for each category.
        static const std::string kWhiteText = kWhite;
        const std::string& color =
            k < look.bodyModColors.size() ? look.bodyModColors[k] : kWhiteText;

        for (int n = 0; n < category->childCount(); ++n) {
            Transform* part = category->GetChild(n);
            const std::string& partName = part->gameObject()->name;
            if (n != chosen) {
                Show(part, false);
                continue;
            }
            Show(part, true);
            // A winch keeps the colour of its own material.
            if (!IsLower(name, "winch"))
                if (auto m = FirstMaterial(part)) m->SetColor(Helper::StringToColor(color));
            // A part named "Empty" stands for no spare wheel and must not become the target of
            // SetSpareWheel.
            if (name == "Spare_Wheel" && partName != "Empty") spareWheel = part;
            // Parts of these four categories take dirt; a chosen part of another category is not
            // touched by Dirt.
            if ((name == "Front_Bumpers" || name == "Rear_Bumpers" || name == "Fenders" ||
                 name == "Running_Boards") &&
                !IsLower(partName, "empty"))
                dirtyParts.push_back(part);
            // In the "Lights" category the part itself is the light. Elsewhere a part adds its
            // direct children named "Lights", so deeper ones are not found.
            if (name == "Lights") {
                lights.push_back(part);
            } else {
                for (int c = 0; c < part->childCount(); ++c)
                    if (Transform* child = part->GetChild(c); child->gameObject()->name == "Lights")
                        lights.push_back(child);
            }
            if (pass != Pass::Preview) {
                for (int c = 0; c < part->childCount(); ++c)
                    if (Transform* child = part->GetChild(c);
                        ContainsLower(child->gameObject()->name, "smoke"))
                        smokes.push_back(child);
                // Once a bar is known the search stops, so a bar on a part chosen later does not
                // replace it.
                if (!PoliceLights)
                    if (auto* bar = part->gameObject()->GetComponent<::PoliceLights>()) {
                        PoliceLights = bar;
                        policeLightsInstalled = true;
                    }
            }
        }
    }
}

// ---------------- paint and finish ----------------

void VehicleBuilder::SetBodyColor(std::string color, int setMetallic) {
    // An empty colour resets the finish to normal before the store is asked. If the store has no
    // colour either, the method ends there with the model's own paint and a known
    // bodyColorMaterial.
    if (color.empty()) {
        color = SaveSystem::OwnedVehicleGetBodyColor(index);
        ForEachMaterialNamed(bodyColor.Get(), "bodycolor", [this](const auto& m) {
            bodyColorMaterial = m;
            SetNormalColor();
        });
    }
    if (color.empty()) return;
    // Below 0 asks the store, 1 is metallic, and 0 or anything above 1 is normal.
    const bool metallic =
        setMetallic < 0 ? SaveSystem::OwnedVehicleMetallicActiveGet(index) == 1 : setMetallic == 1;
    ForEachMaterialNamed(bodyColor.Get(), "bodycolor", [&](const auto& m) {
        // The finish setters work on this member, so it must point at the material in hand. After
        // the loop it holds the last match, which SetWrap and Dirt then use.
        bodyColorMaterial = m;
        m->SetColor(Helper::StringToColor(color));
        if (metallic)
            SetMetallicColor();
        else
            SetNormalColor();
    });
}

// Sets the same four properties as SetMetallicColor, so either finish fully replaces the other. A
// property added to one must be added to both.
void VehicleBuilder::SetNormalColor() {
    if (!bodyColorMaterial) return;
    bodyColorMaterial->SetTexture("_CubeTex", nullptr);
    bodyColorMaterial->SetFloat("_BlendFactor", 0.0f);
    bodyColorMaterial->SetFloat("_FresnelPower", 0.05f);
    bodyColorMaterial->SetFloat("_EmissionFactor", 0.0f);
}

void VehicleBuilder::SetMetallicColor() {
    if (!bodyColorMaterial) return;
    bodyColorMaterial->SetTexture("_CubeTex", cubemap);
    bodyColorMaterial->SetFloat("_BlendFactor", 0.5f);
    bodyColorMaterial->SetFloat("_FresnelPower", 0.75f);
    bodyColorMaterial->SetFloat("_EmissionFactor", 0.5f);
}

std::string VehicleBuilder::GetCurrentBodyColor() {
    // Stays empty when the body has no paint material; with several, the last one's colour is
    // returned.
    std::string out;
    for (const auto& m : MaterialsNamed(bodyColor.Get(), "bodycolor"))
        out = Helper::ColorToString(m->color(), false);
    return out;
}

void VehicleBuilder::SetWindowsTint(float transparency) {
    // Either window material may be absent on a model, so each is checked by itself.
    if (windowsMaterial) windowsMaterial->SetFloat("_Transparency", transparency);
    if (windowsMaterial2) windowsMaterial2->SetFloat("_Transparency", transparency);
}

// ---------------- rims and tires ----------------

void VehicleBuilder::SetFrontRims(int rim) {
    ShowVariant(frontRimsL, frontRimsR, rim, nullptr);
}

void VehicleBuilder::SetRearRims(int rim) {
    // The spare follows the rear rims. Its list is empty until SetSpareWheel has run once, and
    // ShowVariant then leaves it out.
    ShowVariant(rearRimsL, rearRimsR, rim, &spareRims);
}

void VehicleBuilder::SetFrontTires(int tire) {
    ShowVariant(frontTiresL, frontTiresR, tire, nullptr);
}

void VehicleBuilder::SetRearTires(int tire) {
    ShowVariant(rearTiresL, rearTiresR, tire, nullptr);
    // The other spare tires are set by the spare-wheel step that follows in every build.
    if (!spareTires.empty()) Show(Get(spareTires, InList(tire, spareTires.size())), true);
}

namespace {
void ColorRim(const TransformList& rims, int rim, const std::string& color) {
    // No stored colour (a copy without a slot): the model's own rim colour stays.
    if (color.empty()) return;
    // Uses the same InList mapping as ShowVariant, so the variant coloured is the variant shown.
    Transform* variant = Get(rims, InList(rim, rims.size()));
    if (!variant) return;
    if (auto m = FirstMaterial(Helper::GetChild(variant, "Rim")))
        m->SetColor(Helper::StringToColor(color));
}
}  // namespace

void VehicleBuilder::SetFrontRimsColor(int rim, const std::string& color) {
    ColorRim(frontRimsL, rim, color);
    ColorRim(frontRimsR, rim, color);
}

void VehicleBuilder::SetRearRimsColor(int rim, const std::string& color) {
    ColorRim(rearRimsL, rim, color);
    ColorRim(rearRimsR, rim, color);
}

// ---------------- wrap and dirt ----------------

void VehicleBuilder::SetWrap(int wrap, const std::string& color, float tileX, float tileY,
                             float offsetX, float offsetY) {
    // Needs a paint material found earlier by SetBodyColor or ApplyLook.
    if (!bodyColorMaterial) return;
    WrapHolder* holder = WrapHolder::instance.Get();
    std::shared_ptr<engine::Texture> texture;
    // The empty check keeps the indexing below from reading an empty list; without a texture the
    // wrap layer is set to null.
    if (holder && !holder->wraps.empty())
        texture = holder->wraps[InList(wrap, holder->wraps.size())];
    bodyColorMaterial->SetTexture("_DecalTex", texture);
    bodyColorMaterial->SetColor("_ColorDecal", Helper::StringToColor(color));
    bodyColorMaterial->SetTextureScale("_DecalTex", {tileX, tileY});
    bodyColorMaterial->SetTextureOffset("_DecalTex", {offsetX, offsetY});
}

void VehicleBuilder::SetDirtTexture(Material* m) {
    if (!m) return;
    // Dirt has its own layer, apart from the wrap's "_DecalTex", so either can change without
    // disturbing the other.
    m->SetTexture("_DecalTex2", DirtTexture());
    m->SetTextureScale("_DecalTex2", kDirtScale);
    m->SetTextureOffset("_DecalTex2", kDirtOffset);
}

void VehicleBuilder::SetNullTexture(Material* m) {
    // Scale and offset may stay, because SetDirtTexture sets them again with the texture.
    if (m) m->SetTexture("_DecalTex2", nullptr);
}

void VehicleBuilder::ApplyDirt(Material* m, bool dirty) {
    if (dirty)
        SetDirtTexture(m);
    else
        SetNullTexture(m);
}

// Puts dirt on, or takes it off, the paint, the collected parts, the four shown tires, fitted
// tracks and the trailer, then tells listeners. It does not write the dirty state to the store.
void VehicleBuilder::Dirt(bool dirty) {
    isDirty = dirty;
    const auto apply = [this, dirty](Material* m) { ApplyDirt(m, dirty); };
    apply(bodyColorMaterial.get());
    for (const auto& part : dirtyParts) apply(FirstMaterial(part.Get()).get());
    const auto tire = [&](const TransformList& list, int n) {
        apply(FirstSkinnedMaterial(Get(list, InList(n, list.size()))).get());
    };
    tire(frontTiresL, currentTiresFront);
    tire(frontTiresR, currentTiresFront);
    tire(rearTiresL, currentTiresRear);
    tire(rearTiresR, currentTiresRear);
    // Track materials are touched only while tracks are fitted, so a call made before fitting them
    // does not reach them.
    if (tracksEnabled)
        for (const auto& m : tracksMaterials) apply(m.get());
    if (dirty) {
        MakeTrailerDirty();
        // A listener must not answer by calling MakeCarDirty, which would send this event again.
        EventManager::Trigger(events::MakeCarDirty);
    } else {
        MakeTrailerClean();
        EventManager::Trigger(events::MakeCarClean);
    }
}

void VehicleBuilder::MakeCarDirty() {
    Dirt(true);
}

void VehicleBuilder::MakeCarClean() {
    Dirt(false);
}

// ---------------- registration ----------------

ENGINE_REFLECT(VehicleBuilder, engine::Behaviour) {
    // What a build found and chose, so it can be read off a vehicle.
    t.Field("index", &VehicleBuilder::index);
    t.Field("bodyMods", &VehicleBuilder::bodyMods);
    t.Field("spareWheel", &VehicleBuilder::spareWheel);
    t.Field("dirtyParts", &VehicleBuilder::dirtyParts);
    t.Field("currentTiresFront", &VehicleBuilder::currentTiresFront);
    t.Field("currentTiresRear", &VehicleBuilder::currentTiresRear);
    t.Field("lights", &VehicleBuilder::lights);
    t.Field("lightsOn", &VehicleBuilder::lightsOn);
    t.Field("smokes", &VehicleBuilder::smokes);
    t.Field("tracksEnabled", &VehicleBuilder::tracksEnabled);
    t.Field("PoliceLights", &VehicleBuilder::PoliceLights);
    t.Field("policeLightsOn", &VehicleBuilder::policeLightsOn);
    t.Field("policeLightsInstalled", &VehicleBuilder::policeLightsInstalled);
    t.Field("trailers", &VehicleBuilder::trailers);
    t.Field("attachmentPoints", &VehicleBuilder::attachmentPoints);
    t.Field("trailerPrices", &VehicleBuilder::trailerPrices);
    t.Field("isDirty", &VehicleBuilder::isDirty);
    t.Field("isLightsOn", &VehicleBuilder::isLightsOn);
    t.Field("lowerFlare", &VehicleBuilder::lowerFlare);
    t.Field("policeLightsOnMultiplayer", &VehicleBuilder::policeLightsOnMultiplayer);
    // The methods registered here take no arguments and return nothing; those with parameters,
    // such as RefreshTempData, are not in the list.
    t.Method("Refresh", &VehicleBuilder::Refresh);
    t.Method("SetSavedModifications", &VehicleBuilder::SetSavedModifications);
    t.Method("MakeCarDirty", &VehicleBuilder::MakeCarDirty);
    t.Method("MakeCarClean", &VehicleBuilder::MakeCarClean);
    t.Method("LightsOn", &VehicleBuilder::LightsOn);
    t.Method("LightsOff", &VehicleBuilder::LightsOff);
    t.Method("TogglePoliceLights", &VehicleBuilder::TogglePoliceLights);
    t.Method("SetupTracks", &VehicleBuilder::SetupTracks);
    t.Method("HideAllTrailers", &VehicleBuilder::HideAllTrailers);
    t.Method("ShowAllTrailers", &VehicleBuilder::ShowAllTrailers);
    t.Method("MakeTrailerDirty", &VehicleBuilder::MakeTrailerDirty);
    t.Method("MakeTrailerClean", &VehicleBuilder::MakeTrailerClean);
}
