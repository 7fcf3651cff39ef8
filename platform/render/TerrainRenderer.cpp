/*
 * Draws height fields as square chunks that get coarser with distance, lit per vertex and tinted
 * cell by cell. BeginFrame opens a frame: it advances the frame number, zeroes the counters and
 * drops fields that are gone or long undrawn. Draw then finds or sets up the cached field, takes
 * in changed heights, culls and sorts the chunks, and has Build fill missing or stale levels
 * within a budget shared by the frame's terrains. Levels meet unevenly at chunk borders, so Bounds
 * measures how far the edges can stray and Build turns that into the depth of a skirt. The OpenGL
 * calls, the destructor's included, need the context current.
 */
#include "platform/render/TerrainRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/physics.h"

namespace render {

using namespace engine;

namespace {

// After the version line and the lights.
const char* kGroundVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec3 tint;
uniform vec3 corner;
uniform mat4 viewProj;
flat out vec3 vTint;
out vec3 vLight;
void main() {
    vec3 world = position + corner;
    vLight = SceneLight(world, normalize(normal));
    vTint = tint;
    gl_Position = viewProj * vec4(world, 1.0);
}
)";

// The light is interpolated across the triangle, but the flat tint comes whole from one vertex, so
// the order of a triangle's indices decides its colour.
const char* kGroundFragment = R"(#version 330 core
flat in vec3 vTint;
in vec3 vLight;
out vec4 outColor;
void main() {
    outColor = vec4(vTint * vLight, 1.0);
}
)";

constexpr Color kGroundColors[] = {
    {0.33f, 0.52f, 0.22f}, {0.50f, 0.38f, 0.25f}, {0.52f, 0.52f, 0.50f}, {0.30f, 0.22f, 0.14f},
    {0.80f, 0.72f, 0.50f}, {0.92f, 0.93f, 0.95f}, {0.62f, 0.58f, 0.52f}, {0.25f, 0.40f, 0.20f}};

// Farther than these (metres to a chunk's nearest point), a chunk takes the next coarser level.
constexpr float kLevelDistances[TerrainRenderer::kLevels - 1] = {40.0f, 100.0f, 200.0f, 400.0f};

// Chunks built in one frame before the others wait for later frames.
constexpr int kBuildsPerFrame = 24;

// Fields not drawn for this many frames give their buffers back.
constexpr int kFieldLifetime = 600;

// Guards the unclamped reads in Bounds and the divisions by res - 1: below two samples a side
// there is no cell. The product is taken in size_t so that a large resolution can't overflow an
// int.
bool Whole(const TerrainData& data) {
    const int res = data.heightmapResolution;
    return res >= 2 && data.heights.size() == static_cast<size_t>(res) * static_cast<size_t>(res);
}

// The samples a chunk takes along one side: every `step`th from `first`, and the last.
template <class Out>
void Samples(int first, int cells, int step, Out& out) {
    // The last sample is added apart so that a chunk reaches its border even when step doesn't
    // divide cells: first 32, 10 cells and step 4 give 32, 36, 40, 42. It can't come twice, as i
    // stays below cells.
    for (int i = 0; i < cells; i += step) out.push_back(first + i);
    out.push_back(first + cells);
}

// Matches the normalised GL_BYTE attribute, which reads 127 as 1. The clamp keeps the cast in
// range; 0.5 gives 63.5 and rounds to 64.
std::int8_t Snorm(float v) {
    return static_cast<std::int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f));
}

