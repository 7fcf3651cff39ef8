#pragma once
// Resources by path from the content folder's Resources/. A prefab ("MainVehicles/Truck") is a
// JSON object tree loaded once as a template that stands outside every scene; other assets are
// JSON files {"type": "Material", ...fields}, or entries of their folder's manifest
// (Resources/<folder>/index.json: {"Name": {"type": "Texture", ...fields}}) when they have no file.

#include <memory>
#include <string>
#include <typeindex>

#include "platform/engine/GameObject.h"

namespace engine {

namespace detail {
std::shared_ptr<Asset> LoadAsset(const std::string& path, std::type_index type);
}

class Resources {
public:
    // A prefab template; null when there is none at that path. Bad data throws ContentError.
    static GameObject* LoadPrefab(const std::string& path);
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(detail::LoadAsset(path, typeid(T)));
    }
    static bool Exists(const std::string& path);
    static void UnloadAll();
};

}  // namespace engine
