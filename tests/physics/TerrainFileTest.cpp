// Terrain data from its binary file: what it holds, and files that do not add up.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/physics.h"
#include "tests/support/FixedStepTest.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Appends the value low byte first whatever the host's byte order, so 32768 (0x8000) becomes 00
// 80.
void U16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Copies the float's bits with memcpy, since reading them through a cast pointer would be
// undefined, then appends them low byte first: 20.0f is 0x41A00000 and becomes 00 00 A0 41.
void F32(std::vector<uint8_t>& out, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

// A 3 x 3 field 20 m across and 10 m high rising along x, with a 2 x 2 texture grid.
std::vector<uint8_t> SmallTerrain() {
    // The refusal test patches this layout by offset: magic at 0, version at 4, resolution at 6,
    // the x, y and z sizes at 8, 12 and 16, the texture grid's side at 20, heights from 24 and
    // texture indices from 42, 46 bytes in all. Moving a field means changing those offsets too.
    std::vector<uint8_t> b = {'O', 'T', 'R', 'N'};
    U16(b, 1);
    U16(b, 3);
    F32(b, 20.0f);
    F32(b, 10.0f);
    F32(b, 20.0f);
    U16(b, 2);
    U16(b, 0);
    // x varies fastest, so each row of three samples is the same slope. A height is a share of
    // 65535: 32768 gives about 0.5, or 5 m of the 10 m.
    for (int z = 0; z < 3; ++z)
        for (uint16_t h : {uint16_t{0}, uint16_t{32768}, uint16_t{65535}}) U16(b, h);
    for (uint8_t i : {1, 2, 3, 250}) b.push_back(i);
    return b;
}

// Gives each test its own content root in the temporary directory, named after the test so that
// different tests do not meet in one folder.
class TerrainFileTest : public test_support::FixedStepTest {
protected:
    void SetUp() override {
        FixedStepTest::SetUp();
        dir = fs::temp_directory_path() /
              ("offroad-terrain-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // An output stream does not create missing directories, so these must exist before Write
        // is called.
        fs::create_directories(dir / "Resources" / "Terrains");
        Engine::SetContentRoot(dir.string());
    }
    void TearDown() override {
        fs::remove_all(dir);
        FixedStepTest::TearDown();
    }
    // Replaces an existing file of the same name. Binary mode keeps bytes that look like line ends
    // unchanged, and the stream closes on return, so a load right after sees the whole file.
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(dir / "Resources" / "Terrains" / (name + ".terrain"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    fs::path dir;
};

TEST_F(TerrainFileTest, AFileGivesItsSizeHeightsAndTextureGridAndCollides) {
    Write("Small", SmallTerrain());
    auto data = Resources::Load<TerrainData>("Terrains/Small");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->name, "Terrains/Small");
    EXPECT_EQ(data->heightmapResolution, 3);
    EXPECT_EQ(data->size, (Vector3{20.0f, 10.0f, 20.0f}));
    ASSERT_EQ(data->heights.size(), 9u);
    // Samples 3 to 5 are the middle row, z 1, from its low end to its high end.
    EXPECT_FLOAT_EQ(data->heights[3], 0.0f);
    EXPECT_NEAR(data->heights[4], 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(data->heights[5], 1.0f);
    EXPECT_EQ(data->textureIndices, (std::vector<int>{1, 2, 3, 250}));
    EXPECT_EQ(Resources::Load<TerrainData>("Terrains/Small"), data) << "loaded once";

    GameObject* go = GameObject::Create("Terrain");
    auto* terrain = go->AddComponent<TerrainCollider>();
    terrain->terrainData = data;
    RaycastHit hit;
    // The field reaches from the object's position to 20 m along x and z. x 15 lies midway between
    // the samples at 10 m (0.5) and 20 m (1.0), so the ground is 0.75 of 10 m. Texture cells are
    // 10 m wide, which puts (15, 15) in cell (1, 1), the last index.
    ASSERT_TRUE(Physics::Raycast({15, 20, 10}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 7.5f, 1e-3f);
    EXPECT_EQ(terrain->GetTextureIndex({15, 0, 15}), 250);
}

TEST_F(TerrainFileTest, AFileThatDoesNotAddUpIsAContentErrorNamingIt) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    };
    // Each case starts from the valid file and spoils one thing, so the message can be tied to
    // that fault.
    auto truncated = SmallTerrain();
    truncated.pop_back();
    auto longer = SmallTerrain();
    longer.push_back(0);
    auto magic = SmallTerrain();
    magic[0] = 'X';
    auto version = SmallTerrain();
    version[4] = 2;
    auto resolution = SmallTerrain();
    // Only the low byte changes; the high byte is already 0, so the resolution reads as 1.
    resolution[6] = 1;
    auto size = SmallTerrain();
    std::memset(size.data() + 8, 0, 4);  // size.x 0
    const Case cases[] = {{"truncated", truncated, "bytes where 3 x 3 heights"},
                          {"too long", longer, "bytes where"},
                          {"header", magic, "OTRN"},
                          {"version", version, "version 2"},
                          {"resolution", resolution, "resolution of 1"},
                          {"size", size, "size"},
                          {"empty", {}, "OTRN"}};
    // Every case reuses one name, so a failed load must not be remembered: a kept result would
    // answer later cases with an earlier message.
    for (const Case& c : cases) {
        Write("Bad", c.bytes);
        try {
            Resources::Load<TerrainData>("Terrains/Bad");
            // Without this, a load that wrongly succeeds would leave the case passing unnoticed.
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const ContentError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Terrains/Bad.terrain"), std::string::npos) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
        }
    }
}

TEST_F(TerrainFileTest, ASceneNamesTheFileAsItsColliderDataAndAMissingOneIsRefused) {
    Write("Small", SmallTerrain());
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // the scene is loaded.
    std::ofstream(dir / "good.json") << R"({"objects": [{"name": "Terrain", "components": [
        {"type": "TerrainCollider", "terrainData": "Terrains/Small"}]}]})";
    std::ofstream(dir / "missing.json") << R"({"objects": [{"name": "Terrain", "components": [
        {"type": "TerrainCollider", "terrainData": "Terrains/None"}]}]})";
    SceneManager::LoadSceneFile((dir / "good.json").string());
    Engine::Step();
    GameObject* go = GameObject::Find("Terrain");
    ASSERT_TRUE(go);
    ASSERT_TRUE(go->GetComponent<TerrainCollider>()->terrainData);
    EXPECT_EQ(go->GetComponent<TerrainCollider>()->terrainData->heightmapResolution, 3);
    SceneManager::LoadSceneFile((dir / "missing.json").string());
    // The missing terrain surfaces in the step, not in LoadSceneFile, which stands outside the
    // expectation and must return normally.
    EXPECT_THROW(Engine::Step(), ContentError);
}

}  // namespace
