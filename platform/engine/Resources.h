#pragma once
// Resources by path from the content folder's Resources/. A prefab ("MainVehicles/Truck") is a
// JSON object tree loaded once as a template that stands outside every scene; other assets are
// JSON files {"type": "Material", ...fields}, binary files of a kind a package reads (a terrain's
// heights: "Terrains/Hills" from Terrains/Hills.terrain), or entries of their folder's manifest
// (Resources/<folder>/index.json: {"Name": {"type": "Texture", ...fields}}) when they have no file.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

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

    // Reads the asset in a binary file ending in `extension` (".terrain"); bad bytes throw a
    // ContentError naming `file`. Registered once by the package that owns the asset's type.
    using BinaryReader = std::function<std::shared_ptr<Asset>(const std::string& file,
                                                              const std::vector<uint8_t>& bytes)>;
    static void AddBinaryReader(const std::string& extension, BinaryReader reader);
};

}  // namespace engine
