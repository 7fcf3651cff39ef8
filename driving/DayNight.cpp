/*
 * Lights the drive in two steps, because the terrain scene may finish loading after this object
 * starts. ApplyMode sets the ambient light, and at night the sky, then Update polls for the
 * terrain scene, keeps its sun and sets `fetched` to end the search. A reference shared within the
 * file lets the status report read that same sun.
 */
#include "driving/DayNight.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/GamePlayData.h"
#include "core/Helper.h"
#include "driving/VehicleSpawner.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"

ENGINE_REFLECT(DayNight, engine::Behaviour) {
    t.Field("dayColor", &DayNight::dayColor);
    t.Field("nightSkybox", &DayNight::nightSkybox);
    t.Field("nightColor", &DayNight::nightColor);
    t.Field("canFetch", &DayNight::canFetch);
    t.Field("fetched", &DayNight::fetched);
    t.Field("light", &DayNight::light);
    t.Field("otherSceneObjects", &DayNight::otherSceneObjects);
    t.Method("SetModeManually", &DayNight::SetModeManually);
}

namespace {

bool Night() {
    return GamePlayData::current.dayNight != 0;
}

// The drive's own, for `status`; none outside a drive.
engine::Ref<DayNight>& Current() {
    static engine::Ref<DayNight> current;
    return current;
}

std::string Fixed(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
}

// The light a player sees in the drive: the ambient colour, the sky and the terrain's sun.
std::vector<std::string> LightStatus() {
    const DayNight* current = Current().Get();
    if (!current) return {};
    const engine::Color a = engine::RenderSettings::ambientLight();
    const auto sky = engine::RenderSettings::skybox();
    const engine::Light* sun = current->light.Get();
    return {"light  ambient " + Fixed(a.r) + " " + Fixed(a.g) + " " + Fixed(a.b) + " " +
            Fixed(a.a) + "  sky " + (sky ? sky->name : "none") + "  sun " +
            (sun ? Fixed(sun->intensity) : "none")};
}

// Runs during static initialization, so the report is registered before any DayNight starts; until
// one does, LightStatus returns no lines.
const bool registered = [] {
    engine::Engine::AddResetHook([] { Current() = nullptr; });
    engine::ConsoleFrontEnd::AddStatusReport(&LightStatus);
    return true;
}();

// Matches any case and any surrounding text, so "Directional Light (1)" counts as a sun.
bool NamesSun(const std::string& name) {
    return Helper::ToLower(name).find("directional light") != std::string::npos;
}

}  // namespace

void DayNight::Start() {
    Current() = this;
    // In that mode canFetch stays false, so Update leaves the terrain's light alone too until
    // SetModeManually runs.
    if (GamePlayData::current.mode != GameMode::JoinPrivateRoom) ApplyMode();
}

void DayNight::ApplyMode() {
    canFetch = true;
    if (Night()) {
        if (nightSkybox) engine::RenderSettings::SetSkybox(nightSkybox);
        engine::RenderSettings::SetAmbientLight(nightColor);
        return;
    }
    const int world = GamePlayData::current.terrain;
    // With three day colours, worlds 0 to 2 have one; world 3 leaves the ambient light untouched.
    if (world >= 0 && world < static_cast<int>(dayColor.size()))
        engine::RenderSettings::SetAmbientLight(dayColor[world]);
}

void DayNight::Update() {
    if (!canFetch || fetched) return;
    const engine::Scene* terrain =
        engine::SceneManager::GetSceneByName(VehicleSpawner::GetTerrainScene());
    if (!terrain || !terrain->isLoaded()) return;
    const std::vector<engine::GameObject*> roots = terrain->GetRootGameObjects();
    // `fetched` is still false here, so the lookup is repeated on the next frame.
    if (roots.empty()) return;
    otherSceneObjects.assign(roots.begin(), roots.end());
    for (engine::GameObject* root : roots) {
        // Only root objects are searched. If several match, each is adjusted in turn and `light`
        // ends up with the last one's.
        if (!NamesSun(root->name)) continue;
        light = root->GetComponent<engine::Light>();
        AdjustLight();
    }
    // Set even when no root matched, so a terrain without a sun is not searched every frame.
    fetched = true;
}

void DayNight::AdjustLight() {
    if (engine::Light* sun = light.Get(); sun && Night()) sun->intensity = kNightIntensity;
}
