// Dents in deformable ground: where they reach, how deep they may go, and that the collider and
// only the dented ground follow them.

#include <gtest/gtest.h>

#include <memory>

#include "platform/deform.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "tests/support/FixedStepTest.h"

using namespace engine;

namespace {

constexpr Vector3 kWheelPush = {0.0f, -0.65f, 0.0f};

class GroundDeformerTest : public test_support::FixedStepTest {
protected:
    // Flat mud 8 m across, 33 samples a side (0.25 m apart), its surface at y 0 over x and z -4
    // to 4; the field's floor lies 0.5 m below the surface.
    static std::shared_ptr<TerrainData> MudData() {
        auto data = std::make_shared<TerrainData>();
        data->name = "Mud";
        data->heightmapResolution = 33;
        data->size = {8.0f, 1.0f, 8.0f};
        // Heights are fractions of the field's height: 0.5 of 1 m puts the surface 0.5 m above the
        // floor, at y 0 once the corner is at y -0.5.
        data->heights.assign(33 * 33, 0.5f);
        return data;
    }
    static GameObject* Ground(GameObject* parent, const std::shared_ptr<TerrainData>& data,
                              Vector3 corner) {
        GameObject* go = GameObject::Create("MudGround");
        go->transform()->SetParent(parent->transform());
        go->transform()->SetPosition(corner);
        go->AddComponent<TerrainCollider>()->terrainData = data;
        return go;
    }
    void SetUp() override {
        FixedStepTest::SetUp();
        area = GameObject::Create("Mud Area");
        deformer = area->AddComponent<GroundDeformer>();
        // The ground is a child of the deformer's object before the first step, so both start
        // together.
        ground = Ground(area, MudData(), {-4.0f, -0.5f, -4.0f});
        Engine::Step();
    }
    // The ground's height under (x, z), from a ray cast down from 5 m.
    static float HeightAt(float x, float z) {
        RaycastHit hit;
        // The ray covers y 5 down to -5. It sees the collider, not the height data, so a dent
        // missing from the collider reads as flat ground.
        EXPECT_TRUE(Physics::Raycast({x, 5.0f, z}, {0, -1, 0}, hit, 10.0f));
        return hit.point.y;
    }
    GameObject* area = nullptr;
    GroundDeformer* deformer = nullptr;
    GameObject* ground = nullptr;
};

TEST_F(GroundDeformerTest, ADentLowersTheColliderUnderThePointAndNothingBeyondItsRadius) {
    deformer->Deform({0.0f, 0.3f, 0.0f}, kWheelPush);
    const float dent = HeightAt(0.0f, 0.0f);
    EXPECT_LT(dent, -0.001f);
    EXPECT_GT(dent, -deformer->maxDepth);
    // The nearest of these points is 1 m from the dent and must stay exactly flat; (-3.9, 2) lies
    // close to the field's edge.
    for (auto [x, z] : {std::pair{1.0f, 0.0f}, {0.0f, -1.0f}, {3.0f, 3.0f}, {-3.9f, 2.0f}})
        EXPECT_FLOAT_EQ(HeightAt(x, z), 0.0f) << x << ", " << z;
    // 0.3 m falls between the samples at 0.25 and 0.5 m, so at least one of them must have been
    // lowered.
    EXPECT_LT(HeightAt(0.3f, 0.0f), 0.0f) << "inside the radius";
    EXPECT_GT(HeightAt(0.3f, 0.0f), dent) << "shallower away from the point";
}

TEST_F(GroundDeformerTest, RepeatedDentsAddUpToTheMaximumDepthAndNoFurther) {
    struct Case {
        int calls;
        float atLeast, atMost;  // depth below the surface
    };
    float previous = 0.0f;
    int done = 0;
    // Calls are running totals, not additions: the rows add 1, 1, 38, 2960 and 3000 dents. The
    // last two expect the same 0.25 m, which shows that depth stops at the limit, halfway to the
    // field's floor.
    for (const Case& c : {Case{1, 0.001f, 0.01f},
                          {2, 0.002f, 0.02f},
                          {40, 0.05f, 0.25f},
                          {3000, 0.25f - 1e-4f, 0.25f + 1e-4f},
                          {6000, 0.25f - 1e-4f, 0.25f + 1e-4f}}) {
        for (; done < c.calls; ++done) deformer->Deform({0.0f, 0.3f, 0.0f}, kWheelPush);
        Engine::Step();
        const float depth = -HeightAt(0.0f, 0.0f);
        EXPECT_GE(depth, c.atLeast) << c.calls << " dents";
        EXPECT_LE(depth, c.atMost) << c.calls << " dents";
        // Depth may level off but must not shrink from one row to the next.
        EXPECT_GE(depth, previous) << c.calls << " dents";
        previous = depth;
    }
    EXPECT_FLOAT_EQ(HeightAt(1.0f, 1.0f), 0.0f);
}

TEST_F(GroundDeformerTest, AnUpwardForceLiftsADentBackButNeverAboveTheAuthoredGround) {
    for (int i = 0; i < 20; ++i) deformer->Deform({0.0f, 0.3f, 0.0f}, kWheelPush);
    const float dent = HeightAt(0.0f, 0.0f);
    deformer->Deform({0.0f, 0.3f, 0.0f}, {0.0f, 0.65f, 0.0f});
    EXPECT_GT(HeightAt(0.0f, 0.0f), dent);
    // Far more lifts than the 20 dents need, so without a stop at the authored height the ground
    // would rise above y 0.
    for (int i = 0; i < 200; ++i) deformer->Deform({0.0f, 0.3f, 0.0f}, {0.0f, 0.65f, 0.0f});
    EXPECT_FLOAT_EQ(HeightAt(0.0f, 0.0f), 0.0f);
}

TEST_F(GroundDeformerTest, GroundsThatShareTerrainDataAreDentedEachOnItsOwn) {
    // One data object serves two grounds under different deformers. A dent must go to a copy
    // belonging to its own ground, or it would appear 20 m away as well.
    auto shared = MudData();
    GameObject* other = GameObject::Create("Other Area");
    GroundDeformer* left = other->AddComponent<GroundDeformer>();
    Ground(other, shared, {-14.0f, -0.5f, -4.0f});  // x -14 to -6
    GameObject* third = GameObject::Create("Third Area");
    third->AddComponent<GroundDeformer>();
    Ground(third, shared, {6.0f, -0.5f, -4.0f});  // x 6 to 14
    Engine::Step();
    for (int i = 0; i < 10; ++i) left->Deform({-10.0f, 0.3f, 0.0f}, kWheelPush);
    EXPECT_LT(HeightAt(-10.0f, 0.0f), -0.01f);
    EXPECT_FLOAT_EQ(HeightAt(10.0f, 0.0f), 0.0f) << "the other ground of the same data";
    // Row 16, column 16 is the centre sample, 16 * 0.25 = 4 m from the corner on both axes. That
    // is x -10, z 0 on the left ground, right where the dents fell.
    EXPECT_FLOAT_EQ(shared->heights[16 * 33 + 16], 0.5f) << "the shared asset";
    EXPECT_FLOAT_EQ(HeightAt(0.0f, 0.0f), 0.0f) << "a ground under another deformer";
}

TEST_F(GroundDeformerTest, AFieldTurnedOnItsObjectIsDentedWhereThePointLies) {
    ground->transform()->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
    // Turned about its corner at (-4, -0.5, -4): it now covers x -4 to 4, z -4 to -12.
    Engine::Step();
    // (0, -8) is the centre of the turned field. Were the rotation ignored, z -8 would lie outside
    // the field's unturned range of -4 to 4 and nothing would be dented.
    for (int i = 0; i < 10; ++i) deformer->Deform({0.0f, 0.3f, -8.0f}, kWheelPush);
    EXPECT_LT(HeightAt(0.0f, -8.0f), -0.01f);
    // Still on the turned field, but 3 m from the dents.
    EXPECT_FLOAT_EQ(HeightAt(0.0f, -5.0f), 0.0f);
}

TEST_F(GroundDeformerTest, APointOffTheGroundOrAGroundSwitchedOffChangesNothing) {
    // 16 m beyond the edge at x 4.
    deformer->Deform({20.0f, 0.3f, 0.0f}, kWheelPush);
    deformer->Deform({0.0f, 3.0f, 0.0f}, kWheelPush);  // further above than the radius
    EXPECT_FLOAT_EQ(HeightAt(0.0f, 0.0f), 0.0f);
    ground->GetComponent<TerrainCollider>()->SetEnabled(false);
    deformer->Deform({0.0f, 0.3f, 0.0f}, kWheelPush);
    // The ray needs the collider back on to hit the ground. A dent kept for later would also show
    // now.
    ground->GetComponent<TerrainCollider>()->SetEnabled(true);
    EXPECT_FLOAT_EQ(HeightAt(0.0f, 0.0f), 0.0f);
}

}  // namespace
