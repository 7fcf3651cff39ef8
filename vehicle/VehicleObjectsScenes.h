#pragma once
// The catalogue of the driving scene: per vehicle kind, the names of the vehicle scenes, which
// are also the names of the networked models. Set in scene data; reached through `instance`.

#include <string>
#include <vector>

#include "core/VehicleType.h"
#include "platform/engine/Singleton.h"
#include "vehicle/VehicleKindLists.h"

class VehicleObjectsScenes : public engine::SceneSingleton<VehicleObjectsScenes>,
                             public VehicleKindLists {
public:
    std::vector<std::string> prebuilt;

    // The scene-name list of a kind; null for a value that is no kind.
    const std::vector<std::string>* Names(VehicleType type) const;
};
