// The terrain's chunks as built on the CPU: where their vertices stand, what colours and
// triangles they carry, the skirt, the view test and the detail by distance; and the height
// field's record of changed samples that the drawing follows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/physics.h"
#include "platform/render/TerrainRenderer.h"

namespace {

using engine::TerrainData;
using engine::Vector3;
using render::TerrainVertex;

// 9 x 9 samples over 16 x 16 m (2 m apart), heights rising along x (0 to 8 m), a 2 x 2 ground
// grid: grass, dirt / rock, mud.
void MakeSlope(TerrainData& d) {
    d.heightmapResolution = 9;
    d.size = {16.0f, 8.0f, 16.0f};
    d.heights.resize(81);
    for (int z = 0; z < 9; ++z)
        for (int x = 0; x < 9; ++x) d.heights[static_cast<size_t>(z * 9 + x)] = x / 8.0f;
    d.alphamapResolution = 2;
    d.textureIndices = {0, 1, 2, 3};
}

struct Built {
    std::vector<TerrainVertex> vertices;
    std::vector<std::uint16_t> indices;
};

Built Build(const TerrainData& d, int x0, int z0, int cellsX, int cellsZ, int step, float skirt) {
    Built b;
    render::BuildTerrainChunk(d, x0, z0, cellsX, cellsZ, step, skirt, b.vertices, b.indices);
    return b;
}

TEST(TerrainChunkTest, VerticesStandOnTheSamplesOfTheirLevelAndTheTrianglesCoverEachCell) {
    TerrainData d;
    MakeSlope(d);
    struct Case {
        int step, samplesX;
    } cases[] = {{1, 9}, {2, 5}, {4, 3}, {8, 2}, {3, 4}};  // step 3: 0, 3, 6 and the last, 8
    for (const Case& c : cases) {
        const Built b = Build(d, 0, 0, 8, 8, c.step, 1.0f);
        const int grid = c.samplesX * c.samplesX;
        ASSERT_EQ(b.vertices.size(), static_cast<size_t>(grid + 4 * c.samplesX)) << c.step;
        const int cells = (c.samplesX - 1) * (c.samplesX - 1);
        const int skirtQuads = 4 * (c.samplesX - 1);
        EXPECT_EQ(b.indices.size(), static_cast<size_t>(6 * (cells + skirtQuads))) << c.step;
        for (int i = 0; i < grid; ++i) {
            const TerrainVertex& v = b.vertices[static_cast<size_t>(i)];
            // On the slope: height is the x position over 2.
            EXPECT_FLOAT_EQ(v.position[1], v.position[0] * 0.5f) << c.step << " vertex " << i;
        }
        // The last sample of each side is always taken.
        EXPECT_FLOAT_EQ(b.vertices[static_cast<size_t>(grid - 1)].position[0], 16.0f);
        EXPECT_FLOAT_EQ(b.vertices[static_cast<size_t>(grid - 1)].position[2], 16.0f);
        for (std::uint16_t i : b.indices) ASSERT_LT(i, b.vertices.size());
        // The surface's triangles together cover the chunk's area once.
        double area = 0;
        for (size_t t = 0; t < static_cast<size_t>(6 * cells); t += 3) {
            const float* a = b.vertices[b.indices[t]].position;
            const float* p = b.vertices[b.indices[t + 1]].position;
            const float* q = b.vertices[b.indices[t + 2]].position;
            area += std::abs((p[0] - a[0]) * (q[2] - a[2]) - (q[0] - a[0]) * (p[2] - a[2])) / 2;
        }
        EXPECT_NEAR(area, 256.0, 1e-3) << c.step;
    }
}

TEST(TerrainChunkTest, ASkirtHangsBelowEveryEdgeVertex) {
    TerrainData d;
    MakeSlope(d);
    const Built b = Build(d, 0, 0, 8, 8, 2, 3.5f);
    const size_t grid = 25;
    for (size_t i = grid; i < b.vertices.size(); ++i) {
        const TerrainVertex& s = b.vertices[i];
        const auto top = std::find_if(b.vertices.begin(), b.vertices.begin() + grid, [&](auto& v) {
            return v.position[0] == s.position[0] && v.position[2] == s.position[2];
        });
        ASSERT_NE(top, b.vertices.begin() + grid) << "skirt vertex " << i;
        EXPECT_FLOAT_EQ(s.position[1], top->position[1] - 3.5f);
        // On the chunk's border.
        EXPECT_TRUE(s.position[0] == 0 || s.position[0] == 16 || s.position[2] == 0 ||
                    s.position[2] == 16);
    }
}

TEST(TerrainChunkTest, ColoursComeFromTheGroundGridAndNormalsFromTheSlope) {
    TerrainData d;
    MakeSlope(d);
    const Built b = Build(d, 0, 0, 8, 8, 1, 1.0f);
    auto at = [&](int x, int z) { return b.vertices[static_cast<size_t>(z * 9 + x)]; };
    auto colour = [](int index) {
        const engine::Color c = render::GroundColor(index);
        return std::vector<int>{static_cast<int>(std::lround(c.r * 255)),
                                static_cast<int>(std::lround(c.g * 255)),
                                static_cast<int>(std::lround(c.b * 255))};
    };
    auto seen = [](const TerrainVertex& v) {
        return std::vector<int>{v.colour[0], v.colour[1], v.colour[2]};
    };
    // A vertex colours the cell it starts; the last row and column the cell before them.
    EXPECT_EQ(seen(at(0, 0)), colour(0));
    EXPECT_EQ(seen(at(3, 3)), colour(0));
    EXPECT_EQ(seen(at(4, 0)), colour(1));
    EXPECT_EQ(seen(at(0, 4)), colour(2));
    EXPECT_EQ(seen(at(8, 8)), colour(3));
    // Rising 1 m over 2 m along x: the normal leans back along -x, not along z.
    const TerrainVertex& v = at(4, 4);
    const Vector3 expected = Vector3{-0.5f, 1.0f, 0.0f}.normalized();
    EXPECT_NEAR(v.normal[0] / 127.0f, expected.x, 0.01f);
    EXPECT_NEAR(v.normal[1] / 127.0f, expected.y, 0.01f);
    EXPECT_EQ(v.normal[2], 0);
}

TEST(TerrainChunkTest, APartChunkAtTheFieldsEdgeStopsAtItsLastSample) {
    TerrainData d;
    MakeSlope(d);
    const Built b = Build(d, 6, 4, 2, 4, 1, 1.0f);  // samples x 6..8, z 4..8
    ASSERT_EQ(b.vertices.size(), static_cast<size_t>(3 * 5 + 2 * 3 + 2 * 5));
    EXPECT_FLOAT_EQ(b.vertices[0].position[0], 12.0f);
    EXPECT_FLOAT_EQ(b.vertices[0].position[2], 8.0f);
    EXPECT_FLOAT_EQ(b.vertices[14].position[0], 16.0f);
    EXPECT_FLOAT_EQ(b.vertices[14].position[2], 16.0f);
}

// A camera at the origin looking along +z with a 90 degree view, near 1 and far 100 (the
// renderer's left-handed projection, column-major).
void LookAlongZ(float* m) {
    std::fill(m, m + 16, 0.0f);
    const float n = 1, f = 100;
    m[0] = 1;
    m[5] = 1;
    m[10] = (f + n) / (f - n);
    m[11] = 1;
    m[14] = -2 * f * n / (f - n);
}

TEST(TerrainChunkTest, BoxesOutsideTheViewAreLeftOut) {
    float m[16];
    LookAlongZ(m);
    struct Case {
        Vector3 min, max;
        bool seen;
    } cases[] = {
        {{-1, -1, 10}, {1, 1, 12}, true},     // ahead
        {{-1, -1, -12}, {1, 1, -10}, false},  // behind
        {{30, -1, 10}, {32, 1, 12}, false},   // to the right, beyond 45 degrees
        {{-1, -1, 150}, {1, 1, 160}, false},  // past the far plane
        {{-100, -5, -5}, {100, 5, 5}, true},  // around the camera
        {{9, -1, 10}, {40, 1, 12}, true},     // partly in view
        {{-1, 20, 10}, {1, 22, 12}, false},   // above
    };
    for (const Case& c : cases)
        EXPECT_EQ(render::BoxInView(m, c.min, c.max), c.seen)
            << c.min.x << " " << c.min.y << " " << c.min.z;
}

TEST(TerrainChunkTest, FartherChunksTakeCoarserLevels) {
    int last = 0;
    for (float d : {0.0f, 50.0f, 119.0f, 121.0f, 200.0f, 260.0f, 499.0f, 501.0f, 5000.0f}) {
        const int level = render::TerrainRenderer::LevelFor(d);
        EXPECT_GE(level, last) << d;
        EXPECT_LT(level, render::TerrainRenderer::kLevels) << d;
        last = level;
    }
    EXPECT_EQ(render::TerrainRenderer::LevelFor(0.0f), 0);
    EXPECT_EQ(render::TerrainRenderer::LevelFor(5000.0f), render::TerrainRenderer::kLevels - 1);
}

TEST(TerrainChunkTest, TheFieldKeepsWhichSamplesChangedSinceARevision) {
    TerrainData d;
    MakeSlope(d);
    int x0, z0, x1, z1;
    ASSERT_TRUE(d.ChangedSince(0, x0, z0, x1, z1));
    EXPECT_LT(x1, x0);  // nothing yet
    d.NoteHeightsChanged(2, 3, 4, 5);
    d.NoteHeightsChanged(1, 6, 2, 7);
    EXPECT_EQ(d.heightsRevision(), 2u);
    ASSERT_TRUE(d.ChangedSince(0, x0, z0, x1, z1));
    EXPECT_EQ((std::vector<int>{x0, z0, x1, z1}), (std::vector<int>{1, 3, 4, 7}));
    ASSERT_TRUE(d.ChangedSince(1, x0, z0, x1, z1));
    EXPECT_EQ((std::vector<int>{x0, z0, x1, z1}), (std::vector<int>{1, 6, 2, 7}));
    ASSERT_TRUE(d.ChangedSince(2, x0, z0, x1, z1));
    EXPECT_LT(x1, x0);
    // Too many changes ago to be known one by one.
    for (int i = 0; i < 100; ++i) d.NoteHeightsChanged(0, 0, 0, 0);
    EXPECT_FALSE(d.ChangedSince(2, x0, z0, x1, z1));
    EXPECT_TRUE(d.ChangedSince(d.heightsRevision() - 3, x0, z0, x1, z1));
}

}  // namespace
