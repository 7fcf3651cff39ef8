#pragma once
// Reading scene and prefab data, for the scene manager and the resources. Every failure is a
// ContentError naming the file, the object path and the field.

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace engine {
class Material;
}

namespace engine::detail {

// What a scene's "renderSettings" block sets: {"ambientLight": [r, g, b, a], "skybox": "Path"
// or null}, applied over the default sky and ambient light.
struct SceneRenderSettings {
    std::optional<Color> ambientLight;
    std::optional<std::shared_ptr<Material>> skybox;
    void ApplyOverDefaults() const;
};

nlohmann::json ParseFile(const std::string& file);
// The object at "a/b" below one of these roots, or null.
GameObject* FindByPath(const std::vector<std::unique_ptr<GameObject>>& roots,
                       const std::string& path);
// The root objects that a scene or prefab file describes, built but not yet in any scene; a
// scene's render settings go to `settings` when given.
std::vector<std::unique_ptr<GameObject>> LoadObjects(const std::string& file,
                                                     SceneRenderSettings* settings = nullptr);

}  // namespace engine::detail