std::uint8_t Unorm(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

// Indices past the table wrap round, so 10 takes entry 2 of the eight; a negative index gives
// grey. Reordering the table recolours existing terrains.
Color GroundColor(int index) {
    constexpr int n = sizeof kGroundColors / sizeof kGroundColors[0];
    return index < 0 ? Color::gray() : kGroundColors[index % n];
}

// Writes the surface grid row by row, then four skirts, replacing what the two vectors held but
// keeping their capacity. Positions are relative to the terrain's corner. Indices have 16 bits, so
// grid and skirt vertices together must number no more than 65536; check this before raising
// kChunkCells.
void BuildTerrainChunk(const TerrainData& data, int x0, int z0, int cellsX, int cellsZ, int step,
                       float skirtDepth, std::vector<TerrainVertex>& vertices,
                       std::vector<std::uint16_t>& indices) {
    vertices.clear();
    indices.clear();
    const int res = data.heightmapResolution;
    step = std::max(step, 1);
    // At most kChunkCells + 1 samples a side: fixed arrays, nothing allocated.
    struct List {
        int at[TerrainRenderer::kChunkCells + 2];
        int n = 0;
        void push_back(int v) { at[n++] = v; }
    } xs, zs;
    // Has to come before Samples: List checks no bounds, and at step 1 a side takes cells + 1
    // entries.
    cellsX = std::clamp(cellsX, 1, TerrainRenderer::kChunkCells);
    cellsZ = std::clamp(cellsZ, 1, TerrainRenderer::kChunkCells);
    Samples(x0, cellsX, step, xs);
    Samples(z0, cellsZ, step, zs);
    const float dx = data.size.x / static_cast<float>(res - 1);
    const float dz = data.size.z / static_cast<float>(res - 1);
    auto height = [&](int x, int z) {
        x = std::clamp(x, 0, res - 1);
        z = std::clamp(z, 0, res - 1);
        return data.heights[static_cast<size_t>(z) * static_cast<size_t>(res) +
                            static_cast<size_t>(x)] *
               data.size.y;
    };
    auto vertex = [&](int x, int z, float drop) {
        // The slope over this level's spacing, so that coarse chunks shade as smoothly as fine.
        const int xl = std::max(x - step, 0), xr = std::min(x + step, res - 1);
        const int zl = std::max(z - step, 0), zr = std::min(z + step, res - 1);
        const float gx = (height(xr, z) - height(xl, z)) / (static_cast<float>(xr - xl) * dx);
        const float gz = (height(x, zr) - height(x, zl)) / (static_cast<float>(zr - zl) * dz);
        // The surface y = h(x, z) has the normal (-dh/dx, 1, -dh/dz). A rise of 2 over 4 along x
        // gives gx = 0.5, a normal of about (-0.45, 0.89, 0) and stored bytes -57, 114, 0.
        const Vector3 n = Vector3{-gx, 1.0f, -gz}.normalized();
        // The cell that starts at the sample (the last row and column take the cell before).
        const int cx = std::min(x, res - 2), cz = std::min(z, res - 2);
        // Half a cell is added to ask at the cell's middle, away from the border between two
        // cells: cx = 3 with dx = 2 asks at 7, between 6 and 8.
        const Color c = GroundColor(data.GetTextureIndex((static_cast<float>(cx) + 0.5f) * dx,
                                                         (static_cast<float>(cz) + 0.5f) * dz));
        TerrainVertex v;
        v.position[0] = static_cast<float>(x) * dx;
        v.position[1] = height(x, z) - drop;
        v.position[2] = static_cast<float>(z) * dz;
        v.normal[0] = Snorm(n.x);
        v.normal[1] = Snorm(n.y);
        v.normal[2] = Snorm(n.z);
        v.normal[3] = 0;
        v.colour[0] = Unorm(c.r);
        v.colour[1] = Unorm(c.g);
        v.colour[2] = Unorm(c.b);
        v.colour[3] = 255;
        vertices.push_back(v);
    };
    for (int j = 0; j < zs.n; ++j)
        for (int i = 0; i < xs.n; ++i) vertex(xs.at[i], zs.at[j], 0.0f);
    auto grid = [&](int i, int j) { return static_cast<std::uint16_t>(j * xs.n + i); };
    // Two triangles a cell, split from its first corner to its far one.
    for (int j = 0; j + 1 < zs.n; ++j)
        for (int i = 0; i + 1 < xs.n; ++i) {
            const std::uint16_t p00 = grid(i, j), p10 = grid(i + 1, j), p01 = grid(i, j + 1),
                                p11 = grid(i + 1, j + 1);
            // Both triangles start with p00, the vertex whose tint Draw makes count for the whole
            // triangle. With five samples a row the first cell gives 0, 5, 6 and 0, 6, 1.
            indices.insert(indices.end(), {p00, p01, p11, p00, p11, p10});
        }
    // The skirt: each edge's vertices again, dropped, joined to the edge by a strip.
    auto skirt = [&](int count, auto edge) {
        // Taken before anything is appended, since the dropped copies are numbered from here. They
        // keep the edge's normal and tint, so the skirt is shaded like the ground above it.
        const auto first = static_cast<std::uint16_t>(vertices.size());
        for (int k = 0; k < count; ++k) {
            const std::uint16_t e = edge(k);
            const TerrainVertex top = vertices[e];
            vertices.push_back(top);
            vertices.back().position[1] -= skirtDepth;
        }
        for (int k = 0; k + 1 < count; ++k) {
            const std::uint16_t a = edge(k), b = edge(k + 1);
            const auto a2 = static_cast<std::uint16_t>(first + k),
                       b2 = static_cast<std::uint16_t>(first + k + 1);
            // Starts both triangles at the edge vertex a, which keeps the tint rule of the grid.
            // On a grid of 25 vertices the first skirt begins 0, 25, 26 and 0, 26, 1.
            indices.insert(indices.end(), {a, a2, b2, a, b2, b});
        }
    };
    skirt(xs.n, [&](int k) { return grid(k, 0); });
    skirt(xs.n, [&](int k) { return grid(k, zs.n - 1); });
    skirt(zs.n, [&](int k) { return grid(0, k); });
    skirt(zs.n, [&](int k) { return grid(xs.n - 1, k); });
}

// Clip space of a column-major matrix: -w <= x, y, z <= w. The box is out when all eight
// corners lie beyond one of the six planes.
bool BoxInView(const float* m, Vector3 min, Vector3 max) {
    // Row r of the matrix times the point: rows 0 to 2 give clip x, y and z, row 3 gives w.
    auto row = [&](int r, Vector3 p) {
        return m[r] * p.x + m[4 + r] * p.y + m[8 + r] * p.z + m[12 + r];
    };
    for (int plane = 0; plane < 6; ++plane) {
        const int axis = plane / 2;
        const float sign = plane % 2 ? -1.0f : 1.0f;
        bool inside = false;
        for (int corner = 0; corner < 8 && !inside; ++corner) {
            const Vector3 p{corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y,
                            corner & 4 ? max.z : min.z};
            // One corner on the inner side is enough to pass a plane. Plane 0 tests w + x >= 0,
            // plane 1 tests w - x >= 0, and so on for y and z. A box outside the view can still
            // pass when no single plane has it wholly beyond; that costs a draw but loses no
            // ground.
            inside = row(3, p) + sign * row(axis, p) >= 0.0f;
        }
        if (!inside) return false;
    }
    return true;
}

TerrainRenderer::~TerrainRenderer() {
    for (auto& [key, field] : fields_) Release(field);
}

bool TerrainRenderer::Init(std::string& error) {
    // GLSL wants the version line first, and the light code has to precede the ground shader,
    // which calls SceneLight.
    const std::string vertex = std::string("#version 330 core\n") + kSceneLightGlsl + kGroundVertex;
    if (!program_.Build(vertex.c_str(), kGroundFragment, error)) return false;
    uCorner_ = program_.Uniform("corner");
    uViewProj_ = program_.Uniform("viewProj");
    lights_.Find(program_);
    return true;
}

// A distance must exceed a limit to move on: 40 stays at level 0, and 150 passes 40 and 100 but
// not 200, giving level 2.
int TerrainRenderer::LevelFor(float distance) {
    int level = 0;
    while (level < kLevels - 1 && distance > kLevelDistances[level]) ++level;
    return level;
}

void TerrainRenderer::Release(Field& field) {
    for (Chunk& chunk : field.chunks)
        for (Level& level : chunk.levels) {
            if (!level.vao) continue;
            glDeleteBuffers(1, &level.vbo);
            glDeleteBuffers(1, &level.ebo);
            glDeleteVertexArrays(1, &level.vao);
            // Forgets the deleted names, as a level with a vertex array is taken elsewhere as
            // having buffers to draw or refill.
            level = Level();
        }
}

// Call once a frame, before the Draws: the build budget and both counters start again here.
void TerrainRenderer::BeginFrame() {
    ++frame_;
    triangles_ = 0;
    builds_ = 0;
    for (auto it = fields_.begin(); it != fields_.end();) {
        // A field last drawn in frame 100 is kept through frame 700 and released in 701. One whose
        // asset has died goes at once.
        if (!it->second.owner.expired() && frame_ - it->second.lastDrawn <= kFieldLifetime) {
            ++it;
            continue;
        }
        Release(it->second);
        it = fields_.erase(it);
    }
}

// Finds the chunk's box, relative to the terrain's corner, and the edge error that skirts are
// sized from. Heights are read without clamping, so the chunk must lie inside a field that passed
// Whole.
void TerrainRenderer::Bounds(const TerrainData& data, Chunk& chunk) const {
    const int res = data.heightmapResolution;
    float low = INFINITY, high = -INFINITY;
    // Runs up to and including the far side: n cells have n + 1 samples, and neighbouring chunks
    // share those on the border.
    for (int z = chunk.z0; z <= chunk.z0 + chunk.cellsZ; ++z)
        for (int x = chunk.x0; x <= chunk.x0 + chunk.cellsX; ++x) {
            const float h = data.heights[static_cast<size_t>(z) * static_cast<size_t>(res) +
                                         static_cast<size_t>(x)] *
                            data.size.y;
            low = std::min(low, h);
            high = std::max(high, h);
        }
    // Along each edge a coarser level is straight between its samples: how far from the samples
    // between them it passes.
    auto at = [&](int x, int z) {
        return data.heights[static_cast<size_t>(z) * static_cast<size_t>(res) +
                            static_cast<size_t>(x)] *
               data.size.y;
    };
    // The worst case over the four edges and the coarser levels, so one number serves whichever
    // levels meet. Level 0 takes each sample and has no error. For edge heights 0, 3, 2, level 1
    // passes the middle at 1 and is off by 2.
    float error = 0.0f;
    for (int level = 1; level < kLevels; ++level) {
        const int step = 1 << level;
        auto edge = [&](int cells, auto height) {
            for (int a = 0; a < cells; a += step) {
                // Shortens the last span just as Samples does; the two must agree or the error
                // would describe a different line from the one drawn.
                const int b = std::min(a + step, cells);
                for (int k = a + 1; k < b; ++k) {
                    const float t = static_cast<float>(k - a) / static_cast<float>(b - a);
                    const float line = height(a) + (height(b) - height(a)) * t;
                    error = std::max(error, std::abs(height(k) - line));
                }
            }
        };
        const int x0 = chunk.x0, z0 = chunk.z0, x1 = x0 + chunk.cellsX, z1 = z0 + chunk.cellsZ;
        edge(chunk.cellsX, [&](int k) { return at(x0 + k, z0); });
        edge(chunk.cellsX, [&](int k) { return at(x0 + k, z1); });
        edge(chunk.cellsZ, [&](int k) { return at(x0, z0 + k); });
        edge(chunk.cellsZ, [&](int k) { return at(x1, z0 + k); });
    }
    chunk.edgeError = error;
    const float dx = data.size.x / static_cast<float>(res - 1);
    const float dz = data.size.z / static_cast<float>(res - 1);
    chunk.min = {static_cast<float>(chunk.x0) * dx, low, static_cast<float>(chunk.z0) * dz};
    chunk.max = {static_cast<float>(chunk.x0 + chunk.cellsX) * dx, high,
                 static_cast<float>(chunk.z0 + chunk.cellsZ) * dz};
    chunk.boundsStale = false;
}

// Starts the field afresh, releasing its buffers before the chunks that name them are cleared.
// Recording the revision here makes the TakeChanges that follows find nothing to do.
void TerrainRenderer::SetUp(Field& field, const TerrainData& data) {
    Release(field);
    field.chunks.clear();
    field.resolution = data.heightmapResolution;
    field.size = data.size;
    field.revision = data.heightsRevision();
    const int cells = field.resolution - 1;
    // Rounds up, so a partly filled chunk counts: with 32 cells a chunk, 100 cells need 4, the
    // last having 4 cells. The loops below store chunks row by row along x, an order Build relies
    // on to find neighbours.
    field.chunksX = (cells + kChunkCells - 1) / kChunkCells;
    for (int z0 = 0; z0 < cells; z0 += kChunkCells)
        for (int x0 = 0; x0 < cells; x0 += kChunkCells) {
            Chunk chunk;
            chunk.x0 = x0;
            chunk.z0 = z0;
            chunk.cellsX = std::min(kChunkCells, cells - x0);
            chunk.cellsZ = std::min(kChunkCells, cells - z0);
            Bounds(data, chunk);
            field.chunks.push_back(chunk);
        }
    // Room for the finest chunk with its skirt, made once.
    const size_t side = kChunkCells + 1;
    vertices_.reserve(side * side + 4 * side);
    indices_.reserve(kChunkCells * kChunkCells * 6 + 4 * kChunkCells * 6);
    size_t most = visible_.capacity();
    for (const auto& [key, other] : fields_) most = std::max(most, other.chunks.size());
    visible_.reserve(most);
}

// Chunks under changed samples (and their neighbours' normals, one sample beyond) are built
// again when next drawn.
void TerrainRenderer::TakeChanges(Field& field, const TerrainData& data) {
    const std::uint64_t now = data.heightsRevision();
    if (now == field.revision) return;
    int x0, z0, x1, z1;
    const bool known = data.ChangedSince(field.revision, x0, z0, x1, z1);
    field.revision = now;
    constexpr int kSlope = 1 << (kLevels - 1);  // the widest slope a normal takes
    for (Chunk& chunk : field.chunks) {
        // An empty rectangle (x1 < x0) touches nothing, and an unknown one marks each chunk. The
        // margin is the coarsest level's step, because normals there look that far past the chunk.
        // A change just on a shared border marks both sides.
        if (known && (x1 < x0 || x1 + kSlope < chunk.x0 || x0 - kSlope > chunk.x0 + chunk.cellsX ||
                      z1 + kSlope < chunk.z0 || z0 - kSlope > chunk.z0 + chunk.cellsZ))
            continue;
        chunk.boundsStale = true;
        // Buffers stay allocated; Build refills them when the level is next wanted.
        for (Level& level : chunk.levels) level.stale = true;
    }
}

void TerrainRenderer::Build(const TerrainData& data, Field& field, int index, int levelIndex) {
    Chunk& chunk = field.chunks[static_cast<size_t>(index)];
    Level& level = chunk.levels[levelIndex];
    // A gap to a neighbour drawn at another level is at most both edges' errors: the skirt
    // reaches that far down, and a little more.
    const int cx = index % field.chunksX, cz = index / field.chunksX;
    float neighbour = 0.0f;
    for (const auto& [nx, nz] : {std::pair{cx - 1, cz}, {cx + 1, cz}, {cx, cz - 1}, {cx, cz + 1}}) {
        const int n = nz * field.chunksX + nx;
        // The test on nx stops a row from running into the next: with 4 chunks across, the one
        // right of chunk 3 would come out as chunk 4, which starts the second row.
        if (nx >= 0 && nx < field.chunksX && nz >= 0 && n < static_cast<int>(field.chunks.size()))
            neighbour = std::max(neighbour, field.chunks[static_cast<size_t>(n)].edgeError);
    }
    const float skirt = chunk.edgeError + neighbour + 0.1f;
    BuildTerrainChunk(data, chunk.x0, chunk.z0, chunk.cellsX, chunk.cellsZ, 1 << levelIndex, skirt,
                      vertices_, indices_);
    if (!level.vao) {
        glGenVertexArrays(1, &level.vao);
        glGenBuffers(1, &level.vbo);
        glGenBuffers(1, &level.ebo);
        glBindVertexArray(level.vao);
        glBindBuffer(GL_ARRAY_BUFFER, level.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, level.ebo);
        constexpr GLsizei stride = sizeof(TerrainVertex);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(TerrainVertex, position)));
        glVertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(TerrainVertex, normal)));
        glVertexAttribPointer(2, 3, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(TerrainVertex, colour)));
        for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    } else {
        // The vertex array remembers its index buffer but not the GL_ARRAY_BUFFER binding, so the
        // vertex buffer has to be bound by hand before the upload.
        glBindVertexArray(level.vao);
        glBindBuffer(GL_ARRAY_BUFFER, level.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(TerrainVertex)),
                 vertices_.data(), GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices_.size() * sizeof(std::uint16_t)), indices_.data(),
                 GL_STATIC_DRAW);
    level.indexCount = static_cast<int>(indices_.size());
    level.stale = false;
    ++builds_;
}

