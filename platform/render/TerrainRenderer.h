#pragma once
// Draws terrains' height fields in square chunks of kChunkCells cells a side, each with indexed
// vertices of its own: chunks outside the camera's view are left out, and farther chunks take
// only every second, fourth or eighth sample. Each chunk hangs a skirt from its edges down past
// its lowest point, so that neighbours drawn at another detail meet without a gap. A vertex has
// the colour of the ground texture of the cell it starts and a normal from the slope around it.
// The ground is lit per vertex by the sun, the ambient colour and the spot lights (its colour is
// matte: the light interpolated across a cell, the cell's colour whole), which keeps the
// software renderer's work per pixel small where the ground fills the screen.
// A chunk is built when it is first drawn at a detail, and built again once the heights under
// it change (the dents in deformable ground); a frame builds a few, and a chunk waiting for its
// detail shows the nearest coarser one meanwhile. Chunks are drawn nearest first, so that what
// hides behind hills fails the depth test instead of being shaded and drawn over.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/GlProgram.h"
#include "platform/render/SceneLighting.h"

namespace engine {
class TerrainData;
}

namespace render {

struct TerrainVertex {
    float position[3];       // from the field's corner, metres
    std::int8_t normal[4];   // unit normal, scaled to 127; the fourth is padding
    std::uint8_t colour[4];  // the ground's colour, 0 to 255; the fourth is padding
};

// The chunk of cells x0 .. x0 + cellsX, z0 .. z0 + cellsZ of `data` at every `step`th sample
// (and always its last ones), with its skirt `skirtDepth` metres down from its edges, as
// triangles: `vertices` and `indices` are replaced. The field's data must be whole (heights of
// heightmapResolution squared samples).
void BuildTerrainChunk(const engine::TerrainData& data, int x0, int z0, int cellsX, int cellsZ,
                       int step, float skirtDepth, std::vector<TerrainVertex>& vertices,
                       std::vector<std::uint16_t>& indices);

// Whether any of the box lies inside the view of the column-major matrix `viewProj`.
bool BoxInView(const float* viewProj, engine::Vector3 min, engine::Vector3 max);

// The colour of a ground texture index (grass, dirt, rock, mud, sand, snow, gravel, moss); grey
// for none (-1).
engine::Color GroundColor(int index);

class TerrainRenderer {
public:
    static constexpr int kChunkCells = 32;
    static constexpr int kLevels = 5;  // every sample, every 2nd, 4th, 8th and 16th

    TerrainRenderer() = default;
    TerrainRenderer(const TerrainRenderer&) = delete;
    TerrainRenderer& operator=(const TerrainRenderer&) = delete;
    ~TerrainRenderer();

    // Builds the ground's program; false with the compiler's message in `error`.
    bool Init(std::string& error);
    // The detail level of a chunk whose nearest point is `distance` metres from the camera.
    static int LevelFor(float distance);

    // Before the frame's terrains: counters back to 0; the chunks of fields that are gone, or
    // that were not drawn for a while, are freed.
    void BeginFrame();
    // Draws `data` with its corner at `corner` with its own program (left in use): one draw
    // call a chunk in view. Returns the draw calls.
    int Draw(const std::shared_ptr<engine::TerrainData>& data, engine::Vector3 corner,
             const float* viewProj, engine::Vector3 camera, const SceneLights& lights);

    // Since BeginFrame.
    long triangles() const { return triangles_; }
    // Chunk buffers built since BeginFrame.
    int builds() const { return builds_; }

private:
    struct Level {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
        bool stale = true;
    };
    struct Chunk {
        int x0 = 0, z0 = 0, cellsX = 0, cellsZ = 0;
        engine::Vector3 min, max;  // of its samples, from the field's corner
        // How far the edges of its coarser levels stray from its samples, metres.
        float edgeError = 0.0f;
        bool boundsStale = false;
        Level levels[kLevels];
    };
    struct Field {
        std::weak_ptr<const engine::TerrainData> owner;
        int resolution = 0;
        engine::Vector3 size;
        std::uint64_t revision = 0;
        int lastDrawn = 0;
        int chunksX = 0;  // chunks along x; they are stored row by row along z
        std::vector<Chunk> chunks;
    };
    struct Visible {
        float distance;
        int chunk, level;
    };

    void SetUp(Field& field, const engine::TerrainData& data);
    void TakeChanges(Field& field, const engine::TerrainData& data);
    void Bounds(const engine::TerrainData& data, Chunk& chunk) const;
    void Build(const engine::TerrainData& data, Field& field, int chunk, int level);
    static void Release(Field& field);

    GlProgram program_;
    int uCorner_ = -1, uViewProj_ = -1;
    LightUniforms lights_;
    std::unordered_map<const engine::TerrainData*, Field> fields_;
    std::vector<TerrainVertex> vertices_;
    std::vector<std::uint16_t> indices_;
    std::vector<Visible> visible_;
    int frame_ = 0;
    long triangles_ = 0;
    int builds_ = 0;
};

}  // namespace render
