// Collider shapes, ray casts with layer masks and triggers, and terrain height fields.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "platform/physics/HeightFieldShape.h"
#include "platform/physics/PhysicsWorld.h"
#include "tests/physics/PhysicsFixture.h"

using namespace engine;
using physics_testing::PhysicsTest;

namespace {

class QueryTest : public PhysicsTest {};

struct ShapeCase {
    const char* name;
    float expectedDistance;  // of a ray down from y = 10 onto the shape at the origin
    Collider* (*make)(GameObject*);
};

class ShapeTest : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(ShapeTest, ARayMeetsTheShapeWhereItsSizeAndScaleSay) {
    GameObject* go = GameObject::Create(GetParam().name);
    go->transform()->SetLocalScale({2, 2, 2});
    GetParam().make(go);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.01f, 10, 0.01f}, {0, -1, 0}, hit, 100)) << GetParam().name;
    EXPECT_NEAR(hit.distance, GetParam().expectedDistance, 0.02f) << GetParam().name;
    EXPECT_NEAR(hit.point.y, 10 - GetParam().expectedDistance, 0.02f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 0.01f);
    EXPECT_EQ(hit.gameObject(), go);
}

Collider* MakeBox(GameObject* go) {
    auto* c = go->AddComponent<BoxCollider>();
    c->size = {1, 3, 1};
    c->center = {0, 1, 0};
    return c;
}
Collider* MakeSphere(GameObject* go) {
    auto* c = go->AddComponent<SphereCollider>();
    c->radius = 1.5f;
    return c;
}
Collider* MakeCapsule(GameObject* go) {
    auto* c = go->AddComponent<CapsuleCollider>();
    c->radius = 0.5f;
    c->height = 4;
    return c;
}
Collider* MakeMesh(GameObject* go) {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}};
    mesh->triangles = {0, 2, 1, 0, 3, 2};
    auto* c = go->AddComponent<MeshCollider>();
    c->sharedMesh = mesh;
    return c;
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeTest,
                         ::testing::Values(ShapeCase{"Box", 10 - (2 + 3),
                                                     MakeBox},  // centre 2, half height 3
                                           ShapeCase{"Sphere", 10 - 3, MakeSphere},
                                           ShapeCase{"Capsule", 10 - 4, MakeCapsule},
                                           ShapeCase{"Mesh", 10 - 2, MakeMesh}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, RaysMeetALongTiltedBoxExactlyWhereverTheyStrikeIt) {
    // Springs resting on a ramp read these distances every step; errors would shake them.
    Quaternion tilt = Quaternion::Euler(-11.31f, 0, 0);
    GameObject* ramp = Box("Ramp", {0, -0.5f, 0}, {40, 1, 200});
    ramp->transform()->SetRotation(tilt);
    Vector3 up = tilt * Vector3::up();
    float expected = 1.0f - 0.5f * (1.0f - up.y);  // from 1 m above the surface through the origin
    RaycastHit hit;
    for (int i = 0; i < 10; ++i) {
        Vector3 from = tilt * Vector3(0.3f * i, 1.0f, 0.137f * i);
        ASSERT_TRUE(Physics::Raycast(from, -up, hit, 5));
        EXPECT_NEAR(hit.distance, expected, 2e-5f) << i;
        EXPECT_NEAR(Vector3::Dot(hit.normal, up), 1.0f, 1e-5f);
    }
}

TEST_F(QueryTest, LayerMasksTriggersAndIgnoredBodiesFilterRayCasts) {
    GameObject* near = Box("Near", {0, 0, 5}, {2, 2, 1});
    near->layer = 8;
    GameObject* far = Box("Far", {0, 0, 10}, {2, 2, 1});
    far->layer = 3;
    GameObject* zone = Box("Zone", {0, 0, 2}, {2, 2, 1});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    RaycastHit hit;

    struct Case {
        int mask;
        QueryTriggerInteraction triggers;
        const char* expected;
    };
    const Case cases[] = {
        {Physics::AllLayers, QueryTriggerInteraction::Collide, "Zone"},
        {Physics::AllLayers, QueryTriggerInteraction::Ignore, "Near"},
        {1 << 8, QueryTriggerInteraction::Ignore, "Near"},
        {1 << 3, QueryTriggerInteraction::Ignore, "Far"},
        {1 << 3 | 1 << 8, QueryTriggerInteraction::Ignore, "Near"},
        {1 << 4, QueryTriggerInteraction::Ignore, nullptr},
        {1, QueryTriggerInteraction::Collide, "Zone"},  // the zone is on layer 0
    };
    for (const Case& c : cases) {
        bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(got) << "mask " << c.mask;
        } else {
            ASSERT_TRUE(got) << "mask " << c.mask;
            EXPECT_EQ(hit.gameObject()->name, c.expected) << "mask " << c.mask;
        }
    }

    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.gameObject()->name, "Near") << "the global choice skips triggers";

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.4f, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore) == false)
        << "nothing within the maximum distance";
}

