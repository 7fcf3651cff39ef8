// The builder's lights, police-light bar, snow tracks and spare wheel.

#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "platform/engine/Render.h"
#include "vehicle/ModelParts.h"
#include "vehicle/PoliceLights.h"
#include "vehicle/Suspension.h"
#include "vehicle/TempCustomize.h"
#include "vehicle/VehicleBuilder.h"

using engine::LensFlare;
using engine::Ref;
using engine::Transform;

using namespace model_parts;

namespace {
const char kWhite[] = "#FFFFFF";
constexpr float kTrackRadius = 0.48f;
constexpr float kSmallVehicleFlare = 0.4f;  // ATV, crawler, SxS
constexpr float kLowerFlare = 0.2f;
}  // namespace

// Works on the list left by the last PartPass. It sets isLightsOn, the state shown now, and leaves
// lightsOn, the toggle, alone.
void VehicleBuilder::LightsOn() {
    isLightsOn = true;
    // Another player's copy has no light colour of its own in this store.
    const std::string colorText =
        remoteBuild_ ? kWhite : SaveSystem::OwnedVehicleCustomLightsColorGet(index);
    const engine::Color color = Helper::StringToColor(colorText);
    const ::Suspension* s = Suspension.Get();
    const bool small = s && (s->isATV || s->isCrawler || s->isSxs);
    for (const auto& light : lights) {
        Transform* object = light.Get();
        if (!object) continue;
        Show(object, true);
        // Only direct children are searched for flares, so a flare nested deeper keeps its colour.
        for (Transform* child : Children(object)) {
            auto* flare = child->gameObject()->GetComponent<LensFlare>();
            if (!flare) continue;
            flare->color = color;
            if (small) flare->brightness = kSmallVehicleFlare;
            // Assigned last so that it wins: a small vehicle with lowerFlare set gets 0.4 and then
            // 0.2. With neither condition the flare keeps its brightness.
            if (lowerFlare) flare->brightness = kLowerFlare;
        }
    }
}

// Leaves lightsOn as it was, so after a build has switched the lights off, LightsToggle(true) can
// bring them back.
void VehicleBuilder::LightsOff() {
    isLightsOn = false;
    for (const auto& light : lights) Show(light.Get(), false);
}

void VehicleBuilder::LightsToggle(bool start) {
    if (!start) lightsOn = !lightsOn;
    if (lightsOn)
        LightsOn();
    else
        LightsOff();
}

void VehicleBuilder::TogglePoliceLights() {
    // Kept because both flags are overwritten before the bar is told. The flags flip even when the
    // vehicle has no bar.
    const bool wasOn = policeLightsOn;
    policeLightsOn = !wasOn;
    policeLightsOnMultiplayer = !wasOn;
    if (::PoliceLights* bar = PoliceLights.Get()) {
        if (wasOn)
            bar->TurnOff();
        else
            bar->TurnOn();
    }
}

void VehicleBuilder::SetupTracks() {
    // Same order as tracksMaterials, so the materials and objects given to the suspension match
    // wheel by wheel.
    const Ref<Transform> tracks[] = {tracksFL, tracksFR, tracksRL, tracksRR};
    if (!tracksEnabled) {
        for (const auto& t : tracks) Show(t.Get(), false);
        return;
    }
    std::vector<Ref<engine::GameObject>> objects;
    for (const auto& t : tracks) {
        Show(t.Get(), true);
        // A missing track still adds a null entry, which keeps the later wheels in their places.
        objects.emplace_back(t ? t->gameObject() : nullptr);
    }
    if (Suspension) {
        Suspension->HideAllTiresRims();
        Suspension->SetupTracks(kTrackRadius, tracksMaterials, objects);
    }
    // Tracks are children of the wheel, so a scale left on the wheel would resize them too.
    for (const auto& t : tracks)
        if (t)
            if (Transform* wheel = t->parent()) wheel->SetLocalScale({1, 1, 1});
}

void VehicleBuilder::SetupTracksMultiplayer(bool enabled) {
    if (!enabled) return;
    // Must be set before the call, since SetupTracks hides the tracks while the flag is false.
    tracksEnabled = true;
    SetupTracks();
}

void VehicleBuilder::SetSpareWheel(int rim, int tire, bool temp) {
    Transform* spare = spareWheel.Get();
    if (!spare) return;
    // The lists are filled again in the room they have.
    spareRims.clear();
    // Emptied so that variants of an earlier spare wheel do not stay in the list.
    spareTires.clear();
    Helper::GetAllChildren(spare, "Tuba-", true, false, spareRims);
    Helper::GetAllChildren(spare, "Tire-", true, false, spareTires);
    const auto choose = [](const TransformList& list, int n) {
        const size_t chosen = static_cast<size_t>(InList(n, list.size()));
        for (size_t i = 0; i < list.size(); ++i) Show(list[i].Get(), i == chosen);
    };
    choose(spareRims, rim);
    choose(spareTires, tire);
    Show(spare->Find("Tracks"), false);
    // Outside a preview -1 is passed for both numbers in place of a choice.
    if (Suspension) Suspension->SetSpareWheel(spare, temp ? tire : -1, temp ? rim : -1);
}

void VehicleBuilder::RefreshSpareWheel(Transform* wheel) {
    if (!wheel || wheel->gameObject()->name == "Empty") return;
    spareWheel = wheel;
    const TempCustomize* preview = TempCustomize::ActiveFor(index);
    // Without a preview of this slot the new spare starts with rim 0 and tire 0.
    SetSpareWheel(preview ? preview->look.rearRims : 0, preview ? preview->look.rearTires : 0,
                  false);
}
