#pragma once
// Copies the loaded terrain's ground table (its root "GroundTypes") into the drive's ground
// detection, entity by name, once the terrain scene is there: tried every frame until one pass
// over the terrain's roots is done.

#include <string>
#include <vector>

#include "driving/GroundType.h"
#include "platform/engine/GameObject.h"
#include "platform/vehicle_physics.h"

class TerrainGroundDetection : public engine::Behaviour {
public:
    engine::Ref<engine::GroundDetection> levelManager;  // "_LevelManager" in data
    bool groundSet = false;
    std::vector<engine::Ref<engine::GameObject>> otherSceneObjects;

    void Update() override;

    void FetchGround();
    // "Terrain" followed by the terrain number + 1, as the spawner loads it.
    static std::string GetTerrainScene();
    void Setup(const std::vector<GroundType>& types);
    // Writes `index` into every entity named `groundName` (letter case aside): its first index
    // while that is -1, otherwise its second. An entity with fewer than two indices is left.
    void SetGround(const std::string& groundName, int index);
};