TEST_F(QueryTest, ARayPassesThroughTheBodyItIsToldToIgnore) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* car = Box("Car", {0, 1, 0}, {2, 1, 4});
    Rigidbody* rb = Body(car, 1000);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, -1, 0}, hit, 10, Physics::AllLayers,
                                 QueryTriggerInteraction::UseGlobal, rb));
    EXPECT_EQ(hit.gameObject()->name, "Ground");
    EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name, "Car");
    EXPECT_EQ(hit.rigidbody(), rb);
}

TEST_F(QueryTest, ADisabledColliderIsPassedThroughUntilEnabledAgain) {
    GameObject* wall = Box("Wall", {0, 0, 5}, {4, 4, 1});
    auto* box = wall->GetComponent<BoxCollider>();
    RaycastHit hit;
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    wall->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

TEST_F(QueryTest, ColliderChangesAndMovesAreSeenAtOnce) {
    GameObject* wall = Box("Wall", {0, 0, 5}, {4, 4, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    wall->GetComponent<BoxCollider>()->size = {4, 4, 3};
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    wall->transform()->SetPosition({0, 0, 8});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
}

// Every setting a shape is built from, changed after the shape was built: the next ray meets the
// shape as it now is. The ray comes down onto the object at the origin from y = 10.
TEST_F(QueryTest, EveryShapeSettingChangedIsSeenByTheNextRay) {
    struct Change {
        const char* name;
        float before, after;  // the distance the ray goes
        void (*make)(GameObject*);
        void (*change)(GameObject*);
    };
    const Change changes[] = {
        {"box centre", 7.5f, 6.5f, [](GameObject* go) { MakeBox(go); },
         [](GameObject* go) {
             go->GetComponent<BoxCollider>()->center = {0, 2, 0};
         }},
        {"sphere radius", 8.5f, 7.5f, [](GameObject* go) { MakeSphere(go); },
         [](GameObject* go) { go->GetComponent<SphereCollider>()->radius = 2.5f; }},
        {"sphere centre", 8.5f, 9.5f, [](GameObject* go) { MakeSphere(go); },
         [](GameObject* go) {
             go->GetComponent<SphereCollider>()->center = {0, -1, 0};
         }},
        {"capsule height", 8.0f, 7.0f, [](GameObject* go) { MakeCapsule(go); },
         [](GameObject* go) { go->GetComponent<CapsuleCollider>()->height = 6; }},
        {"capsule radius", 9.5f, 9.0f,
         [](GameObject* go) { static_cast<CapsuleCollider*>(MakeCapsule(go))->direction = 0; },
         [](GameObject* go) { go->GetComponent<CapsuleCollider>()->radius = 1.0f; }},
        {"capsule direction", 8.0f, 9.5f, [](GameObject* go) { MakeCapsule(go); },
         [](GameObject* go) { go->GetComponent<CapsuleCollider>()->direction = 2; }},
        {"mesh", 9.0f, 8.0f, [](GameObject* go) { MakeMesh(go); },
         [](GameObject* go) {
             auto mesh = std::make_shared<Mesh>();
             mesh->vertices = go->GetComponent<MeshCollider>()->sharedMesh->vertices;
             mesh->triangles = go->GetComponent<MeshCollider>()->sharedMesh->triangles;
             for (Vector3& v : mesh->vertices) v.y = 2;
             go->GetComponent<MeshCollider>()->sharedMesh = mesh;
         }},
        {"scale of the parent", 8.5f, 7.0f,
         [](GameObject* go) { MakeSphere(GameObject::Create("Ball", go->transform())); },
         [](GameObject* go) {
             go->transform()->SetLocalScale({2, 2, 2});
         }},
        {"terrain data", 9.0f, 8.0f,
         [](GameObject* go) {
             auto data = FlatTerrain(16, 9);
             data->heights.assign(81, 0.05f);  // 1 m up
             go->AddComponent<TerrainCollider>()->terrainData = data;
             go->transform()->SetPosition({-8, 0, -8});
         },
         [](GameObject* go) {
             auto data = FlatTerrain(16, 9);
             data->heights.assign(81, 0.1f);  // 2 m up
             go->GetComponent<TerrainCollider>()->terrainData = data;
         }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create(c.name);
        c.make(go);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({0.01f, 10, 0.01f}, {0, -1, 0}, hit, 100));
        EXPECT_NEAR(hit.distance, c.before, 0.02f);
        c.change(go);
        ASSERT_TRUE(Physics::Raycast({0.01f, 10, 0.01f}, {0, -1, 0}, hit, 100));
        EXPECT_NEAR(hit.distance, c.after, 0.02f);
        engine::Destroy(go);
        Engine::Step();  // gone before the next one
    }
}

TEST_F(QueryTest, ColliderOnAChildOfABodyMovesWithTheBody) {
    Physics::SetGravity({0, 0, 0});
    GameObject* car = GameObject::Create("Car");
    GameObject* body = Box("body", {0, 0, 0}, {2, 1, 4});
    body->transform()->SetParent(car->transform());
    Rigidbody* rb = Body(car, 1000);
    Engine::Step();
    EXPECT_EQ(body->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    rb->SetVelocity({0, 0, 10});
    Engine::Steps(10);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), body);
    EXPECT_NEAR(car->transform()->position().z, 2.0f, 1e-3f);

    // A static collider moved under the body joins it; moved out again it stays put.
    GameObject* crate = Box("Crate", {0, 0, 20}, {1, 1, 1});
    Engine::Step();
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    crate->transform()->SetParent(car->transform());
    Engine::Steps(10);
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(), rb);
    EXPECT_NEAR(crate->transform()->position().z, 22.0f, 1e-3f) << "it rides along";
    crate->transform()->SetParent(nullptr);
    Engine::Steps(10);
    EXPECT_EQ(crate->GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    EXPECT_NEAR(crate->transform()->position().z, 22.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 5, 22}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), crate);
}

