// Every model driven flat out from the pad of each terrain for a minute, straight ahead through
// the mud, the water and the hills to the terrain's edge: it never stands still while its speed
// reads fast, and it never leaves the terrain.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/vehicle_physics.h"
#include "tests/content/ContentFixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

class FlatOutContentTest
    : public content_testing::ContentTest,
      public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {};

TEST_P(FlatOutContentTest, AMinuteFlatOutNeverFreezesAtSpeedNorLeavesTheTerrain) {
    const auto [terrain, model] = GetParam();
    ASSERT_NE(Load(terrain), nullptr);
    engine::Instantiate(engine::Resources::LoadPrefab("Vehicles/VehicleScene"));
    GameObject* vehicle =
        engine::Instantiate(engine::Resources::LoadPrefab(std::string("MainVehicles/") + model),
                            Vector3{0.0f, 0.6f, 0.0f}, engine::Quaternion::identity());
    ASSERT_NE(vehicle, nullptr);
    vehicle->SetActive(true);
    auto* vc = vehicle->GetComponent<engine::VehicleController>();
    ASSERT_NE(vc, nullptr);
    vc->input.vertical = 1;
    int frozen = 0;
    float fastest = 0, lowest = 0;
    // Quarter seconds of 15 frames: one that covers less than half of what the slower of the
    // speeds at its ends says is a frozen one.
    for (int quarter = 0; quarter < 240; ++quarter) {
        const Vector3 from = vehicle->transform()->position();
        const float before = vc->speed();
        engine::Engine::Steps(15);
        const Vector3 to = vehicle->transform()->position();
        const float slower = std::min(before, vc->speed());
        fastest = std::max(fastest, slower);
        lowest = std::min(lowest, to.y);
        if (slower > 3.0f && (to - from).magnitude() < 0.5f * slower * 0.25f) {
            ADD_FAILURE() << "frozen at " << to.x << ", " << to.y << ", " << to.z << " at "
                          << vc->speed() << " m/s, " << quarter * 0.25f << " s in";
            if (++frozen == 3) break;
        }
        ASSERT_LT(std::abs(to.x), 500.0f) << quarter * 0.25f << " s in";
        ASSERT_LT(std::abs(to.z), 500.0f) << quarter * 0.25f << " s in";
    }
    EXPECT_GT(fastest, 10.0f) << "it got going";
    EXPECT_GT(lowest, -20.0f) << "it stayed on the ground";
}

INSTANTIATE_TEST_SUITE_P(, FlatOutContentTest,
                         ::testing::Combine(::testing::Values("Terrain1", "Terrain2"),
                                            ::testing::Values("Pickup", "Suv", "Quad", "SideBySide",
                                                              "RockCrawler", "MuscleCar", "Hauler",
                                                              "Expedition")),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param);
                         });

}  // namespace
