/*
 * Copies the texture indices listed in the loaded terrain scene into the level manager's ground
 * detection, matched by name. Update tries again each frame until that scene is loaded and has
 * root objects; groundSet then ends the search, even if no table was found.
 */
#include "driving/TerrainGroundDetection.h"

#include <algorithm>
#include <cctype>

#include "core/GamePlayData.h"
#include "core/SceneNames.h"
#include "driving/GroundDetectionTerrain.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"

ENGINE_REFLECT(TerrainGroundDetection, engine::Behaviour) {
    t.Field("_LevelManager", &TerrainGroundDetection::levelManager);
    t.Field("groundSet", &TerrainGroundDetection::groundSet);
    t.Field("otherSceneObjects", &TerrainGroundDetection::otherSceneObjects);
}

namespace {

// The unsigned cast matters because tolower is undefined for negative char values. Names of
// different length compare unequal.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

void TerrainGroundDetection::Update() {
    if (!groundSet) FetchGround();
}

std::string TerrainGroundDetection::GetTerrainScene() {
    return scenes::Terrain(GamePlayData::current.terrain);
}

void TerrainGroundDetection::FetchGround() {
    engine::Scene* scene = engine::SceneManager::GetSceneByName(GetTerrainScene());
    // Returning with groundSet still false is what makes the next frame try again.
    if (!scene || !scene->isLoaded()) return;
    otherSceneObjects.clear();
    for (engine::GameObject* root : scene->GetRootGameObjects())
        otherSceneObjects.emplace_back(root);
    if (otherSceneObjects.empty()) return;
    for (const auto& ref : otherSceneObjects) {
        engine::GameObject* root = ref.Get();
        if (!root || root->name != "GroundTypes") continue;
        if (auto* table = root->GetComponent<GroundDetectionTerrain>()) Setup(table->ground);
    }
    groundSet = true;
}

void TerrainGroundDetection::Setup(const std::vector<GroundType>& types) {
    for (const GroundType& type : types) SetGround(type.name, type.index);
}

void TerrainGroundDetection::SetGround(const std::string& groundName, int index) {
    engine::GroundDetection* detection = levelManager.Get();
    if (!detection) return;
    for (engine::GroundEntity& entity : detection->groundEntities) {
        // The loop goes on after a match, so entities sharing a name all get the index.
        if (!SameIgnoringCase(entity.name, groundName)) continue;
        std::vector<int>& indices = entity.terrainTextureIndices;
        if (indices.size() < 2) {
            engine::Debug::LogError("TerrainGroundDetection " + gameObject()->Path() +
                                    ": ground entity \"" + entity.name +
                                    "\" holds fewer than two texture indices; left as it is");
            continue;
        }
        // -1 marks a free first slot. From {-1, -1}, index 4 gives {4, -1} and then 7 gives {4,
        // 7}; a third index would replace the 7.
        if (indices[0] == -1)
            indices[0] = index;
        else
            indices[1] = index;
    }
}
