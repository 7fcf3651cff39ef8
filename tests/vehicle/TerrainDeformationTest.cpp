// Wheels denting mud: which ground is dented, and through which deformer.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/deform.h"
#include "platform/engine.h"
#include "tests/vehicle_physics/VehicleFixture.h"
#include "vehicle/TerrainDeformation.h"

using namespace engine;

namespace {

class TerrainDeformationTest : public vehicle_testing::VehicleTest {
protected:
    // Flat ground 20 m square (41 samples a side, 0.5 m apart) with its surface at `surface`,
    // its corner at (x, z); under a parent with a deformer when `deformable`.
    static TerrainCollider* Patch(const std::string& parentName, const std::string& tag, float x,
                                  float z, float surface, bool deformable = true) {
        GameObject* parent = GameObject::Create(parentName);
        if (deformable) parent->AddComponent<GroundDeformer>();
        auto data = std::make_shared<TerrainData>();
        data->heightmapResolution = 41;
        data->size = {20.0f, 1.0f, 20.0f};
        data->heights.assign(41 * 41, 0.5f);
        GameObject* go = GameObject::Create("MudGround", parent->transform());
        go->tag = tag;
        go->transform()->SetPosition({x, surface - 0.5f, z});
        auto* collider = go->AddComponent<TerrainCollider>();
        collider->terrainData = data;
        return collider;
    }
    // A vehicle held still 1 m above the ground, denting what its wheels stand over.
    vehicle_testing::TestVehicle Denting(Vector3 position) {
        vehicle_testing::TestVehicle v = Vehicle(position);
        v.rb->isKinematic = true;
        v.root->AddComponent<TerrainDeformation>();
        return v;
    }
    static float Lowest(const TerrainCollider* c) {
        const auto& h = c->terrainData->heights;
        return *std::min_element(h.begin(), h.end());
    }
    static float Highest(const TerrainCollider* c) {
        const auto& h = c->terrainData->heights;
        return *std::max_element(h.begin(), h.end());
    }
    // The ground's height under (x, z) past the vehicle's own body.
    static float GroundAt(float x, float z, const Rigidbody* vehicle) {
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast({x, 5.0f, z}, {0, -1, 0}, hit, 10.0f, Physics::AllLayers,
                                     QueryTriggerInteraction::UseGlobal, vehicle));
        return hit.point.y;
    }
};

TEST_F(TerrainDeformationTest, EachWheelDentsTheMudUnderItThroughTheDeformerOnItsParent) {
    TerrainCollider* mud = Patch("Mud Area", "Mud", -10.0f, -10.0f, 0.0f);
    auto v = Denting({0.0f, 1.0f, 0.0f});
    for (int i = 0; i < 30; ++i) Engine::Step();
    for (Transform* wheel : v.visuals) {
        const Vector3 p = wheel->position();
        EXPECT_LT(GroundAt(p.x, p.z, v.rb), -0.01f) << wheel->gameObject()->name;
    }
    EXPECT_FLOAT_EQ(GroundAt(0.0f, 0.0f, v.rb), 0.0f) << "between the wheels";
    EXPECT_FLOAT_EQ(GroundAt(6.0f, 6.0f, v.rb), 0.0f);
    EXPECT_GE(Lowest(mud), 0.5f - mud->GetComponentInParent<GroundDeformer>()->maxDepth - 1e-6f);
    EXPECT_EQ(v.root->GetComponent<TerrainDeformation>()->lastName, "MudGround");
}

// Standing on its wheels, the vehicle dents where its wheels' own contacts are, under each
// wheel's visual, as a ray of its own would.
TEST_F(TerrainDeformationTest, WheelsOnTheGroundDentUnderThemselvesFromTheirOwnContacts) {
    Patch("Mud Area", "Mud", -10.0f, -10.0f, 0.0f);
    vehicle_testing::TestVehicle v = Vehicle({0.0f, 0.7f, 0.0f});
    v.root->AddComponent<TerrainDeformation>();
    for (int i = 0; i < 40; ++i) Engine::Step();
    for (size_t i = 0; i < v.wheels.size(); ++i) {
        ASSERT_TRUE(v.wheels[i]->isGrounded()) << i;
        const Vector3 p = v.visuals[i]->position();
        EXPECT_LT(GroundAt(p.x, p.z, v.rb), -0.01f) << i;
    }
    EXPECT_FLOAT_EQ(GroundAt(0.0f, 0.0f, v.rb), 0.0f) << "between the wheels";
    EXPECT_EQ(v.root->GetComponent<TerrainDeformation>()->lastName, "MudGround");
}

