/*
 * Loads scene files from the fixtures folder and checks the scene-wide components they bring in,
 * which the tests reach through each class's static instance handle. Each test goes through Load,
 * which also runs one frame, and only then reads the handles. The first test compares lists,
 * object references and textures with what the scene should give. The second follows the handles
 * through a duplicate scene, an unload and a new load, and the third checks what dropping a
 * preview leaves alone. Engine state is shared by the whole process, so the fixture resets it on
 * both sides of each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "vehicle/ExhaustParticles.h"
#include "vehicle/Price.h"
#include "vehicle/TempCustomize.h"
#include "vehicle/VehicleObjects.h"
#include "vehicle/VehicleObjectsScenes.h"
#include "vehicle/VehicleTypes.h"
#include "vehicle/WrapHolder.h"

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::SceneManager;

namespace {

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Engine::SetContentRoot(OFFROAD_FIXTURES_DIR);
    }
    void TearDown() override {
        Engine::Reset();
        engine::Resources::UnloadAll();
    }

    // Runs one frame after the load, before the scene is looked up by name. The check inside is
    // non-fatal because a gtest ASSERT needs a void function, so a null scene can come back and a
    // caller that uses the result must assert on it.
    static Scene* Load(const std::string& name,
                       engine::LoadSceneMode mode = engine::LoadSceneMode::Single) {
        SceneManager::LoadSceneFile(std::string(OFFROAD_FIXTURES_DIR) + "/scenes/" + name + ".json",
                                    mode);
        Engine::Step();
        Scene* scene = SceneManager::GetSceneByName(name);
        EXPECT_TRUE(scene && scene->isLoaded()) << name;
        return scene;
    }
};

TEST_F(CatalogueTest, CataloguesLoadFromSceneDataAndNameOneListPerKind) {
    Scene* scene = Load("catalogue");
    ASSERT_NE(scene, nullptr);
    VehicleObjects* models = VehicleObjects::instance.Get();
    VehicleObjectsScenes* scenes = VehicleObjectsScenes::instance.Get();
    ASSERT_NE(models, nullptr);
    ASSERT_NE(scenes, nullptr);

    using Names = std::vector<std::string>;
    // Expected results are the addresses of the components' own lists. Prebuilt has a list of
    // scene names only, and the casts of 7 and -1 stand for kinds that have no list at all.
    const struct {
        VehicleType type;
        const Names* models;  // null: no list of model names for the kind
        const Names* scenes;
    } kinds[] = {
        {VehicleType::Truck, &models->trucks, &scenes->trucks},
        {VehicleType::ATV, &models->atvs, &scenes->atvs},
        {VehicleType::SxS, &models->sxs, &scenes->sxs},
        {VehicleType::Crawler, &models->crawlers, &scenes->crawlers},
        {VehicleType::Muscle, &models->muscle, &scenes->muscle},
        {VehicleType::SemiTruck, &models->semitruck, &scenes->semitruck},
        {VehicleType::Prebuilt, nullptr, &scenes->prebuilt},
        {static_cast<VehicleType>(7), nullptr, nullptr},
        {static_cast<VehicleType>(-1), nullptr, nullptr},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(static_cast<int>(k.type));
        // Compares pointers, not contents: a copy holding equal strings would fail here.
        EXPECT_EQ(models->Names(k.type), k.models);
        EXPECT_EQ(scenes->Names(k.type), k.scenes);
    }
    // The address checks above would also pass with empty lists, so a few contents are compared
    // too.
    EXPECT_EQ(models->trucks, (Names{"Hilux", "Big Rig"}));
    EXPECT_EQ(scenes->crawlers, (Names{"RockCrawlerScene"}));
    EXPECT_EQ(scenes->prebuilt, (Names{"Prebuilt1Scene"}));

    // Prebuilt models are templates in the scene, not names.
    GameObject* prebuilt = scene->Find("Templates/Prebuilt1");
    // Fatal, since indexing an empty vector below would be undefined. If the lookup found nothing
    // and the stored reference were null too, the next check would pass; the assertion after it
    // catches that.
    ASSERT_EQ(models->prebuilt.size(), 1u);
    EXPECT_EQ(models->prebuilt[0].Get(), prebuilt);
    ASSERT_NE(prebuilt, nullptr);
    EXPECT_NE(prebuilt->GetComponent<VehicleTypes>(), nullptr);
    auto* exhaust = prebuilt->GetComponent<ExhaustParticles>();
    ASSERT_NE(exhaust, nullptr);
    EXPECT_EQ(exhaust->exhaustDefault.Get(),
              scene->Find("Templates/Smoke")->GetComponent<engine::ParticleSystem>());
    EXPECT_EQ(exhaust->exhaustDiesel.Get(),
              scene->Find("Templates/DieselSmoke")->GetComponent<engine::ParticleSystem>());
    GameObject* part = scene->Find("Templates/Prebuilt1/body/BodyMods/Winch/Winch_1");
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->GetComponent<Price>(), nullptr);
    EXPECT_EQ(part->GetComponent<Price>()->price, 1500);

    // Wrap 0 is the first texture of the list.
    WrapHolder* wraps = WrapHolder::instance.Get();
    ASSERT_NE(wraps, nullptr);
    ASSERT_EQ(wraps->wraps.size(), 2u);
    ASSERT_TRUE(wraps->wraps[0] && wraps->wraps[1] && wraps->dirtTexture);
    EXPECT_EQ(wraps->wraps[0]->name, "Wraps/W1");
    EXPECT_EQ(wraps->wraps[1]->name, "Wraps/W2");
    EXPECT_EQ(wraps->dirtTexture->name, "Dirt/Mud");

    TempCustomize* preview = TempCustomize::instance.Get();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->vehicleParent.Get(), scene->Find("VehicleParent")->transform());
    EXPECT_EQ(preview->applyModsGold.Get(), scene->Find("Workshop/PayGold"));
    EXPECT_EQ(preview->applyModsMoney.Get(), scene->Find("Workshop/PayMoney"));
    EXPECT_EQ(preview->textPriceMoney.Get(),
              scene->Find("Workshop/PriceMoney")->GetComponent<engine::Text>());
    EXPECT_EQ(preview->textPriceGold.Get(),
              scene->Find("Workshop/PriceGold")->GetComponent<engine::Text>());
    EXPECT_FALSE(preview->modified);
}

// The four scene-wide components keep the first instance; a duplicate removes its own object.
TEST_F(CatalogueTest, ADuplicateRemovesItselfAndTheFirstKeepsTheInstance) {
    Load("catalogue");
    VehicleObjects* models = VehicleObjects::instance.Get();
    VehicleObjectsScenes* scenes = VehicleObjectsScenes::instance.Get();
    WrapHolder* wraps = WrapHolder::instance.Get();
    TempCustomize* preview = TempCustomize::instance.Get();
    ASSERT_TRUE(models && scenes && wraps && preview);

    // Additive mode keeps the first scene beside the second, so both sets of components meet. The
    // handles must still give the first set after the frame that Load runs.
    Scene* second = Load("catalogue_duplicate", engine::LoadSceneMode::Additive);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(VehicleObjects::instance.Get(), models);
    EXPECT_EQ(VehicleObjectsScenes::instance.Get(), scenes);
    EXPECT_EQ(WrapHolder::instance.Get(), wraps);
    EXPECT_EQ(TempCustomize::instance.Get(), preview);
    // The duplicates' objects are looked up only after this further frame.
    Engine::Step();
    for (const char* duplicate : {"Catalogue2", "Scenes2", "Wraps2", "Workshop2"})
        EXPECT_EQ(second->Find(duplicate), nullptr) << duplicate << " should be gone";

    // Once the first scene goes, the instances read null; a new scene claims them again.
    SceneManager::UnloadScene("catalogue");
    Engine::Step();
    EXPECT_EQ(VehicleObjects::instance.Get(), nullptr);
    EXPECT_EQ(VehicleObjectsScenes::instance.Get(), nullptr);
    EXPECT_EQ(WrapHolder::instance.Get(), nullptr);
    EXPECT_EQ(TempCustomize::instance.Get(), nullptr);
    // The same scene whose components gave way before now finds the handles free. The values
    // "Other" and 9 below show that the handles lead to this scene's components.
    Load("catalogue_duplicate");
    ASSERT_NE(VehicleObjects::instance.Get(), nullptr);
    EXPECT_EQ(VehicleObjects::instance->trucks, std::vector<std::string>{"Other"});
    ASSERT_NE(TempCustomize::instance.Get(), nullptr);
    EXPECT_EQ(TempCustomize::instance->slot, 9);
}

// Every field is given a value that a wider reset would be likely to disturb. Only modified may
// change, from true to false; the total of 2500, the body mods {0, 2, 1} and wrap 3 must survive
// the call.
TEST_F(CatalogueTest, DroppingThePreviewClearsOnlyItsFlag) {
    Load("catalogue");
    TempCustomize* preview = TempCustomize::instance.Get();
    ASSERT_NE(preview, nullptr);
    preview->modified = true;
    preview->totalPrice = 2500;
    preview->look.bodyMods = {0, 2, 1};
    preview->look.wrap = 3;
    preview->RemoveCustomized();
    EXPECT_FALSE(preview->modified);
    EXPECT_EQ(preview->totalPrice, 2500);
    EXPECT_EQ(preview->look.bodyMods, (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(preview->look.wrap, 3);
}

}  // namespace
