// Every vehicle model of the game's content carries its mud and water: one spray of each per
// wheel at that wheel, and the mud's references to its own vehicle.

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/content/ContentFixture.h"
#include "vehicle/MudWater.h"

namespace content_testing {
namespace {

using engine::ParticleSystem;
using engine::VehicleController;
using engine::WheelController;

// The model names: one resource each under MainVehicles/, and a scene of the same name.
std::vector<std::string> Models() {
    // Directory iteration has no specified order; the set sorts the names, so the models are
    // tested in the same order on every run.
    std::set<std::string> names;
    // Only the last extension counts: "Pickup.json" gives "Pickup", while "Pickup.json.meta" would
    // be skipped.
    for (const auto& f :
         std::filesystem::directory_iterator(ContentRoot() + "/Resources/MainVehicles"))
        if (f.path().extension() == ".json") names.insert(f.path().stem().string());
    return {names.begin(), names.end()};
}

class MudWaterContentTest : public ContentTest {};

TEST_F(MudWaterContentTest, EveryModelHasAMudAndAWaterSprayAtEachWheel) {
    const std::vector<std::string> models = Models();
    // Without this floor, an empty folder would let the loop below run zero times and the test
    // pass.
    ASSERT_GE(models.size(), 8u);
    for (const std::string& model : models) {
        SCOPED_TRACE(model);
        GameObject* root = Vehicle(model, 30);
        ASSERT_NE(root, nullptr);
        auto* mw = root->GetComponent<MudWater>();
        ASSERT_NE(mw, nullptr);
        auto* vc = root->GetComponent<VehicleController>();
        EXPECT_EQ(mw->VehicleController.Get(), vc);
        EXPECT_EQ(mw->rigidBody.Get(), vc->rigidbody());
        EXPECT_NE(mw->VehicleBuilder.Get(), nullptr);
        EXPECT_FLOAT_EQ(mw->startTorque, vc->engine.maxPower) << "the built engine's power";

        const size_t wheels = vc->wheels.size();
        ASSERT_GE(wheels, 4u);
        ASSERT_LE(wheels, static_cast<size_t>(MudWater::kMaxWheels));
        // Both lists are indexed by wheel below, so a size mismatch has to end the test here,
        // before any element is read.
        ASSERT_EQ(mw->mud.size(), wheels);
        ASSERT_EQ(mw->water.size(), wheels);
        // One set per model takes both kinds of spray, so a wheel's mud and water must differ too:
        // four wheels need eight distinct systems.
        std::set<const ParticleSystem*> seen;
        for (size_t i = 0; i < wheels; ++i) {
            SCOPED_TRACE("wheel " + std::to_string(i));
            const WheelController* w = vc->wheels[i].Get();
            ASSERT_NE(w, nullptr);
            for (const ParticleSystem* ps : {mw->mud[i].Get(), mw->water[i].Get()}) {
                ASSERT_NE(ps, nullptr);
                EXPECT_TRUE(seen.insert(ps).second) << "a spray serves one wheel";
                EXPECT_EQ(ps->transform()->parent(), w->transform());
                // The expected spot is the wheel's position lowered along its own up axis by the
                // full spring travel, not the current spring length. Both points are compared in
                // the root's space, so where the vehicle stands or how it is turned doesn't
                // matter.
                const engine::Vector3 hub = root->transform()->InverseTransformPoint(
                    w->transform()->position() - w->transform()->up() * w->spring.maxLength);
                const engine::Vector3 at =
                    root->transform()->InverseTransformPoint(ps->transform()->position());
                EXPECT_LT(engine::Vector3::Distance(at, hub), 0.01f);
                EXPECT_FALSE(ps->isPlaying()) << "standing on dry ground";
                // The object must be active, so the spray is silent because it isn't playing, not
                // because it is switched off.
                EXPECT_TRUE(ps->gameObject()->activeInHierarchy());
            }
            EXPECT_EQ(mw->groundName[i], "Default");
        }
    }
}

}  // namespace
}  // namespace content_testing