// While both bodies move, a collider handed from one to the other (directly, or with a body added
// between them and it) belongs to the body nearest above it from the next step on.
TEST_F(QueryTest, AColliderHandedBetweenMovingBodiesJoinsTheNearestAboveIt) {
    Physics::SetGravity({0, 0, 0});
    GameObject* car = Box("Car", {0, 0, 0}, {2, 1, 4});
    Rigidbody* carBody = Body(car, 1000);
    carBody->SetVelocity({0, 0, 5});
    GameObject* trailer = Box("Trailer", {10, 0, 0}, {2, 1, 4});
    Rigidbody* trailerBody = Body(trailer, 500);
    trailerBody->SetVelocity({0, 0, 5});
    GameObject* crate = Box("Crate", {0, 2, 0}, {1, 1, 1});
    crate->transform()->SetParent(car->transform());
    Engine::Steps(5);
    const BoxCollider* box = crate->GetComponent<BoxCollider>();
    EXPECT_EQ(box->attachedRigidbody(), carBody);
    crate->transform()->SetParent(trailer->transform());
    Engine::Steps(5);
    EXPECT_EQ(box->attachedRigidbody(), trailerBody);
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::Raycast(crate->transform()->position() + Vector3{0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), crate);
    // A body of its own between the trailer and the crate's holder takes the crate.
    GameObject* rack = GameObject::Create("Rack", trailer->transform());
    crate->transform()->SetParent(rack->transform());
    Engine::Steps(5);
    EXPECT_EQ(box->attachedRigidbody(), trailerBody);
    Rigidbody* rackBody = Body(rack, 50);
    Engine::Steps(2);
    EXPECT_EQ(box->attachedRigidbody(), rackBody);
}

// ---------------- terrain ----------------

