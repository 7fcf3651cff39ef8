// What a vehicle model carries lives in vehicle/ (or the platform): this program links nothing
// above vehicle/, so a model or its scene with a component of the garage or the drive fails to
// load here, naming the unknown type.

#include <filesystem>
#include <string>
#include <vector>

#include "tests/content/ContentFixture.h"
#include "tests/engine/EngineFixture.h"

namespace {

using content_testing::ContentRoot;
using content_testing::ContentTest;

class VehicleModelsTest : public ContentTest {};

// The models of content/Resources/MainVehicles/; each has a scene of the same name.
std::vector<std::string> Models() {
    std::vector<std::string> out;
    for (const auto& e :
         std::filesystem::directory_iterator(ContentRoot() + "/Resources/MainVehicles"))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    return out;
}

TEST_F(VehicleModelsTest, EveryModelAndItsSceneLoadAndRunWithTheVehicleLibraryAlone) {
    const std::vector<std::string> models = Models();
    ASSERT_FALSE(models.empty());
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        engine::Engine::Reset();
        testing_support::LogCapture log;
        engine::GameObject* root = nullptr;
        try {
            root = Vehicle(model);
        } catch (const engine::ContentError& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_NE(root, nullptr);
        EXPECT_EQ(log.errors, std::vector<std::string>{});
    }
}

}  // namespace
