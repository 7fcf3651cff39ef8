#pragma once
// The benchmarks' ground: a 257 x 257 height field of gentle hills, 512 m across, centred on the
// origin, the same for the engine and for bare Bullet.

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"

namespace bench_terrain {

constexpr int kRes = 257;
constexpr float kExtent = 512.0f;
constexpr float kHeightScale = 20.0f;

// Heights as fractions of the height scale, row by row.
inline std::vector<float> Heights() {
    std::vector<float> h(static_cast<size_t>(kRes) * kRes);
    for (int z = 0; z < kRes; ++z)
        for (int x = 0; x < kRes; ++x)
            h[static_cast<size_t>(z * kRes + x)] =
                0.05f + 0.02f * std::sin(x * 0.07f) * std::cos(z * 0.05f) +
                0.01f * std::sin(z * 0.13f);
    return h;
}

// The height of the sample at or before a point, in metres.
inline float GroundAt(const std::vector<float>& h, float wx, float wz) {
    const float fx = (wx + kExtent / 2) / kExtent * (kRes - 1),
                fz = (wz + kExtent / 2) / kExtent * (kRes - 1);
    const int x = static_cast<int>(fx), z = static_cast<int>(fz);
    return h[static_cast<size_t>(z * kRes + x)] * kHeightScale;
}

// The terrain as an object of the engine's active scene.
inline std::shared_ptr<engine::TerrainData> CreateTerrain() {
    auto data = std::make_shared<engine::TerrainData>();
    data->name = "BenchTerrain";
    data->heightmapResolution = kRes;
    data->size = {kExtent, kHeightScale, kExtent};
    data->heights = Heights();
    engine::GameObject* terrain = engine::GameObject::Create("Terrain");
    terrain->transform()->SetPosition({-kExtent / 2, 0, -kExtent / 2});
    terrain->AddComponent<engine::TerrainCollider>()->terrainData = data;
    return data;
}

}  // namespace bench_terrain
