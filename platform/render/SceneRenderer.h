#pragma once
// Draws the loaded scenes through the main camera: mesh and skinned mesh renderers with their
// first material (colour, a specular term for "_Metallic", a tiling pattern where "_MainTex"
// holds a texture, with its scale and offset, mud splashes where the dirt decal "_DecalTex2" holds
// one), lit by the first directional light with a fill from the sky round about, up to four spot
// lights and the ambient colour; terrains' height fields in chunks (TerrainRenderer.h);
// line renderers as ribbons, playing particle systems as
// billboards and lens flares as glows that what stands in front of them hides. Without a camera
// only the background is cleared.

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/GlProgram.h"
#include "platform/render/SceneLighting.h"
#include "platform/render/TerrainRenderer.h"

namespace engine {
class Camera;
class Mesh;
class GameObject;
class Material;
class TerrainData;
class SkinnedMeshRenderer;
}  // namespace engine

namespace render {

class SceneRenderer {
public:
    // Where nothing is drawn and there is no camera.
    static constexpr engine::Color kNoCameraColor{0.08f, 0.10f, 0.13f, 1.0f};

    SceneRenderer() = default;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    ~SceneRenderer();

    bool Init(std::string& error);
    void Draw(int width, int height);
    // Draw calls of the last frame.
    int drawCalls() const { return drawCalls_; }
    // Triangles the last frame drew with meshes and terrains (not effects).
    long triangles() const { return triangles_; }
    // Terrain chunks built in the last frame.
    int terrainBuilds() const { return terrain_.builds(); }

private:
    struct GpuMesh {
        std::weak_ptr<const void> owner;
        unsigned vao = 0, vbo = 0;
        int count = 0;
        size_t sizeA = 0, sizeB = 0;  // the asset's sizes it was built from
    };
    const GpuMesh* Upload(const std::shared_ptr<engine::Mesh>& mesh);
    template <class Key, class Build>
    const GpuMesh* Cached(std::unordered_map<const Key*, GpuMesh>& cache,
                          const std::shared_ptr<Key>& asset, size_t sizeA, size_t sizeB,
                          const Build& build);
    const GpuMesh* Shaped(const engine::SkinnedMeshRenderer& skin,
                          const std::shared_ptr<engine::Mesh>& mesh);
    // Sends scratch_ to the buffer.
    void Fill(GpuMesh& gpu);
    void BuildMesh(const engine::Mesh& mesh);
    void BuildTriangles(const std::vector<engine::Vector3>& v, const std::vector<int>& t);
    void DrawTerrain(engine::GameObject* go, const std::shared_ptr<engine::TerrainData>& data);
    void DrawObjects(engine::GameObject* go);
    void DrawMesh(engine::GameObject* go, const std::shared_ptr<engine::Mesh>& mesh,
                  const engine::Material* material,
                  const engine::SkinnedMeshRenderer* skin = nullptr);
    void GatherLights(engine::GameObject* go);
    void Effects(engine::GameObject* go);
    void Billboard(engine::Vector3 centre, float size, engine::Color c);
    void FlushEffects(bool additive);

    GlProgram lit_, flat_;
    int uModel_ = -1, uViewProj_ = -1, uColor_ = -1, uMetal_ = -1, uCamera_ = -1, uTextured_ = -1,
        uTexScale_ = -1, uTexOffset_ = -1, uDirty_ = -1;
    LightUniforms litLights_;
    int uFlatViewProj_ = -1;
    unsigned effectVao_ = 0, effectVbo_ = 0;
    std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
    TerrainRenderer terrain_;
    struct ShapedMesh {
        std::weak_ptr<engine::Mesh> mesh;
        std::vector<float> weights;
        std::vector<engine::Vector3> vertices;
        GpuMesh gpu;
        int lastUsed = 0;
    };
    std::unordered_map<const engine::SkinnedMeshRenderer*, ShapedMesh> shaped_;
    int frame_ = 0;
    std::vector<float> effects_;  // position and colour per vertex
    std::vector<float> scratch_;
    float viewProj_[16] = {};
    engine::Vector3 cameraPos_, cameraRight_, cameraUp_;
    const engine::Camera* camera_ = nullptr;
    int drawCalls_ = 0;
    long triangles_ = 0;
    int sunFound_ = 0;
    SceneLights lights_;
};

}  // namespace render
