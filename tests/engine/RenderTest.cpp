/*
 * Checks the engine's rendering side: materials and the resource paths behind them, the material
 * copies a renderer makes for itself, blend shapes, particle systems, lights and lines, cameras,
 * and the scene-wide render settings. The tests load assets by path or build objects in code, then
 * read the state back through the public calls. Scene files take effect in Engine::Step(), so a
 * step follows a load before anything is looked up, and faults in a scene's render settings
 * surface there too. Assets are compared by pointer, because whether two holders share one object
 * or own separate copies is what many of the checks are about. Screen and RenderSettings are
 * global state, and the last test covers how Engine::Reset() restores them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "tests/engine/EngineFixture.h"

using namespace engine;

namespace {

// Needed for the scene file, which is opened by its full path. Resources::Load takes paths without
// a root or an extension, such as "Materials/Paint".
const std::string kRoot = std::string(OFFROAD_FIXTURES_DIR) + "/render";

using testing_support::LogCapture;

class RenderTest : public testing_support::EngineTest {
protected:
    RenderTest() : EngineTest("render") {}
    // Loads the fixture scene and steps once so that its objects exist before the lookup. The
    // result is null if there is no "Truck", so callers assert on it first.
    static GameObject* LoadVehicle() {
        SceneManager::LoadSceneFile(kRoot + "/scenes/vehicle.json");
        Engine::Step();
        return GameObject::Find("Truck");
    }
    template <class T>
    static T* On(const std::string& path) {
        // A missing object and a missing component both come back as null, so a test has to assert
        // on the pointer before it reads through it.
        GameObject* go = GameObject::Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
};

using Materials = std::vector<std::shared_ptr<Material>>;

TEST_F(RenderTest, MaterialLoadsItsPropertyBags) {
    auto paint = Resources::Load<Material>("Materials/Paint");
    ASSERT_TRUE(paint);
    EXPECT_EQ(paint->name, "Materials/Paint");
    EXPECT_EQ(paint->shader, "Custom/Paint");
    // Compared as bytes: a channel of 128 is 128/255, about 0.50196, and rounding to eight bits
    // keeps small float differences out of the check.
    EXPECT_EQ(Color32(paint->color()), Color32(255, 128, 0, 255));
    EXPECT_EQ(paint->GetColor("_ColorDecal"), Color(0, 0, 1, 0.5f));
    EXPECT_FLOAT_EQ(paint->GetFloat("_BlendFactor"), 0.25f);
    EXPECT_FLOAT_EQ(paint->GetFloat("_FresnelPower"), 2.0f);
    EXPECT_TRUE(paint->IsKeywordEnabled("_EMISSION"));

    // Textures/Body has its own file and a manifest entry: the file wins.
    ASSERT_TRUE(paint->mainTexture());
    // The width shows which of the two sources was used.
    EXPECT_EQ(paint->mainTexture()->width, 1024);
    auto wrap = paint->GetTexture("_DecalTex");
    ASSERT_TRUE(wrap);
    EXPECT_EQ(wrap->name, "Textures/Wrap1");
    EXPECT_EQ(wrap->width, 256);
    EXPECT_EQ(wrap->height, 128);
    // Pointer equality: a second load of the same path hands back the object the material already
    // holds, not another one with equal contents.
    EXPECT_EQ(wrap, Resources::Load<Texture>("Textures/Wrap1"));
    EXPECT_EQ(paint->GetTextureScale("_DecalTex"), Vector2(2, 3));
    EXPECT_EQ(paint->GetTextureOffset("_DecalTex"), Vector2(0.5f, -0.25f));
    // GetTexture returns the base type, so the cast shows that the object behind it was really
    // loaded as a cube map.
    EXPECT_TRUE(std::dynamic_pointer_cast<Cubemap>(paint->GetTexture("_CubeTex")));

    // A texture property with no texture still carries its tiling.
    EXPECT_TRUE(paint->HasProperty("_DecalTex2"));
    EXPECT_EQ(paint->GetTexture("_DecalTex2"), nullptr);
    EXPECT_EQ(paint->GetTextureScale("_DecalTex2"), Vector2(1.4f, 1));
    EXPECT_EQ(paint->GetTextureOffset("_DecalTex2"), Vector2(0, 0));

    // Reading a property the material lacks is no error and yields a neutral value: 0 for a float,
    // clear for a colour, and a tiling of 1 rather than 0, which would collapse the texture to a
    // single point.
    EXPECT_FALSE(paint->HasProperty("_Transparency"));
    EXPECT_EQ(paint->GetFloat("_Transparency"), 0.0f);
    EXPECT_EQ(paint->GetColor("_Transparency"), Color::clear());
    EXPECT_EQ(paint->GetTextureScale("_Transparency"), Vector2(1, 1));
}

TEST_F(RenderTest, ResourcePathsResolveThroughFilesAndManifests) {
    // A path that resolves to nothing gives null and does not throw, whether the name or the whole
    // folder is unknown. Malformed data is the case that throws, as at the end of this test.
    EXPECT_EQ(Resources::Load<Texture>("Textures/Nowhere"), nullptr);
    EXPECT_EQ(Resources::Load<Texture>("Unknown/Folder/Tex"), nullptr);
    EXPECT_EQ(Resources::Load<Material>("Textures/Wrap1"), nullptr);  // a texture, not a material
    auto sky = Resources::Load<Texture>("Textures/Sky");
    ASSERT_TRUE(sky);
    // Asking for the base type or for the exact type must reach one shared object, whichever
    // request comes first.
    EXPECT_EQ(sky, Resources::Load<Cubemap>("Textures/Sky"));
    auto clip = Resources::Load<AudioClip>("Audio/Horn");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length, 0.5f);
    try {
        Resources::Load<Texture>("Broken/Any");
        ADD_FAILURE() << "a manifest that is not an object loaded";
    } catch (const ContentError& e) {
        // The message has to name the manifest, since the path asked for, "Broken/Any", does not
        // say which file is at fault.
        EXPECT_NE(std::string(e.what()).find("Broken/index.json"), std::string::npos) << e.what();
    }
}

// A content error must let an author find the spot: for "Materials/BadColor" the message has to
// hold both "Materials/BadColor.json" and the dotted field path "Material.colors._Color".
TEST_F(RenderTest, BadMaterialDataNamesFileAndField) {
    struct Case {
        const char* path;
        const char* field;
    };
    const Case cases[] = {
        {"Materials/MissingTexture", "Material.textures._DecalTex.texture"},
        {"Materials/BadColor", "Material.colors._Color"},
        {"Materials/BadTextureKey", "Material.textures._MainTex.tiling"},
        {"Materials/BagNotObject", "Material.floats"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            Resources::Load<Material>(c.path);
            // ADD_FAILURE records the failure and goes on, so the remaining cases still run;
            // SCOPED_TRACE adds the path to the report.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(std::string(c.path) + ".json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.field), std::string::npos) << message;
        }
    }
}

// Round trip through reflection: each field of a material is saved to JSON, then loaded into a
// blank material that must match the first.
TEST_F(RenderTest, MaterialPrintsAndLoadsBack) {
    auto paint = Resources::Load<Material>("Materials/Paint");
    ASSERT_TRUE(paint);
    const TypeInfo& type = TypeRegistry::Of<Material>();
    json printed = json::object();
    // Keyed by field name, because the loading loop below looks the values up under the same
    // names.
    for (const FieldInfo* f : type.Fields()) printed[f->name] = f->save(paint.get());
    EXPECT_EQ(printed["textures"]["_DecalTex"]["texture"], "Textures/Wrap1");
    // An empty texture slot is printed as null instead of being left out, which is what lets its
    // tiling of (1.4, 1) survive the way back.
    EXPECT_TRUE(printed["textures"]["_DecalTex2"]["texture"].is_null());

    Material back;
    LoadContext ctx;
    for (const FieldInfo* f : type.Fields()) f->load(&back, printed[f->name], ctx);
    EXPECT_EQ(back.shader, paint->shader);
    EXPECT_EQ(back.color(), paint->color());
    EXPECT_EQ(back.GetFloat("_BlendFactor"), 0.25f);
    // The printed form holds just the path, and loading it resolves to the very same texture
    // object.
    EXPECT_EQ(back.GetTexture("_DecalTex"), paint->GetTexture("_DecalTex"));
    EXPECT_EQ(back.GetTextureScale("_DecalTex"), Vector2(2, 3));
    EXPECT_EQ(back.GetTextureScale("_DecalTex2"), Vector2(1.4f, 1));
    EXPECT_TRUE(back.IsKeywordEnabled("_EMISSION"));

    GameObject* truck = LoadVehicle();
    ASSERT_TRUE(truck);
    const FieldInfo* slots = TypeRegistry::Of<MeshRenderer>().FindField("sharedMaterials");
    ASSERT_TRUE(slots);
    auto* renderer = truck->GetComponent<MeshRenderer>();
    // Slots that hold shared assets print as their paths; contrast the full object printed below
    // once a slot has its own copy.
    EXPECT_EQ(slots->save(renderer), json::array({"Materials/Paint", "Materials/Glass"}));

    // An own copy prints with its values, so what a vehicle shows can be read off.
    renderer->material()->SetColor(Color::red());
    const json own = slots->save(renderer);
    // Fatal on purpose: own is const, and indexing a JSON string by key would throw instead of
    // reporting a readable failure.
    ASSERT_TRUE(own[0].is_object()) << own.dump();
    EXPECT_EQ(own[0]["name"], "Materials/Paint (Instance)");
    Material shown;
    // The printed object is complete enough to rebuild the material from it, including values that
    // were not changed after copying, such as the blend factor.
    for (const FieldInfo* f : type.Fields()) f->load(&shown, own[0][f->name], ctx);
    EXPECT_EQ(shown.color(), Color::red());
    EXPECT_EQ(shown.GetFloat("_BlendFactor"), 0.25f);
    // material() copied the first slot alone, so the second still prints as a path.
    EXPECT_EQ(own[1], "Materials/Glass");
}

// A clone has its own property values and keywords but shares the textures they point to. The
// edits go to the copy and the checks that follow read the original.
TEST_F(RenderTest, CloneIsIndependent) {
    auto paint = Resources::Load<Material>("Materials/Paint");
    ASSERT_TRUE(paint);
    auto copy = paint->Clone();
    EXPECT_EQ(copy->name, "Materials/Paint (Instance)");
    EXPECT_EQ(copy->GetTexture("_DecalTex"), paint->GetTexture("_DecalTex"));
    copy->SetColor(Color::red());
    copy->SetFloat("_BlendFactor", 1);
    // Clears the pointer but leaves the rest of the texture entry in place; the tiling is set
    // right after, and the offset is checked at the end.
    copy->SetTexture("_DecalTex", nullptr);
    copy->SetTextureScale("_DecalTex", {5, 5});
    copy->DisableKeyword("_EMISSION");
    // One keyword is switched off and another on, so a keyword set shared between the two
    // materials would show in either direction.
    copy->EnableKeyword("_METALLIC");
    EXPECT_EQ(Color32(paint->color()), Color32(255, 128, 0, 255));
    EXPECT_FLOAT_EQ(paint->GetFloat("_BlendFactor"), 0.25f);
    EXPECT_TRUE(paint->GetTexture("_DecalTex"));
    EXPECT_EQ(paint->GetTextureScale("_DecalTex"), Vector2(2, 3));
    EXPECT_TRUE(paint->IsKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(paint->IsKeywordEnabled("_METALLIC"));
    // Clearing the texture keeps the tiling it had.
    EXPECT_EQ(copy->GetTextureOffset("_DecalTex"), Vector2(0.5f, -0.25f));
}

TEST_F(RenderTest, MaterialOfOneRendererIsItsOwnCopy) {
    auto paint = Resources::Load<Material>("Materials/Paint");
    auto glass = Resources::Load<Material>("Materials/Glass");
    ASSERT_TRUE(paint && glass);
    // Two renderers with the same two assets: a is changed, and b shows whether anything leaked
    // through the shared materials.
    auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
    auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
    a->SetSharedMaterials({paint, glass});
    b->SetSharedMaterials({paint, glass});

    // The first call clones slot 0 and puts the clone into the slot, so writing to the result
    // affects this renderer alone.
    auto own = a->material();
    ASSERT_TRUE(own);
    EXPECT_NE(own, paint);
    EXPECT_EQ(own->name, "Materials/Paint (Instance)");
    own->SetColor(Color::red());
    own->SetTextureOffset("_DecalTex", {9, 9});
    EXPECT_EQ(a->material(), own);  // copied once
    // sharedMaterials() reports what the slots hold now, so the copy appears in slot 0 while the
    // untouched slot 1 is still the asset.
    EXPECT_EQ(a->sharedMaterials(), (Materials{own, glass}));
    EXPECT_EQ(b->sharedMaterials(), (Materials{paint, glass}));
    EXPECT_EQ(Color32(paint->color()), Color32(255, 128, 0, 255));
    EXPECT_EQ(paint->GetTextureOffset("_DecalTex"), Vector2(0.5f, -0.25f));

    // materials() copies the slots not yet copied and keeps the copy it has.
    Materials all = a->materials();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], own);
    EXPECT_NE(all[1], glass);
    // Reading again makes no new copies; otherwise edits to materials fetched earlier would stop
    // showing.
    EXPECT_EQ(a->materials(), all);
    all[1]->SetFloat("_Transparency", 0.1f);
    EXPECT_FLOAT_EQ(glass->GetFloat("_Transparency"), 0.8f);

    // Assigning a shared material replaces the copy; the next read copies the new one.
    a->SetSharedMaterial(glass);
    EXPECT_EQ(a->sharedMaterial(), glass);
    auto second = a->material();
    EXPECT_NE(second, glass);
    EXPECT_EQ(second->name, "Materials/Glass (Instance)");
    // Assigning a single shared material replaces slot 0 only, so the copy in slot 1 and the
    // change made to it stay.
    EXPECT_EQ(a->sharedMaterials()[1], all[1]);

    // With no slots there is nothing to copy: the result is null or an empty list, and no material
    // is made up.
    auto* empty = GameObject::Create("Empty")->AddComponent<MeshRenderer>();
    EXPECT_EQ(empty->material(), nullptr);
    EXPECT_TRUE(empty->materials().empty());
}

// Instantiate treats slots by who owns the material: assets stay shared, while a renderer's own
// copy is cloned again so that the new object can be recoloured by itself.
TEST_F(RenderTest, InstantiateSharesAssetsAndCopiesOwnMaterials) {
    GameObject* truck = LoadVehicle();
    ASSERT_TRUE(truck);
    auto paint = Resources::Load<Material>("Materials/Paint");
    auto glass = Resources::Load<Material>("Materials/Glass");
    auto* original = truck->GetComponent<MeshRenderer>();
    ASSERT_EQ(original->sharedMaterials(), (Materials{paint, glass}));

    // Made before the original has a material of its own, so both slots are assets. It is checked
    // again at the end to show that later changes did not reach it.
    auto* plain = Instantiate(truck)->GetComponent<MeshRenderer>();
    EXPECT_EQ(plain->sharedMaterials(), (Materials{paint, glass}));

    auto own = original->material();
    own->SetColor(Color::red());
    auto* copy = Instantiate(truck)->GetComponent<MeshRenderer>();
    auto copied = copy->sharedMaterial();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied, own);
    EXPECT_NE(copied, paint);
    // The same name as the source's copy: no second "(Instance)" is appended.
    EXPECT_EQ(copied->name, own->name);
    EXPECT_EQ(copied->color(), Color::red());
    EXPECT_EQ(copy->sharedMaterials()[1], glass);
    // The cloned slot already counts as owned, so material() returns it instead of cloning once
    // more. Without that, edits made through copied would be lost to the renderer.
    EXPECT_EQ(copy->material(), copied);  // already the copy's own
    copied->SetColor(Color::blue());
    EXPECT_EQ(own->color(), Color::red());
    EXPECT_EQ(plain->sharedMaterial(), paint);
}

TEST_F(RenderTest, BlendShapeWeightsFollowTheMesh) {
    ASSERT_TRUE(LoadVehicle());
    auto* skin = On<SkinnedMeshRenderer>("Truck/Tire-0");
    ASSERT_TRUE(skin);
    auto tire = Resources::Load<Mesh>("Meshes/Tire");
    EXPECT_EQ(skin->sharedMesh(), tire);
    // Index 1 reads 0 between two set weights, so weights keep their positions.
    EXPECT_EQ(skin->GetBlendShapeWeight(0), 40.0f);
    EXPECT_EQ(skin->GetBlendShapeWeight(1), 0.0f);
    EXPECT_EQ(skin->GetBlendShapeWeight(2), 7.5f);

    // Weights are not limited to 100; 155 must come back unchanged.
    skin->SetBlendShapeWeight(1, 155);
    EXPECT_EQ(skin->GetBlendShapeWeight(1), 155.0f);
    {
        // The scope ends the capture after these two calls. An index past the last shape and a
        // negative one each log one error and store nothing; reading either gives 0.
        LogCapture log;
        skin->SetBlendShapeWeight(3, 10);
        skin->SetBlendShapeWeight(-1, 10);
        EXPECT_EQ(log.errors.size(), 2u);
    }
    EXPECT_EQ(skin->GetBlendShapeWeight(3), 0.0f);
    EXPECT_EQ(skin->GetBlendShapeWeight(-1), 0.0f);

    // Instantiating a component returns the matching component on the new object. The weights set
    // at runtime, here 155, come along with those from the data.
    auto* copy = Instantiate(skin);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetBlendShapeWeight(0), 40.0f);
    EXPECT_EQ(copy->GetBlendShapeWeight(1), 155.0f);

    // A mesh with fewer shapes keeps the weights of the indices it has; the rest are gone.
    skin->SetSharedMesh(Resources::Load<Mesh>("Meshes/Plain"));
    EXPECT_EQ(skin->GetBlendShapeWeight(0), 40.0f);
    EXPECT_EQ(skin->GetBlendShapeWeight(1), 0.0f);
    // Weights dropped by the smaller mesh are not remembered, so going back to the tire leaves
    // index 1 at 0. The copy made earlier has its own weights and still reads 155.
    skin->SetSharedMesh(tire);
    EXPECT_EQ(skin->GetBlendShapeWeight(1), 0.0f);
    EXPECT_EQ(copy->GetBlendShapeWeight(1), 155.0f);

    // Without a mesh there are no shapes, so even index 0 is out of range and is reported as an
    // error.
    auto* bare = GameObject::Create("Bare")->AddComponent<SkinnedMeshRenderer>();
    LogCapture log;
    bare->SetBlendShapeWeight(0, 1);
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(bare->GetBlendShapeWeight(0), 0.0f);
}

TEST_F(RenderTest, ParticleSystemsPlayWhileActive) {
    ASSERT_TRUE(LoadVehicle());
    auto* smoke = On<ParticleSystem>("Truck/Smoke");
    auto* spray = On<ParticleSystem>("Truck/Spray");
    ASSERT_TRUE(smoke && spray);
    EXPECT_FLOAT_EQ(smoke->startSize, 0.3f);
    EXPECT_EQ(smoke->startColor, Color(0.7f, 0.7f, 0.7f, 0.35f));
    EXPECT_FLOAT_EQ(smoke->emissionRate, 25.0f);
    // Nothing has called Play() yet: the smoke started by itself when the scene came up, the spray
    // did not.
    EXPECT_TRUE(smoke->isPlaying());
    EXPECT_FALSE(spray->isPlaying());

    spray->Play();
    EXPECT_TRUE(spray->isPlaying());
    spray->Stop();
    EXPECT_FALSE(spray->isPlaying());

    smoke->gameObject()->SetActive(false);
    EXPECT_FALSE(smoke->isPlaying());
    // Play() on an inactive object does not start the system, so isPlaying() stays false until the
    // object is active.
    smoke->Play();
    EXPECT_FALSE(smoke->isPlaying());  // inactive
    smoke->gameObject()->SetActive(true);
    EXPECT_TRUE(smoke->isPlaying());

    // A system started by hand stops when it is disabled, and enabling it does not resume it; that
    // is the difference from the smoke, which starts again on activation.
    spray->Play();
    spray->SetEnabled(false);
    EXPECT_FALSE(spray->isPlaying());
    spray->SetEnabled(true);
    EXPECT_FALSE(spray->isPlaying());  // not played on awake

    // A copy of a template plays as soon as it is active.
    GameObject* smokeTemplate = smoke->gameObject();
    // The template is switched off before it is copied so that the copy starts inactive, as the
    // next check requires.
    smokeTemplate->SetActive(false);
    GameObject* copy = Instantiate(smokeTemplate, smokeTemplate->transform()->parent());
    EXPECT_FALSE(copy->GetComponent<ParticleSystem>()->isPlaying());
    copy->SetActive(true);
    EXPECT_TRUE(copy->GetComponent<ParticleSystem>()->isPlaying());
}

TEST_F(RenderTest, LightsFlaresAndLinesLoadFromData) {
    ASSERT_TRUE(LoadVehicle());
    auto* light = On<Light>("Truck/Lights");
    auto* flare = On<LensFlare>("Truck/Lights");
    auto* rope = On<LineRenderer>("Truck/Rope");
    ASSERT_TRUE(light && flare && rope);
    EXPECT_EQ(light->type, LightType::Spot);
    EXPECT_FLOAT_EQ(light->intensity, 2.0f);
    EXPECT_FLOAT_EQ(light->spotAngle, 45.0f);
    // A disabled component is still found by GetComponent, so data can set up a flare or a line
    // that code switches on later.
    EXPECT_FALSE(flare->enabled());
    EXPECT_FLOAT_EQ(flare->brightness, 0.4f);
    EXPECT_EQ(Color32(flare->color), Color32(255, 238, 170, 255));
    EXPECT_FALSE(rope->enabled());
    EXPECT_FLOAT_EQ(rope->startWidth, 0.05f);
    ASSERT_EQ(rope->positionCount(), 2);
    EXPECT_EQ(rope->GetPosition(1), Vector3(0, 1, 5));
    // Looking up by the base type finds the derived component, as the same pointer.
    EXPECT_EQ(On<Renderer>("Truck/Rope"), rope);

    rope->SetPosition(0, {1, 2, 3});
    EXPECT_EQ(rope->GetPosition(0), Vector3(1, 2, 3));
    LogCapture log;
    // Index 2 is one past the end of a two-point line. The call does not append: it logs an error,
    // leaves the count at 2, and reading that index gives zero.
    rope->SetPosition(2, {9, 9, 9});
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(rope->positionCount(), 2);
    EXPECT_EQ(rope->GetPosition(2), Vector3::zero());
}

// Angles of a ray seen from the camera: up from its forward axis and right from it, in degrees.
struct ViewAngles {
    float up, right;
};
ViewAngles AnglesOf(const Camera& camera, Vector3 direction) {
    const Transform* t = camera.transform();
    // Both angles use the same forward part, so each is measured in its own plane and a ray
    // through a corner shows the full vertical and horizontal half angles at once. The length of
    // the direction cancels out.
    const float f = Vector3::Dot(direction, t->forward());
    return {std::atan2(Vector3::Dot(direction, t->up()), f) * Mathf::Rad2Deg,
            std::atan2(Vector3::Dot(direction, t->right()), f) * Mathf::Rad2Deg};
}

TEST_F(RenderTest, ScreenPointToRayFollowsPoseAndFieldOfView) {
    GameObject* go = GameObject::Create("Cam");
    go->transform()->SetPosition({1, 2, 3});
    // A turned and moved camera makes the test notice a ray that is left in camera space.
    go->transform()->SetRotation(Quaternion::Euler(0, 90, 0));  // looking along +X
    auto* cam = go->AddComponent<Camera>();

    struct Case {
        int width, height;
        float fov;
        Vector3 point;
        float up, right;
    };
    // fieldOfView is the vertical angle. Half the horizontal one is atan(tan(fov / 2) * aspect):
    // for 60 degrees at 1920x1080, tan 30 = 0.577 times 1.778 gives 1.026, about 45.7 degrees.
    const auto horizontal = [](float fov, float aspect) {
        return std::atan(std::tan(fov * 0.5f * Mathf::Deg2Rad) * aspect) * Mathf::Rad2Deg;
    };
    const float h60 = horizontal(60, 1920.0f / 1080.0f);
    const float h90 = horizontal(90, 800.0f / 600.0f);
    // Screen points count from the bottom left, so y = 1080 looks 30 degrees up and (0, 0) looks
    // down and left. The z of 5 in the fourth case must make no difference to the ray.
    const Case cases[] = {
        {1920, 1080, 60, {960, 540, 0}, 0, 0},    {1920, 1080, 60, {960, 1080, 0}, 30, 0},
        {1920, 1080, 60, {1920, 540, 0}, 0, h60}, {1920, 1080, 60, {0, 0, 5}, -30, -h60},
        {800, 600, 90, {800, 600, 0}, 45, h90},   {800, 600, 90, {400, 0, 0}, -45, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at (" +
                     std::to_string(c.point.x) + ", " + std::to_string(c.point.y) + ")");
        // Set before asking for the ray, because the aspect ratio comes from the current screen
        // size.
        Screen::SetResolution(c.width, c.height);
        cam->fieldOfView = c.fov;
        Ray ray = cam->ScreenPointToRay(c.point);
        ViewAngles a = AnglesOf(*cam, ray.direction);
        EXPECT_NEAR(a.up, c.up, 1e-3f);
        EXPECT_NEAR(a.right, c.right, 1e-3f);
        EXPECT_NEAR(ray.direction.magnitude(), 1.0f, 1e-5f);
        // The ray starts on the near plane.
        EXPECT_NEAR(Vector3::Dot(ray.origin - go->transform()->position(), Vector3(1, 0, 0)),
                    cam->nearClipPlane, 1e-4f);

        Vector3 back = cam->WorldToScreenPoint(ray.GetPoint(10));
        EXPECT_NEAR(back.x, c.point.x, 1e-2f);
        EXPECT_NEAR(back.y, c.point.y, 1e-2f);
        // The z of a screen point is the depth along the camera's forward axis, not the distance
        // along the ray. For the ray 30 degrees up it is the near plane plus 10 * cos 30, about
        // 8.66.
        EXPECT_NEAR(back.z,
                    Vector3::Dot(ray.GetPoint(10) - go->transform()->position(),
                                 go->transform()->forward()),
                    1e-3f);
    }
    // The screen is still 800x600 from the last case, so (400, 300) is its centre, and the ray
    // must leave the camera straight along +X.
    Ray centre = cam->ScreenPointToRay({400, 300, 0});
    EXPECT_NEAR(centre.direction.x, 1.0f, 1e-5f);
    EXPECT_NEAR(centre.origin.x, 1.0f + cam->nearClipPlane, 1e-5f);
    EXPECT_NEAR(centre.origin.y, 2.0f, 1e-5f);
    EXPECT_NEAR(centre.origin.z, 3.0f, 1e-5f);
}

TEST_F(RenderTest, MainCameraIsTheFirstEnabledTaggedOne) {
    auto make = [](const char* name, const char* tag) {
        GameObject* go = GameObject::Create(name);
        go->tag = tag;
        return go->AddComponent<Camera>();
    };
    EXPECT_EQ(Camera::main(), nullptr);
    make("Untagged", "Untagged");
    // The unsuitable cameras are created ahead of the suitable ones, so returning First shows that
    // they are skipped and not merely ordered later.
    Camera* off = make("Off", "MainCamera");
    off->SetEnabled(false);
    Camera* hidden = make("Hidden", "MainCamera");
    hidden->gameObject()->SetActive(false);
    Camera* first = make("First", "MainCamera");
    Camera* second = make("Second", "MainCamera");
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    // No step runs before the check: a camera must stop being the main one as soon as it is
    // destroyed, and First is disabled by then.
    Destroy(second->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);
    Engine::Step();
}

TEST_F(RenderTest, TheActiveScenesDataSetsTheSkyAndAmbientLightAndOneLoadedBesideItDoesNot) {
    const auto dir = std::filesystem::temp_directory_path() / "offroad-render-settings-test";
    // Succeeds when the directory already exists, for instance from a run that ended early.
    std::filesystem::create_directories(dir);
    // Writes a scene with one object named like the file and returns its path. The settings are
    // pasted in as raw JSON, so malformed blocks can be passed as well. The temporary stream
    // closes at the end of its statement, so the file is complete before the path is returned.
    auto write = [&](const std::string& name, const std::string& settings) {
        std::ofstream(dir / (name + ".json")) << R"({"renderSettings": )" + settings +
                                                     R"(, "objects": [{"name": ")" + name +
                                                     R"("}]})";
        return (dir / (name + ".json")).string();
    };
    const std::string day =
        write("Day", R"({"ambientLight": [0.5, 0.6, 0.7, 1], "skybox": "Materials/Glass"})");
    const std::string beside = write("Beside", R"({"ambientLight": [1, 0, 0, 1]})");
    const std::string noSky = write("NoSky", R"({"skybox": null})");
    const Color authored{0.5f, 0.6f, 0.7f, 1.0f};

    SceneManager::LoadSceneFile(day);
    Engine::Step();
    EXPECT_EQ(RenderSettings::ambientLight(), authored);
    EXPECT_EQ(RenderSettings::skybox(), Resources::Load<Material>("Materials/Glass"));

    // The game's code still sets them, and a scene loaded alongside keeps its choice.
    RenderSettings::SetAmbientLight(Color::blue());
    SceneManager::LoadSceneFile(beside, LoadSceneMode::Additive);
    Engine::Step();
    EXPECT_EQ(RenderSettings::ambientLight(), Color::blue());

    // A null sky clears it, and what a block leaves out takes its default rather than what the
    // scene before (or the game's code for it) chose; so does a scene with no block at all.
    SceneManager::LoadSceneFile(noSky);
    Engine::Step();
    EXPECT_EQ(RenderSettings::skybox(), nullptr);
    EXPECT_EQ(RenderSettings::ambientLight(), RenderSettings::kDefaultAmbientLight);
    const std::string plain = (dir / "Plain.json").string();
    std::ofstream(plain) << R"({"objects": [{"name": "Plain"}]})";
    // Both are moved away from their defaults first; otherwise the checks below would pass even if
    // loading a scene without a block did nothing.
    RenderSettings::SetAmbientLight(Color::blue());
    RenderSettings::SetSkybox(Resources::Load<Material>("Materials/Glass"));
    SceneManager::LoadSceneFile(plain);
    Engine::Step();
    EXPECT_EQ(RenderSettings::skybox(), nullptr);
    EXPECT_EQ(RenderSettings::ambientLight(), RenderSettings::kDefaultAmbientLight);

    // Pairs of a settings block and a piece of the message it must cause; the last block is an
    // array where an object is expected.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"ambientLight": "red"})", "renderSettings.ambientLight"},
        {R"({"skybox": "Materials/None"})", "renderSettings.skybox"},
        {R"({"fogDensity": 1})", "unknown render setting"},
        {R"([1, 2])", "must be an object"}};
    for (const auto& [settings, says] : bad) {
        const std::string file = write("Bad", settings);
        // Stays outside the try block because the load call is not where the error is expected;
        // the next step throws it.
        SceneManager::LoadSceneFile(file);
        try {
            Engine::Step();
            ADD_FAILURE() << settings << " loaded";
        } catch (const ContentError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(file), std::string::npos) << message;
            EXPECT_NE(message.find(says), std::string::npos) << message;
        }
    }
    std::filesystem::remove_all(dir);
}

TEST_F(RenderTest, ScreenAndRenderSettingsReturnToDefaultsOnReset) {
    auto night = Resources::Load<Material>("Materials/Glass");
    // Both sizes are raised to at least 1, which keeps width divided by height finite for the
    // camera.
    Screen::SetResolution(0, -5);
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
    // Taken before the changes, so the check after the reset compares with the value the engine
    // really started with.
    const Color ambient = RenderSettings::ambientLight();
    RenderSettings::SetAmbientLight(Color::red());
    RenderSettings::SetSkybox(night);
    RenderSettings::SetFog(true);
    EXPECT_EQ(RenderSettings::ambientLight(), Color::red());
    EXPECT_EQ(RenderSettings::skybox(), night);
    Engine::Reset();
    EXPECT_EQ(Screen::width(), 1920);
    EXPECT_EQ(Screen::height(), 1080);
    EXPECT_EQ(RenderSettings::ambientLight(), ambient);
    EXPECT_EQ(RenderSettings::skybox(), nullptr);
    EXPECT_FALSE(RenderSettings::fog());
}

}  // namespace