// Returns the number of draw calls, 0 for a null or incomplete field or when no chunk is in view.
// The corner is applied in the shader, so moving a terrain rebuilds nothing.
int TerrainRenderer::Draw(const std::shared_ptr<TerrainData>& data, Vector3 corner,
                          const float* viewProj, Vector3 camera, const SceneLights& lights) {
    if (!data || !Whole(*data)) return 0;
    Field& field = fields_[data.get()];
    // The map's key is a bare address, which a new asset may take over from a dead one; comparing
    // the owner catches that, and also a field just created.
    if (field.owner.lock() != data || field.resolution != data->heightmapResolution ||
        field.size != data->size) {
        field.owner = data;
        SetUp(field, *data);
    }
    // Set before culling, so a terrain that is submitted but out of view keeps its buffers.
    field.lastDrawn = frame_;
    TakeChanges(field, *data);
    visible_.clear();
    for (size_t i = 0; i < field.chunks.size(); ++i) {
        Chunk& chunk = field.chunks[i];
        // Done for chunks out of view too: culling needs the new box, and a neighbour's Build
        // further down reads this chunk's edgeError.
        if (chunk.boundsStale) Bounds(*data, chunk);
        const Vector3 low = corner + chunk.min, high = corner + chunk.max;
        // The skirt hangs below the box; only its top edge can be seen beside the chunk.
        if (!BoxInView(viewProj, low, high)) continue;
        // A camera inside the box is its own nearest point, giving distance 0 and the finest
        // level.
        const Vector3 nearest{std::clamp(camera.x, low.x, high.x),
                              std::clamp(camera.y, low.y, high.y),
                              std::clamp(camera.z, low.z, high.z)};
        const float distance = Vector3::Distance(camera, nearest);
        visible_.push_back({distance, static_cast<int>(i), LevelFor(distance)});
    }
    // Nearest first, so that the frame's builds go to the chunks close to the camera.
    std::sort(visible_.begin(), visible_.end(),
              [](const Visible& a, const Visible& b) { return a.distance < b.distance; });
    if (visible_.empty()) return 0;
    glUseProgram(program_.id());
    glUniform3f(uCorner_, corner.x, corner.y, corner.z);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, viewProj);
    lights_.Set(lights);
    int calls = 0;
    // A cell takes the colour of its first corner whole, as the ground grid has it.
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);
    for (const Visible& v : visible_) {
        Chunk& chunk = field.chunks[static_cast<size_t>(v.chunk)];
        int want = v.level;
        // Past the frame's budget of builds, a chunk shows at the nearest coarser level it has
        // until a later frame builds the one it wants; the coarsest is always built.
        if (builds_ >= kBuildsPerFrame)
            while (want < kLevels - 1 && (chunk.levels[want].stale || !chunk.levels[want].vao))
                ++want;
        Level& level = chunk.levels[want];
        if (level.stale || !level.vao) Build(*data, field, v.chunk, want);
        if (!level.indexCount) continue;
        glBindVertexArray(level.vao);
        glDrawElements(GL_TRIANGLES, level.indexCount, GL_UNSIGNED_SHORT, nullptr);
        triangles_ += level.indexCount / 3;
        ++calls;
    }
    // Back to OpenGL's default: the setting belongs to the context and would change flat outputs
    // in later draws.
    glProvokingVertex(GL_LAST_VERTEX_CONVENTION);
    return calls;
}

}  // namespace render
