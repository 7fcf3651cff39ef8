/*
 * Checks that vehicle kinds convert to stored names and back, and that scene data accepts the same
 * names as well as numbers. The probe component is registered with reflection, so the scene loader
 * can fill its field.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/VehicleType.h"
#include "platform/engine.h"
#include "platform/engine/Reflection.h"

namespace {

TEST(VehicleTypeNames, AStoredNameReadsBackAsItsKind) {
    for (int value = 0; value <= 6; ++value) {
        const auto type = static_cast<VehicleType>(value);
        EXPECT_EQ(VehicleTypeFromName(VehicleTypeName(type)), type) << value;
    }
    // Matching is exact: case, a trailing space or an inner space makes a name unknown, and digits
    // are not read as a kind.
    for (const char* name : {"", "truck", "TRUCK", "Truck ", "Semi Truck", "6", "9"})
        EXPECT_EQ(VehicleTypeFromName(name), std::nullopt) << '"' << name << '"';
}

}  // namespace

// A component with a kind set in scene data.
class KindProbe : public engine::Component {
public:
    // The default differs from both kinds the scene test expects, so a field left unread fails it.
    VehicleType kind = VehicleType::Truck;
};

ENGINE_REFLECT(KindProbe, engine::Component) {
    t.Field("kind", &KindProbe::kind);
}

namespace {

TEST(VehicleTypeNames, SceneDataNamesAKindAsTheStoreDoes) {
    engine::Engine::Reset();
    engine::SceneManager::LoadSceneFile(std::string(OFFROAD_FIXTURES_DIR) +
                                        "/scenes/vehicle_kinds.json");
    engine::Engine::Step();
    engine::Scene* scene = engine::SceneManager::GetSceneByName("vehicle_kinds");
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->Find("ByName"), nullptr);
    EXPECT_EQ(scene->Find("ByName")->GetComponent<KindProbe>()->kind, VehicleType::SemiTruck);
    EXPECT_EQ(scene->Find("ByNumber")->GetComponent<KindProbe>()->kind, VehicleType::Crawler);
    engine::Engine::Reset();
}

}  // namespace
