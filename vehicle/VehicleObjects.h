#pragma once
// The catalogue of the garage: per vehicle kind, the model names loaded from "MainVehicles/"
// (catalogue index i of a kind is element i of its list); prebuilt models are the templates
// themselves. Set in scene data; reached through `instance`.

#include <string>
#include <vector>

#include "core/VehicleType.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Singleton.h"
#include "vehicle/VehicleKindLists.h"

class VehicleObjects : public engine::SceneSingleton<VehicleObjects>, public VehicleKindLists {
public:
    std::vector<engine::Ref<engine::GameObject>> prebuilt;

    // The model-name list of a kind; null for Prebuilt (templates, not names) and for a value
    // that is no kind.
    const std::vector<std::string>* Names(VehicleType type) const;
};
