#pragma once
// A fresh world per test whose frames each take exactly one 0.02 s physics step, and flat
// terrains to stand things on.

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine.h"
#include "platform/physics.h"

namespace test_support {

class FixedStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        engine::Engine::SetClock(std::make_unique<engine::VirtualClock>(0.02));
    }
    void TearDown() override {
        engine::Engine::Reset();
        engine::Engine::SetClock(std::make_unique<engine::VirtualClock>());
    }

    // A flat terrain `extent` metres across at height 0 (heights scale to 20 m), with a grid of
    // `cells` x `cells` ground textures (all 0).
    static std::shared_ptr<engine::TerrainData> FlatTerrain(float extent, int res = 65,
                                                            int cells = 0) {
        auto data = std::make_shared<engine::TerrainData>();
        data->name = "Flat";
        data->heightmapResolution = res;
        data->size = {extent, 20.0f, extent};
        data->heights.assign(static_cast<size_t>(res) * static_cast<size_t>(res), 0.0f);
        data->alphamapResolution = cells;
        data->textureIndices.assign(static_cast<size_t>(cells) * static_cast<size_t>(cells), 0);
        return data;
    }
    // The terrain placed with its centre at the origin.
    static engine::TerrainCollider* Terrain(std::shared_ptr<engine::TerrainData> data) {
        auto* go = engine::GameObject::Create("Terrain");
        go->transform()->SetPosition({-data->size.x * 0.5f, 0.0f, -data->size.z * 0.5f});
        auto* tc = go->AddComponent<engine::TerrainCollider>();
        tc->terrainData = std::move(data);
        return tc;
    }
};

}  // namespace test_support
