// The sweep of fast bodies against tunnelling, on vehicles shaped like the game's models (their
// weight hung low, below the body's box): running fast into rising ground they go on up it at
// the pace their speed says, instead of being held where the sweep met the slope.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "tests/vehicle_physics/VehicleFixture.h"

using namespace engine;
using vehicle_testing::TestVehicle;
using vehicle_testing::VehicleSetup;
using vehicle_testing::VehicleTest;

namespace {

constexpr float kFoot = 120.0f;  // the rise starts this far along z from the terrain's corner

class SweepTest : public VehicleTest {
protected:
    // Flat, then rising at `degrees` from z = kFoot to a plateau 40 m up.
    static void Rise(float degrees) {
        constexpr int kRes = 513;
        constexpr float kExtent = 512.0f, kHeight = 60.0f;
        auto data = std::make_shared<TerrainData>();
        data->name = "Rise";
        data->heightmapResolution = kRes;
        data->size = {kExtent, kHeight, kExtent};
        data->heights.resize(static_cast<size_t>(kRes) * kRes);
        const float slope = std::tan(degrees * Mathf::Deg2Rad);
        for (int z = 0; z < kRes; ++z) {
            const float along = static_cast<float>(z) * kExtent / (kRes - 1);
            const float h = std::clamp((along - kFoot) * slope, 0.0f, 40.0f);
            for (int x = 0; x < kRes; ++x)
                data->heights[static_cast<size_t>(z) * kRes + x] = h / kHeight;
        }
        auto* go = GameObject::Create("Terrain");
        go->transform()->SetPosition({-kExtent / 2, 0, 0});
        go->AddComponent<TerrainCollider>()->terrainData = data;
    }
};

struct Shape {
    const char* name;
    float mass, halfTrack, halfBase, comDrop;  // the centre of mass this far below the root
};

TEST_F(SweepTest, FastVehiclesMeetingARiseGoOnUpItAtThePaceOfTheirSpeed) {
    const Shape shapes[] = {
        {"Car", 1600, 0.8f, 1.4f, 0.4f},
        {"Quad", 340, 0.5f, 0.65f, 0.3f},
        {"Truck", 2300, 0.85f, 1.6f, 0.2f},
    };
    const float speeds[] = {15, 30, 45};
    const float rises[] = {10, 15, 20};
    for (const Shape& shape : shapes)
        for (float speed : speeds)
            for (float degrees : rises) {
                SCOPED_TRACE(std::string(shape.name) + " at " + std::to_string(speed) + " m/s up " +
                             std::to_string(degrees) + " degrees");
                Engine::Reset();
                Engine::SetClock(std::make_unique<VirtualClock>(0.02));
                Rise(degrees);
                VehicleSetup setup;
                setup.name = shape.name;
                setup.mass = shape.mass;
                setup.halfTrack = shape.halfTrack;
                setup.halfBase = shape.halfBase;
                setup.springForce = shape.mass * 25.0f;
                // Far enough back to settle, then a second at speed before the rise.
                const float start = kFoot - speed - 10;
                TestVehicle v = Vehicle({0, RestHeight(setup), start}, setup);
                v.root->AddComponent<CenterOfMass>()->offset = {0, -shape.comDrop, 0};
                Engine::Steps(25);
                v.rb->SetVelocity({0, 0, speed});
                v.vc->input.vertical = 1;
                int quarters = 0;
                // Quarter seconds (12 and 13 steps of 0.02 s in turn) for two seconds, or until
                // the climb has slowed it below 5 m/s.
                for (int quarter = 0; quarter < 8; ++quarter) {
                    const Vector3 from = v.rb->worldCenterOfMass();
                    const float before = v.rb->velocity().magnitude();
                    if (before < 5.0f) break;
                    const int steps = (quarter + 1) * 25 / 2 - quarter * 25 / 2;
                    Engine::Steps(steps);
                    const float after = v.rb->velocity().magnitude();
                    const float travel = (v.rb->worldCenterOfMass() - from).magnitude();
                    // Near what its speed says: within 15% of the slower and faster speeds of
                    // the quarter's ends (it slows on the rise and jolts at its foot).
                    const float dt = static_cast<float>(steps) * 0.02f;
                    EXPECT_GE(travel, 0.85f * std::min(before, after) * dt)
                        << "quarter " << quarter << ", " << before << " to " << after << " m/s";
                    EXPECT_LE(travel, 1.15f * std::max(before, after) * dt)
                        << "quarter " << quarter << ", " << before << " to " << after << " m/s";
                    ++quarters;
                }
                EXPECT_GE(quarters, 4);
                EXPECT_GT(v.root->transform()->position().z, kFoot + 5) << "it went up the rise";
            }
}

}  // namespace