// Front wheels on the ground and rear wheels in the air in the same frames: each dents under
// itself, the front ones from their contacts, the rear ones from their rays.
TEST_F(TerrainDeformationTest, WheelsOnTheGroundAndInTheAirDentTogether) {
    TerrainCollider* front = Patch("Front Mud", "Mud", -10.0f, 0.0f, 0.0f);   // z 0 to 20
    TerrainCollider* rear = Patch("Rear Mud", "Mud", -10.0f, -20.0f, -1.5f);  // z -20 to 0
    rear->gameObject()->name = "RearGround";
    auto v = Denting({0.0f, 0.45f, 0.0f});  // in reach of the front ground though it sinks
    for (int i = 0; i < 30; ++i) Engine::Step();
    for (size_t i = 0; i < v.wheels.size(); ++i) {
        EXPECT_EQ(v.wheels[i]->isGrounded(), i < 2) << i;
        const Vector3 p = v.visuals[i]->position();
        EXPECT_LT(GroundAt(p.x, p.z, v.rb), (i < 2 ? 0.0f : -1.5f) - 0.01f) << i;
    }
    EXPECT_LT(Lowest(front), 0.5f);
    EXPECT_LT(Lowest(rear), 0.5f);
}

TEST_F(TerrainDeformationTest, GroundNotTaggedMudOrWithoutADeformerAboveItStaysAsItIs) {
    TerrainCollider* plain = Patch("Field", "Untagged", -10.0f, -10.0f, 0.0f);
    TerrainCollider* loose = Patch("Loose", "Mud", 20.0f, -10.0f, 0.0f, false);
    auto v = Denting({0.0f, 1.0f, 0.0f});
    for (int i = 0; i < 10; ++i) Engine::Step();
    v.root->transform()->SetPosition({30.0f, 1.0f, 0.0f});
    for (int i = 0; i < 10; ++i) Engine::Step();
    EXPECT_FLOAT_EQ(Lowest(plain), 0.5f);
    EXPECT_FLOAT_EQ(Lowest(loose), 0.5f);
    auto* deformation = v.root->GetComponent<TerrainDeformation>();
    // In the air above it, far from every deformer, the wheels' rays still meet it: its name is
    // taken, with no deformer to dent it through.
    EXPECT_EQ(deformation->lastName, "MudGround");
    EXPECT_EQ(deformation->meshDeformer.Get(), nullptr);
    TerrainCollider* beside = Patch("Beside", "Untagged", 40.0f, -10.0f, 0.0f);
    v.root->transform()->SetPosition({37.0f, 1.0f, 0.0f});
    for (int i = 0; i < 10; ++i) Engine::Step();
    EXPECT_FLOAT_EQ(Lowest(loose), 0.5f);
    EXPECT_FLOAT_EQ(Lowest(beside), 0.5f);
    EXPECT_EQ(deformation->lastName, "MudGround");
    EXPECT_EQ(deformation->meshDeformer.Get(), nullptr);
}

TEST_F(TerrainDeformationTest, MudOfTheSameNameIsDentedThroughTheDeformerFoundFirst) {
    TerrainCollider* first = Patch("First", "Mud", -10.0f, -10.0f, 0.0f);  // x -10 to 10
    TerrainCollider* second = Patch("Second", "Mud", 0.0f, -10.0f, 0.1f);  // x 0 to 20, above
    auto v = Denting({-5.0f, 1.0f, 0.0f});
    Engine::Step();
    const float firstBefore = Lowest(first);
    EXPECT_LT(firstBefore, 0.5f);
    v.root->transform()->SetPosition({8.0f, 1.0f, 0.0f});
    for (int i = 0; i < 10; ++i) Engine::Step();
    EXPECT_FLOAT_EQ(Lowest(second), 0.5f) << "its own deformer is never asked";
    EXPECT_FLOAT_EQ(Highest(second), 0.5f);
    EXPECT_EQ(v.root->GetComponent<TerrainDeformation>()->meshDeformer.Get(),
              first->GetComponentInParent<GroundDeformer>());
    // The first deformer dents its own ground under the wheels now at x 7.2 and 8.8.
    const auto& h = first->terrainData->heights;
    float under = 1.0f;
    for (int z = 0; z < 41; ++z)
        for (int x = 30; x < 41; ++x) under = std::min(under, h[static_cast<size_t>(z * 41 + x)]);
    EXPECT_LT(under, 0.5f);
}

}  // namespace
