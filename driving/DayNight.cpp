#include "driving/DayNight.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/GamePlayData.h"
#include "driving/VehicleSpawner.h"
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

constexpr int kJoinPrivateRoom = 3;

bool Night() {
    return GamePlayData::dayNight != 0;
}

bool NamesSun(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.find("directional light") != std::string::npos;
}

}  // namespace

void DayNight::Start() {
    if (GamePlayData::mode != kJoinPrivateRoom) ApplyMode();
}

void DayNight::ApplyMode() {
    canFetch = true;
    if (Night()) {
        if (nightSkybox) engine::RenderSettings::SetSkybox(nightSkybox);
        engine::RenderSettings::SetAmbientLight(nightColor);
        return;
    }
    const int world = GamePlayData::terrain;
    if (world >= 0 && world < static_cast<int>(dayColor.size()))
        engine::RenderSettings::SetAmbientLight(dayColor[world]);
}

void DayNight::Update() {
    if (!canFetch || fetched) return;
    const engine::Scene* terrain =
        engine::SceneManager::GetSceneByName(VehicleSpawner::GetTerrainScene());
    if (!terrain || !terrain->isLoaded()) return;
    const std::vector<engine::GameObject*> roots = terrain->GetRootGameObjects();
    if (roots.empty()) return;
    otherSceneObjects.assign(roots.begin(), roots.end());
    for (engine::GameObject* root : roots) {
        if (!NamesSun(root->name)) continue;
        light = root->GetComponent<engine::Light>();
        AdjustLight();
    }
    fetched = true;
}

void DayNight::AdjustLight() {
    if (engine::Light* sun = light.Get(); sun && Night()) sun->intensity = kNightIntensity;
}
