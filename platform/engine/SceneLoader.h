#pragma once
// Reading scene and prefab data, for the scene manager and the resources. Every failure is a
// ContentError naming the file, the object path and the field.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace engine::detail {

nlohmann::json ParseFile(const std::string& file);
// The object at "a/b" below one of these roots, or null.
GameObject* FindByPath(const std::vector<std::unique_ptr<GameObject>>& roots,
                       const std::string& path);
// The root objects that a scene or prefab file describes, built but not yet in any scene.
std::vector<std::unique_ptr<GameObject>> LoadObjects(const std::string& file);

}  // namespace engine::detail
