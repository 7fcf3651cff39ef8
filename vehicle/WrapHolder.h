#pragma once
// The wrap textures and the dirt texture of a scene where vehicles are built; a vehicle's wrap
// number indexes `wraps` (wrap 0 is the first). Reached through `instance`.

#include <memory>
#include <vector>

#include "platform/engine/Render.h"
#include "platform/engine/Singleton.h"

class WrapHolder : public engine::SceneSingleton<WrapHolder> {
public:
    std::vector<std::shared_ptr<engine::Texture>> wraps;
    std::shared_ptr<engine::Texture> dirtTexture;
};
