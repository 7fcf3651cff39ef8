// Terrain data from its compact binary file (the layout is in physics.h).

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Resources.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/physics.h"

namespace engine {

namespace {

// The 24 bytes are a 4-byte tag, a 2-byte version, a 2-byte heightmap resolution, three 4-byte
// sizes, a 2-byte alphamap resolution and 2 bytes that are skipped.
constexpr size_t kHeaderBytes = 24;
constexpr int kMaxResolution = 8193;

// Reads little-endian values and moves `at` past them. It does no bounds checks, so the caller
// must have compared the buffer's length with what it is about to read.
struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
    uint16_t U16() {
        // The low byte comes first: 0x34 then 0x12 gives 0x1234.
        const uint16_t v = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return v;
    }
    float F32() {
        const uint32_t bits = static_cast<uint32_t>(bytes[at]) |
                              (static_cast<uint32_t>(bytes[at + 1]) << 8) |
                              (static_cast<uint32_t>(bytes[at + 2]) << 16) |
                              (static_cast<uint32_t>(bytes[at + 3]) << 24);
        at += 4;
        float v;
        // Copying the bits turns them into a float without breaking the aliasing rules.
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
};

std::shared_ptr<Asset> ReadTerrain(const std::string& file, const std::vector<uint8_t>& bytes) {
    // Throws, so code after a failed check does not run.
    auto fail = [&](const std::string& what) { throw ContentError(file + ": " + what); };
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), "OTRN", 4) != 0)
        fail("not terrain data (no \"OTRN\" header)");
    Reader r{bytes, 4};
    const int version = r.U16();
    if (version != 1) fail("terrain data of version " + std::to_string(version) + ", not 1");
    auto data = std::make_shared<TerrainData>();
    data->heightmapResolution = r.U16();
    data->size.x = r.F32();
    data->size.y = r.F32();
    data->size.z = r.F32();
    data->alphamapResolution = r.U16();
    // Skips the two unused bytes, leaving the reader at offset 24, where the heights begin.
    r.U16();
    const int res = data->heightmapResolution, cells = data->alphamapResolution;
    // Two samples a side make the smallest field with a cell in it. The alphamap may have
    // resolution 0, which means no texture indices.
    if (res < 2 || res > kMaxResolution)
        fail("a heightmap resolution of " + std::to_string(res) + " (2 to 8193)");
    if (cells > kMaxResolution) fail("an alphamap resolution of " + std::to_string(cells));
    // The comparisons are negated so that NaN, which fails any comparison, is rejected too. The
    // height may be 0 for flat ground.
    if (!(data->size.x > 0.0f) || !(data->size.z > 0.0f) || !(data->size.y >= 0.0f) ||
        !(data->size.y < 1e6f) || !(data->size.x < 1e6f) || !(data->size.z < 1e6f))
        fail("a size that is not positive and finite");
    const size_t heights = static_cast<size_t>(res) * static_cast<size_t>(res);
    const size_t indices = static_cast<size_t>(cells) * static_cast<size_t>(cells);
    // Resolution 3 with 2 x 2 cells takes 24 + 9 * 2 + 4 = 46 bytes. The exact match below is what
    // keeps the later reads inside the buffer.
    const size_t expected = kHeaderBytes + heights * 2 + indices;
    if (bytes.size() != expected)
        fail(std::to_string(bytes.size()) + " bytes where " + std::to_string(res) + " x " +
             std::to_string(res) + " heights and " + std::to_string(cells) + " x " +
             std::to_string(cells) + " texture indices take " + std::to_string(expected));
    data->heights.resize(heights);
    // Maps 0..65535 to 0..1, a fraction of size.y.
    for (float& h : data->heights) h = static_cast<float>(r.U16()) / 65535.0f;
    // The reader now stands just past the heights, and the size check left exactly one byte a cell
    // from there.
    data->textureIndices.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.at), bytes.end());
    return data;
}

// Initialised for its side effect: the reader is registered during static initialisation, and the
// value itself is not read.
[[maybe_unused]] const bool kRegistered = [] {
    Resources::AddBinaryReader(".terrain", ReadTerrain);
    return true;
}();

}  // namespace

}  // namespace engine