TEST_F(QueryTest, TerrainRaysFollowTheHeightsAndTheGridNamesTheTextureUnderAPoint) {
    auto data = FlatTerrain(64, 33);
    data->size.y = 10.0f;
    for (int z = 0; z < 33; ++z)
        for (int x = 0; x < 33; ++x)
            data->heights[static_cast<size_t>(z * 33 + x)] = 0.1f * x / 32.0f;
    data->alphamapResolution = 4;
    data->textureIndices = {0, 0, 0, 0,  //
                            0, 3, 0, 0,  //
                            0, 0, 0, 0,  //
                            0, 0, 0, 2};
    TerrainCollider* terrain = Terrain(data);
    RaycastHit hit;
    // The field runs from x -32 to 32 and rises to 1 m (0.1 of 10 m) along x.
    ASSERT_TRUE(Physics::Raycast({16, 20, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0.75f, 1e-3f);
    EXPECT_EQ(hit.collider.Get(), terrain);
    ASSERT_TRUE(Physics::Raycast({-32, 20, -32}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);

    // Cells are 16 m; cell (x 1, z 1) holds texture 3, cell (3, 3) texture 2.
    EXPECT_EQ(terrain->GetTextureIndex({-32 + 20, 0, -32 + 20}), 3);
    EXPECT_EQ(terrain->GetTextureIndex({31, 0, 31}), 2);
    EXPECT_EQ(terrain->GetTextureIndex({0, 0, 0}), 0);
    EXPECT_EQ(terrain->GetTextureIndex({40, 0, 0}), -1) << "outside the terrain";
}

TEST_F(QueryTest, TerrainHeightsChangedInPlaceAreSeenWithinTheFieldsSpanAndBeyondIt) {
    auto data = FlatTerrain(64, 33);  // 2 m between samples, x and z -32 to 32, 20 m high
    data->heights.assign(33 * 33, 0.5f);
    TerrainCollider* terrain = Terrain(data);
    terrain->deformable = true;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 10.0f, 1e-3f);
    data->heights[16 * 33 + 16] = 0.4f;  // the sample at the origin sinks 2 m
    terrain->RefreshHeights(16, 16, 16, 16);
    ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 8.0f, 1e-3f);
    // A slanted ray across cells that stays below the old ground: from 9.5 m at x -1 down to
    // 8.5 m at x 1, into the new slope.
    ASSERT_TRUE(Physics::Raycast({-1, 9.5f, 0}, {2, -1, 0}, hit, std::sqrt(5.0f)));
    EXPECT_NEAR(hit.point.x, 2.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(hit.point.y, 9.0f - 1.0f / 3.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({10, 20, 10}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 10.0f, 1e-3f);

    // Beyond the span: 30 m, above the field's 20 m; and a field that is not deformable spans
    // only the heights it was built with.
    struct Case {
        bool deformable;
        float height;  // of the sample at the origin, a share of 20 m
    };
    for (const Case& c : {Case{true, 1.5f}, {false, 0.3f}}) {
        terrain->deformable = c.deformable;
        Engine::Step();
        data->heights[16 * 33 + 16] = c.height;
        terrain->RefreshHeights(16, 16, 16, 16);
        Engine::Step();
        ASSERT_TRUE(Physics::Raycast({0, 40, 0}, {0, -1, 0}, hit));
        EXPECT_NEAR(hit.point.y, c.height * 20.0f, 1e-3f) << c.deformable;
    }
}

TEST_F(QueryTest, TerrainDataThatDoesNotAddUpIsReportedAndCollidesAsNothing) {
    std::vector<std::string> errors;
    auto previous = Debug::SetSink([&](LogLevel level, const std::string& line) {
        if (level == LogLevel::Error) errors.push_back(line);
    });
    auto data = FlatTerrain(32, 17);
    data->heights.resize(100);
    TerrainCollider* terrain = Terrain(data);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
    Debug::SetSink(previous);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("100 heights"), std::string::npos) << errors[0];
    EXPECT_EQ(terrain->GetTextureIndex({0, 0, 0}), -1) << "no texture grid";
}

TEST_F(QueryTest, ABoxDroppedAt40MetresASecondDoesNotTunnelThroughTheTerrain) {
    Terrain(FlatTerrain(128));
    GameObject* crate = Box("Crate", {0, 3, 0}, {2, 1, 4});
    Rigidbody* rb = Body(crate, 1500);
    Engine::Step();
    rb->SetVelocity({0, -40, 0});
    for (int i = 0; i < 150; ++i) {
        Engine::Step();
        ASSERT_GT(crate->transform()->position().y, 0.0f) << "step " << i;
    }
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.05f);
}

}  // namespace

