/*
 * Update polls until the terrain scene chosen by VehicleSpawner is loaded, then records its root
 * objects once and keeps the one named Map. ClickMap flips that object's visibility.
 */
#include "driving/MapDisplay.h"

#include "driving/VehicleSpawner.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"

ENGINE_REFLECT(MapDisplay, engine::Behaviour) {
    t.Field("mapObject", &MapDisplay::mapObject);
    t.Field("mapSet", &MapDisplay::mapSet);
    t.Field("showing", &MapDisplay::showing);
    t.Field("otherSceneObjects", &MapDisplay::otherSceneObjects);
    t.Method("ClickMap", &MapDisplay::ClickMap);
}

namespace {
constexpr const char* kMapName = "Map";
}  // namespace

void MapDisplay::Update() {
    if (mapSet) return;
    const engine::Scene* terrain =
        engine::SceneManager::GetSceneByName(VehicleSpawner::GetTerrainScene());
    // The terrain may still be loading, so the search is retried on the next frame.
    if (!terrain || !terrain->isLoaded()) return;
    const std::vector<engine::GameObject*> roots = terrain->GetRootGameObjects();
    otherSceneObjects.assign(roots.begin(), roots.end());
    for (engine::GameObject* root : roots)
        if (root->name == kMapName) mapObject = root;
    // Set even when no root matched, which ends the polling for terrains without a map.
    mapSet = true;
}

void MapDisplay::ClickMap() {
    showing = !showing;
    if (engine::GameObject* map = mapObject.Get()) map->SetActive(showing);
}