// A ground box kilometres across: a ray down meets its top where it is, near the box's centre
// and kilometres away from it alike.
TEST_F(QueryTest, ARayMeetsTheTopOfAGroundBoxKilometresAcrossWhereverItFalls) {
    Box("Ground", {0, -0.5f, 0}, {8000, 1, 8000});
    for (float x : {0.0f, 150.0f, 1200.0f, -2500.0f, 3900.0f})
        for (float z : {0.0f, -700.0f, 3100.0f}) {
            for (float tilt : {0.0f, 0.05f}) {
                RaycastHit hit;
                const Vector3 down = Vector3(tilt, -1, tilt * 0.5f).normalized();
                ASSERT_TRUE(Physics::Raycast({x, 0.7f, z}, down, hit, 2)) << x << " " << z;
                EXPECT_NEAR(hit.point.y, 0.0f, 0.002f) << x << " " << z << " tilt " << tilt;
                EXPECT_NEAR(hit.normal.y, 1.0f, 0.001f);
            }
        }
}

// A height field answers short rays itself instead of Bullet's ray machinery; every ray must
// meet the ground exactly where Bullet's own walk says, in the same place with the same normal,
// whether it is a wheel's short ray, one that crosses cells, one down a grid line or a corner,
// one from below, one beside the field or a long one across it.
TEST_F(QueryTest, ShortHeightFieldRaysHitWhereBulletsWalkSays) {
    constexpr int kRes = 33;
    auto data = FlatTerrain(96, kRes);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (float& h : data->heights) h = 0.2f * unit(random);
    TerrainCollider* terrain = Terrain(data);
    terrain->transform()->SetPosition({-40.0f, 1.5f, -53.0f});
    const float cell = 96.0f / (kRes - 1);
    const auto groundNear = [&](float x, float z) {
        RaycastHit hit;
        return Physics::Raycast({x, 50, z}, {0, -1, 0}, hit) ? hit.point.y : 0.0f;
    };

    struct Ray {
        Vector3 origin, direction;
        float length;
    };
    std::vector<Ray> rays;
    for (int i = 0; i < 400; ++i) {  // wheels: from just above the ground, down and tilted
        float x = -38.0f + 92.0f * unit(random), z = -51.0f + 92.0f * unit(random);
        Vector3 dir{0.4f * (unit(random) - 0.5f), -1.0f, 0.4f * (unit(random) - 0.5f)};
        rays.push_back(
            {{x, groundNear(x, z) + 0.2f + unit(random), z}, dir, 0.5f + 1.5f * unit(random)});
    }
    for (int i = 0; i < 400; ++i) {  // across a few cells, any way, some starting on a line
        float x = -38.0f + 92.0f * unit(random), z = -51.0f + 92.0f * unit(random);
        if (i % 10 == 0) x = -40.0f + cell * static_cast<float>(i / 10);
        if (i % 10 == 1) z = -53.0f + cell * static_cast<float>(i / 10);
        Vector3 dir{unit(random) - 0.5f, -unit(random), unit(random) - 0.5f};
        rays.push_back(
            {{x, groundNear(x, z) + 2.0f * unit(random), z}, dir, 2.0f + 18.0f * unit(random)});
    }
    for (int i = 0; i < 10; ++i) {  // down a grid line and a grid corner
        float x = -40.0f + cell * static_cast<float>(3 + i), z = -53.0f + cell * 5.0f;
        rays.push_back({{x, 5, -20}, {0, -1, 0}, 10});
        rays.push_back({{x, 5, z}, {0, -1, 0}, 10});
        rays.push_back({{-20, 5, z + cell * static_cast<float>(i)}, {0, -1, 0}, 10});
    }
    for (int i = 0; i < 20; ++i) {  // from below the ground, upwards
        float x = -38.0f + 92.0f * unit(random), z = -51.0f + 92.0f * unit(random);
        rays.push_back({{x, groundNear(x, z) - 0.5f, z}, {0, 1, 0}, 3});
    }
    rays.push_back({{-45, 5, 0}, {0, -1, 0}, 10});        // beside the field
    rays.push_back({{0, 5, 50}, {0, -1, 0}, 10});         // beyond its far edge
    rays.push_back({{-39, 8, -52}, {1, -0.1f, 1}, 200});  // across it

    // Then again, last ray first, once every height has changed in place (shuffled, so they stay
    // within the field's span): the new ground, not the cells as the rays just before met them.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as built" : "heights changed in place");
        if (round == 1) {
            std::shuffle(data->heights.begin(), data->heights.end(), random);
            terrain->RefreshHeights(0, 0, kRes - 1, kRes - 1);
            std::reverse(rays.begin(), rays.end());
        }
        int hits = 0;
        for (const Ray& ray : rays) {
            SCOPED_TRACE(::testing::Message() << "ray from " << ray.origin.x << ", " << ray.origin.y
                                              << ", " << ray.origin.z);
            RaycastHit fast, walked;
            PhysicsWorld::shortFieldRays = true;
            const bool fastFound = Physics::Raycast(ray.origin, ray.direction, fast, ray.length);
            PhysicsWorld::shortFieldRays = false;
            const bool walkedFound =
                Physics::Raycast(ray.origin, ray.direction, walked, ray.length);
            PhysicsWorld::shortFieldRays = true;
            ASSERT_EQ(fastFound, walkedFound);
            if (!fastFound) continue;
            ++hits;
            EXPECT_EQ(fast.distance, walked.distance);
            EXPECT_EQ(fast.point, walked.point);
            EXPECT_EQ(fast.normal, walked.normal);
            EXPECT_EQ(fast.collider.Get(), walked.collider.Get());
        }
        EXPECT_GT(hits, round == 0 ? 600 : 400);
    }
}

namespace {

// Records the triangles a shape hands out, in order.
struct TriangleLog : btTriangleCallback {
    struct Entry {
        btVector3 v[3];
        int part, index;
    };
    std::vector<Entry> entries;
    void processTriangle(btVector3* t, int part, int index) override {
        entries.push_back({{t[0], t[1], t[2]}, part, index});
    }
};

bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a.x(), &b.x(), sizeof(float)) == 0 &&
           std::memcmp(&a.y(), &b.y(), sizeof(float)) == 0 &&
           std::memcmp(&a.z(), &b.z(), sizeof(float)) == 0;
}

}  // namespace

TEST_F(QueryTest, TheFieldHandsOutBulletsOwnTrianglesUnderABox) {
    constexpr int kRes = 17;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> heights(kRes * kRes);
    for (float& h : heights) h = -1.0f + 3.0f * unit(random);
    const btVector3 scale(40.0f / (kRes - 1), 1.0f, 56.0f / (kRes - 1));
    detail::HeightFieldShape field(kRes, heights.data(), -1.0f, 2.0f);
    btHeightfieldTerrainShape bullet(kRes, kRes, heights.data(), -1.0f, 2.0f, 1, false);
    field.setLocalScaling(scale);
    bullet.setLocalScaling(scale);

    struct Box {
        const char* name;
        btVector3 lo, hi;
    };
    std::vector<Box> boxes = {
        {"inside", {-3.1f, -0.5f, 4.2f}, {1.7f, 0.8f, 9.9f}},
        {"over an edge", {17.0f, -2.0f, -30.0f}, {25.0f, 3.0f, -20.0f}},
        {"beyond the field", {30.0f, -2.0f, 0.0f}, {35.0f, 3.0f, 4.0f}},
        {"above the ground", {-5.0f, 1.9f, -5.0f}, {5.0f, 9.0f, 5.0f}},
        {"below the ground", {-5.0f, -9.0f, -5.0f}, {5.0f, -0.9f, 5.0f}},
        {"a thin slab", {-8.0f, 0.3f, -8.0f}, {8.0f, 0.31f, 8.0f}},
        {"the whole field", {-30.0f, -5.0f, -40.0f}, {30.0f, 5.0f, 40.0f}},
    };
    for (int i = 0; i < 40; ++i) {  // small boxes, as a chassis's, anywhere over the field
        btVector3 at(-22.0f + 44.0f * unit(random), -1.5f + 4.0f * unit(random),
                     -30.0f + 60.0f * unit(random));
        btVector3 half(0.2f + 3.0f * unit(random), 0.1f + unit(random), 0.2f + 3.0f * unit(random));
        boxes.push_back({"random", at - half, at + half});
    }
    size_t triangles = 0;
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.name);
        TriangleLog ours, theirs;
        field.processAllTriangles(&ours, box.lo, box.hi);
        bullet.processAllTriangles(&theirs, box.lo, box.hi);
        ASSERT_EQ(ours.entries.size(), theirs.entries.size());
        for (size_t i = 0; i < ours.entries.size(); ++i) {
            EXPECT_EQ(ours.entries[i].part, theirs.entries[i].part);
            EXPECT_EQ(ours.entries[i].index, theirs.entries[i].index);
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(SameBits(ours.entries[i].v[k], theirs.entries[i].v[k]))
                    << "triangle " << i << " vertex " << k;
        }
        triangles += ours.entries.size();
    }
    EXPECT_GT(triangles, 500u);
}
