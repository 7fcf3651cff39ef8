// The vehicle catalogue as the game ships it: every scene of the build list loads and runs, every
// catalogue name loads as a model of its kind, and every model builds.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/CustomizationNames.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "core/VehicleType.h"
#include "tests/content/ContentFixture.h"
#include "vehicle/ExhaustParticles.h"
#include "vehicle/InteriorCameraWindowsShaderFix.h"
#include "vehicle/PoliceLights.h"
#include "vehicle/Price.h"
#include "vehicle/Rigging.h"
#include "vehicle/SuspensionAdditionalAxle.h"
#include "vehicle/TrailerBuilder.h"
#include "vehicle/VehicleObjects.h"
#include "vehicle/VehicleObjectsScenes.h"
#include "vehicle/WrapHolder.h"

namespace cn = customization;

namespace content_testing {
namespace {

using engine::Engine;
using engine::LensFlare;
using engine::VehicleController;
using Names = std::vector<std::string>;

// One catalogue entry: its kind, the model's name and the scene that holds it.
struct Entry {
    // Picks the row of kKinds that ExpectKind holds the model to.
    VehicleType kind;
    // Stays empty when the scene list of a kind is longer than its model list or a prebuilt slot
    // is null; the test of the catalogue names reports such an entry.
    std::string model;
    // Serves both as the scene to load and, in the tests that load it themselves, as the name by
    // which the vehicle's root is found in it.
    std::string scene;
};

// What a model of each kind must say about itself.
struct KindFlags {
    VehicleType kind;
    // Same order as the columns of kKinds, which fills them by position, so a flag added or moved
    // here has to be added or moved in every row there.
    bool atv, crawler, sxs, car, semi, twoRearAxles;
};

// This table also decides which kinds Catalogue reads and which ones must have at least one entry.
// A new VehicleType without a row here would go untested and no test would fail. Trucks and
// prebuilts have no flag of their own, so their rows require all six to be off.
const KindFlags kKinds[] = {
    {VehicleType::Truck, false, false, false, false, false, false},
    {VehicleType::ATV, true, false, false, false, false, false},
    {VehicleType::SxS, false, false, true, false, false, false},
    {VehicleType::Crawler, false, true, false, false, false, false},
    {VehicleType::Muscle, false, false, false, true, false, false},
    {VehicleType::SemiTruck, false, false, false, false, true, true},
    {VehicleType::Prebuilt, false, false, false, false, false, false},
};

// Compares all six flags, so a model that claims a second kind fails as well as one that misses
// its own. A kind without a row in kKinds checks nothing.
void ExpectKind(const Suspension& s, VehicleType kind) {
    for (const KindFlags& k : kKinds) {
        if (k.kind != kind) continue;
        EXPECT_EQ(s.isATV, k.atv);
        EXPECT_EQ(s.isCrawler, k.crawler);
        EXPECT_EQ(s.isSxs, k.sxs);
        EXPECT_EQ(s.isCar, k.car);
        EXPECT_EQ(s.isSemiTruck, k.semi);
        EXPECT_EQ(s.hasTwoRearAxles, k.twoRearAxles);
    }
}

class VehicleContentTest : public ContentTest {
protected:
    // Every entry of the catalogue that the vehicle scenes carry, read from the first vehicle
    // scene of the build list.
    // The model's scene on the 0.02 s step, its ground replaced by flat ground kilometres long,
    // settled for two seconds: its vehicle, or null.
    static GameObject* OnFlatGround(const std::string& model) {
        Engine::Reset();
        Engine::SetClock(std::make_unique<engine::VirtualClock>(0.02));
        engine::Scene* scene = Load(model, 0);
        GameObject* root = scene ? scene->Find(model) : nullptr;
        if (!root) return nullptr;
        if (GameObject* ground = scene->Find("Stage/Ground")) engine::Destroy(ground);
        auto data = std::make_shared<engine::TerrainData>();
        data->heightmapResolution = 33;
        data->size = {4000, 20, 4000};
        data->heights.assign(33 * 33, 0.0f);
        GameObject* flat = GameObject::Create("Flat");
        flat->transform()->SetPosition({-2000, 0, -1900});
        flat->AddComponent<engine::TerrainCollider>()->terrainData = data;
        for (int i = 0; i < 100; ++i) Engine::Step();
        return root;
    }
    static std::vector<Entry> Catalogue() {
        const Names build = BuildList();
        std::vector<Entry> out;
        for (const std::string& name : build) {
            Load(name, 0);
            const VehicleObjects* models = VehicleObjects::instance.Get();
            const VehicleObjectsScenes* scenes = VehicleObjectsScenes::instance.Get();
            if (!models || !scenes) continue;
            for (const KindFlags& k : kKinds) {
                const Names* sceneNames = scenes->Names(k.kind);
                if (k.kind == VehicleType::Prebuilt) sceneNames = &scenes->prebuilt;
                for (size_t i = 0; sceneNames && i < sceneNames->size(); ++i) {
                    std::string model;
                    if (k.kind == VehicleType::Prebuilt) {
                        if (i < models->prebuilt.size() && models->prebuilt[i])
                            model = models->prebuilt[i]->name;
                    } else if (i < models->Names(k.kind)->size()) {
                        model = models->Names(k.kind)->at(i);
                    }
                    out.push_back({k.kind, model, sceneNames->at(i)});
                }
            }
            break;
        }
        EXPECT_FALSE(out.empty()) << "no scene of the build list carries the catalogue";
        Engine::Reset();
        return out;
    }

    static VehicleBuilder& Builder(GameObject* root) {
        return *root->GetComponent<VehicleBuilder>();
    }
    static Transform* Category(GameObject* root, const std::string& name) {
        Transform* c = root->transform()->Find("body/BodyMods/" + name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Stores a customisation choice (a category's part, a rim or tire number) for the vehicles
    // that carry no slot, as the scenes' own vehicles do.
    static void Choose(const std::string& key, int value) {
        SaveSystem::OwnedVehicleSetCustomization(-1, key, value);
    }
    // A truck's trailers, each shown, hitched and towed with `drawbar`, its hitch variant.
    void TrucksTrailers(const char* model, const char* drawbar);
};

TEST_F(VehicleContentTest, EverySceneOfTheBuildListLoadsAndRunsWithoutErrors) {
    const Names build = BuildList();
    ASSERT_FALSE(build.empty());
    EXPECT_EQ(build.front(), "Splash");
    for (const std::string& name : build) {
        SCOPED_TRACE(name);
        Engine::Reset();
        // Set up before the load, so errors logged while the scene loads count as well as those of
        // the frames after it.
        testing_support::LogCapture log;
        engine::Scene* scene = nullptr;
        // Content that cannot be read throws. Turned into a failure, it gives its message under
        // the scene's name; scene is then still null, so the ASSERT after the block ends the test
        // there.
        try {
            // The active scene: by then the splash has handed over to the garage.
            engine::SceneManager::LoadScene(name);
            for (int frame = 0; frame <= 60; ++frame) Engine::Step();
            scene = engine::SceneManager::GetActiveScene();
        } catch (const engine::ContentError& e) {
            ADD_FAILURE() << e.what();
        }
        ASSERT_NE(scene, nullptr);
        // A scene could load without an error and still be empty.
        EXPECT_GT(scene->rootCount(), 0);
        EXPECT_EQ(log.errors, Names{});
    }
}

TEST_F(VehicleContentTest, EveryCatalogueNameLoadsAsAModelOfItsKindWithItsOwnScene) {
    const std::vector<Entry> entries = Catalogue();
    const Names build = BuildList();
    // Collects the kinds met, so that the end of the test can tell a kind with no vehicle at all
    // from one whose vehicles are all right.
    std::set<VehicleType> kinds;
    int trucks = 0;
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.scene);
        kinds.insert(e.kind);
        trucks += e.kind == VehicleType::Truck;
        // Has to stop the test: the prefab's path is built from this name.
        ASSERT_FALSE(e.model.empty()) << "the catalogue lists a scene without a model";
        EXPECT_NE(std::find(build.begin(), build.end(), e.scene), build.end())
            << "not in the build list";

        GameObject* prefab = engine::Resources::LoadPrefab("MainVehicles/" + e.model);
        ASSERT_NE(prefab, nullptr) << e.model;
        ASSERT_NE(prefab->GetComponent<Suspension>(), nullptr);
        ExpectKind(*prefab->GetComponent<Suspension>(), e.kind);
        // The suspension sets itself up before the builder dresses the wheels it sized.
        int suspensionAt = -1, builderAt = -1, i = 0;
        // Notes the position of each component in the prefab's list; -1 stands for not found.
        for (const auto& c : prefab->components()) {
            if (dynamic_cast<Suspension*>(c.get())) suspensionAt = i;
            if (dynamic_cast<VehicleBuilder*>(c.get())) builderAt = i;
            ++i;
        }
        // Needed beside the next check: without a suspension, -1 would still be lower than the
        // builder's position and the order would seem right. A missing builder fails the next
        // check by itself.
        EXPECT_GE(suspensionAt, 0);
        EXPECT_GT(builderAt, suspensionAt);

        // The scene's first root is the model, which the driving scene copies.
        engine::Scene* scene = Load(e.scene, 0);
        ASSERT_NE(scene, nullptr);
        // Guards the index 0 used on the list of roots in the next line.
        ASSERT_GT(scene->rootCount(), 0);
        EXPECT_EQ(scene->GetRootGameObjects()[0]->name, e.model);
        // The instance is read after the scene has loaded, so this shows that the vehicle scene
        // brings its own wraps and dirt texture and does not rely on the garage.
        ASSERT_NE(WrapHolder::instance.Get(), nullptr);
        EXPECT_GE(WrapHolder::instance->wraps.size(), 3u);
        for (const auto& w : WrapHolder::instance->wraps) EXPECT_NE(w, nullptr);
        EXPECT_NE(WrapHolder::instance->dirtTexture, nullptr);
        // The particles may sit below any root, so the roots are searched in turn and the first
        // find is kept.
        ExhaustParticles* smoke = nullptr;
        for (GameObject* r : scene->GetRootGameObjects())
            if (!smoke) smoke = r->GetComponentInChildren<ExhaustParticles>(true);
        ASSERT_NE(smoke, nullptr);
        EXPECT_TRUE(smoke->exhaustDefault && smoke->exhaustDiesel);
        ASSERT_NE(VehicleObjects::instance.Get(), nullptr);
        for (const auto& t : VehicleObjects::instance->prebuilt) {
            ASSERT_TRUE(t);
            EXPECT_NE(t->GetComponent<VehicleBuilder>(), nullptr) << "a template, not a model";
            EXPECT_FALSE(t->activeInHierarchy()) << "a template takes no part in the scene";
        }
    }
    // Closes the gap the loop leaves: a kind that lost all its entries would otherwise go
    // unnoticed, since nothing about it was checked.
    for (const KindFlags& k : kKinds) EXPECT_TRUE(kinds.count(k.kind)) << static_cast<int>(k.kind);
    EXPECT_GE(trucks, 2);
}

// The stock build of every model: paint, windows, one part per category, lights off, wheels
// and tracks, spare wheel, exhaust points, prices, and the suspension's moving parts.
TEST_F(VehicleContentTest, EveryModelBuildsFromItsStockConfiguration) {
    for (const Entry& e : Catalogue()) {
        SCOPED_TRACE(e.scene);
        GameObject* root = Vehicle(e.scene);
        ASSERT_NE(root, nullptr);
        VehicleBuilder& b = Builder(root);

        ASSERT_NE(b.bodyColorMaterial, nullptr);
        EXPECT_NE(b.cubemap, nullptr) << "no reflection map for the metallic finish";
        EXPECT_NE(b.bodyColorMaterial->name.find("bodycolor"), std::string::npos);
        EXPECT_NE(b.windowsMaterial, nullptr);
        // The glass the cab's view reshades is the glass the builder tints, authored as seen
        // from outside; the interior camera's spot is over the body's box, at most a seated
        // rider's head above it.
        const auto* fix = root->GetComponent<InteriorCameraWindowsShaderFix>();
        ASSERT_NE(fix, nullptr);
        EXPECT_EQ(fix->windows, b.windowsMaterial);
        EXPECT_NE(fix->shaderInside, fix->shaderOutside);
        if (fix->windows) {
            EXPECT_EQ(fix->windows->shader, fix->shaderOutside);
        }
        Transform* spot = root->transform()->Find("body/InteriorCameraSpot");
        const auto* box =
            root->transform()->Find("body")->gameObject()->GetComponent<engine::BoxCollider>();
        ASSERT_TRUE(spot && box);
        const engine::Vector3 off = spot->localPosition() - box->center;
        EXPECT_TRUE(std::fabs(off.x) < box->size.x / 2 && off.y > -box->size.y / 2 &&
                    off.y < box->size.y / 2 + 1.5f && std::fabs(off.z) < box->size.z / 2);

        // Categories: exactly one part shown each, every part priced. A part of "Lights" is
        // itself a light and hidden while the lights are off.
        ASSERT_FALSE(b.bodyMods.empty());
        Names categories;
        for (const auto& c : b.bodyMods) {
            categories.push_back(Name(c.Get()));
            int shown = 0;
            for (Transform* p : Children(c.Get())) {
                const bool isLight =
                    std::find(b.lights.begin(), b.lights.end(), p) != b.lights.end();
                shown += Active(p) || isLight;
                EXPECT_NE(p->gameObject()->GetComponent<Price>(), nullptr)
                    << Name(c.Get()) << "/" << Name(p);
            }
            EXPECT_EQ(shown, 1) << Name(c.Get());
        }
        for (const char* required : {"Front_Bumpers", "Rear_Bumpers", "Fenders", "Running_Boards",
                                     "Lights", "Spare_Wheel", "Winch"})
            EXPECT_NE(std::find(categories.begin(), categories.end(), required), categories.end())
                << required;
        EXPECT_NE(Category(root, "Spare_Wheel")->Find("Empty"), nullptr);

        // Lights: hidden after the build, each child a lens flare; the head lights the driving
        // scene looks for are among them.
        ASSERT_FALSE(b.lights.empty());
        bool headLights = false;
        for (const auto& l : b.lights) {
            EXPECT_FALSE(l->gameObject()->activeSelf()) << Name(l.Get());
            headLights = headLights || Name(l.Get()) == "Lights1";
            ASSERT_GT(l->childCount(), 0) << Name(l.Get());
            for (Transform* f : Children(l.Get()))
                EXPECT_NE(f->gameObject()->GetComponent<LensFlare>(), nullptr) << Name(f);
        }
        EXPECT_TRUE(headLights);
        EXPECT_FALSE(b.isLightsOn);
        EXPECT_FALSE(b.smokes.empty()) << "the stock exhaust has no smoke point";
        EXPECT_NE(root->transform()->Find("DefaultExhaust"), nullptr);
        EXPECT_NE(root->transform()->Find("Arrow"), nullptr);

        // Wheels: one rim and one tire shown on each, priced; tracks with their materials.
        for (const auto* list : {&b.frontRimsL, &b.frontRimsR, &b.rearRimsL, &b.rearRimsR,
                                 &b.frontTiresL, &b.frontTiresR, &b.rearTiresL, &b.rearTiresR}) {
            ASSERT_GE(list->size(), 2u);
            int shown = 0;
            for (const auto& v : *list) {
                shown += Active(v.Get());
                EXPECT_NE(v->gameObject()->GetComponent<Price>(), nullptr) << Name(v.Get());
            }
            EXPECT_EQ(shown, 1);
        }
        for (const auto& rim : b.frontRimsL) EXPECT_NE(rim->Find("Rim"), nullptr);
        for (const auto& tire : b.rearTiresL)
            EXPECT_NE(tire->gameObject()->GetComponent<engine::SkinnedMeshRenderer>(), nullptr);
        for (const auto* t : {&b.tracksFL, &b.tracksFR, &b.tracksRL, &b.tracksRR}) {
            ASSERT_TRUE(*t);
            EXPECT_FALSE((*t)->gameObject()->activeSelf()) << "no snow tracks fitted";
        }
        ASSERT_EQ(b.tracksMaterials.size(), 4u);
        for (const auto& m : b.tracksMaterials) EXPECT_NE(m, nullptr);

        // The stock spare wheel carries the rear wheels' variants and tracks.
        ASSERT_TRUE(b.spareWheel);
        EXPECT_EQ(b.spareRims.size(), b.rearRimsL.size());
        EXPECT_EQ(b.spareTires.size(), b.rearTiresL.size());
        ASSERT_NE(b.spareWheel->Find("Tracks"), nullptr);
        EXPECT_FALSE(b.spareWheel->Find("Tracks")->gameObject()->activeSelf());

        // The suspension found a bone or a pair of wheel bones and springs with both markers
        // at each end.
        const Suspension& s = *root->GetComponent<Suspension>();
        EXPECT_TRUE(s.axleBoneFront || (s.wheelBoneFL && s.wheelBoneFR));
        EXPECT_TRUE(s.axleBoneRear || (s.wheelBoneRL && s.wheelBoneRR));
        for (const auto* piece :
             {&s.corners.FL.spring, &s.corners.FR.spring, &s.corners.RL.spring,
              &s.corners.RR.spring, &s.corners.FL.springDistance, &s.corners.FR.springDistance,
              &s.corners.RL.springDistance, &s.corners.RR.springDistance,
              &s.corners.FL.springDistanceBottom, &s.corners.FR.springDistanceBottom,
              &s.corners.RL.springDistanceBottom, &s.corners.RR.springDistanceBottom})
            EXPECT_TRUE(*piece);
    }
}

TEST_F(VehicleContentTest, EveryModelSettlesOnTheGroundOfItsSceneAndDrivesOff) {
    for (const Entry& e : Catalogue()) {
        SCOPED_TRACE(e.scene);
        GameObject* root = Vehicle(e.scene, 300);
        ASSERT_NE(root, nullptr);
        auto* vc = root->GetComponent<VehicleController>();
        ASSERT_NE(vc, nullptr);
        for (const auto& w : vc->wheels) {
            ASSERT_TRUE(w);
            EXPECT_TRUE(w->isGrounded()) << w->gameObject()->name;
            // Resting on its springs, neither hanging free nor bottomed out.
            EXPECT_GT(w->spring.length, 0.0f) << w->gameObject()->name;
            EXPECT_LT(w->spring.length, w->spring.maxLength) << w->gameObject()->name;
        }
        // Touching the ground is not enough: a vehicle that still bounces or creeps has not
        // settled.
        EXPECT_LT(vc->speed(), 0.05f);
        // The y of the up vector is the cosine of the tilt, so 0.99 allows about 8 degrees. The
        // 0.95 used while driving allows about 18.
        EXPECT_GT(root->transform()->up().y, 0.99f) << "it stands level";

        // And drives off forwards on its own power, upright.
        const float z = root->transform()->position().z;
        vc->input.vertical = 1.0f;
        for (int i = 0; i < 120; ++i) Engine::Step();
        // Forward speed is signed, so a vehicle that rolls backwards under throttle fails here,
        // and the distance along z below shows that it really moved.
        EXPECT_GT(vc->forwardSpeed(), 2.0f);
        EXPECT_GT(root->transform()->position().z, z + 2.0f);
        EXPECT_GT(root->transform()->up().y, 0.95f);
    }
}

// Half a minute of full throttle on flat ground kilometres long: every model keeps covering
// the distance its speed says, gets up to speed and never revs its engine past its limit.
TEST_F(VehicleContentTest, EveryModelKeepsMovingAtSpeedAndWithinItsRevLimit) {
    for (const Entry& e : Catalogue()) {
        SCOPED_TRACE(e.scene);
        GameObject* root = OnFlatGround(e.scene);
        ASSERT_NE(root, nullptr);
        auto* vc = root->GetComponent<VehicleController>();
        ASSERT_NE(vc, nullptr);

        vc->input.vertical = 1;
        float highest = 0;
        for (int second = 0; second < 30; ++second) {
            const float z = root->transform()->position().z, speed = vc->forwardSpeed();
            for (int i = 0; i < 50; ++i) {
                Engine::Step();
                highest = std::max(highest, vc->engine.rpm);
            }
            const float covered = root->transform()->position().z - z;
            ASSERT_GT(covered, 0.8f * std::min(speed, vc->forwardSpeed())) << "second " << second;
        }
        EXPECT_GT(vc->forwardSpeed(), 20.0f);
        EXPECT_LE(highest, 1.05f * vc->engine.maxRpm);
        EXPECT_GT(root->transform()->up().y, 0.95f);
    }
    Engine::SetClock(std::make_unique<engine::VirtualClock>());
}

// A lane change at 12 m/s on flat ground, tapped on the arrows as a player does (full steering
// one way for a second, then the other, the steering moving at 4 a second): no model rolls,
// none leans past 30 degrees, and each ends on its wheels.
TEST_F(VehicleContentTest, NoModelRollsInALaneChangeAt12MetresASecond) {
    for (const Entry& e : Catalogue()) {
        SCOPED_TRACE(e.scene);
        GameObject* root = OnFlatGround(e.scene);
        ASSERT_NE(root, nullptr);
        auto* vc = root->GetComponent<VehicleController>();
        ASSERT_NE(vc, nullptr);
        vc->speedLimiter = 12.0f;
        vc->input.vertical = 1;
        for (int i = 0; i < 3000 && vc->forwardSpeed() < 11.8f; ++i) Engine::Step();
        ASSERT_GT(vc->forwardSpeed(), 11.5f);
        float most = 0;
        for (int i = 0; i < 250; ++i) {
            const float target = i < 50 ? 1.0f : i < 100 ? -1.0f : 0.0f;
            vc->input.steering = engine::Mathf::MoveTowards(vc->input.steering, target, 0.08f);
            Engine::Step();
            const float up = std::clamp(root->transform()->up().y, -1.0f, 1.0f);
            most = std::max(most, std::acos(up) * engine::Mathf::Rad2Deg);
        }
        EXPECT_LT(most, 30.0f);
        EXPECT_GT(root->transform()->up().y, 0.95f);
    }
    Engine::SetClock(std::make_unique<engine::VirtualClock>());
}

// Every part carrying a police-light bar: chosen, it is the builder's bar, and switched on its
// two flares take turns.
TEST_F(VehicleContentTest, PoliceLightBarsAreFoundAndFlash) {
    for (const Entry& e : Catalogue()) {
        SCOPED_TRACE(e.scene);
        // The parts are listed from the prefab, which shows every choice without building a
        // vehicle for each part that has no bar.
        GameObject* prefab = engine::Resources::LoadPrefab("MainVehicles/" + e.model);
        ASSERT_NE(prefab, nullptr);
        int bars = 0;
        for (Transform* c : Children(prefab->transform()->Find("body/BodyMods")))
            for (int n = 0; n < c->childCount(); ++n) {
                if (!c->GetChild(n)->gameObject()->GetComponent<PoliceLights>()) continue;
                ++bars;
                SCOPED_TRACE(Name(c) + "/" + Name(c->GetChild(n)));
                Engine::Reset();
                // The child's index is also the number the choice is stored under, so n fits
                // exactly the part whose bar was found.
                Choose(Name(c), n);
                GameObject* root = Vehicle(e.scene, 1);
                ASSERT_NE(root, nullptr);
                VehicleBuilder& b = Builder(root);
                ASSERT_TRUE(b.policeLightsInstalled);
                ASSERT_TRUE(b.PoliceLights);
                // Compares with the part in the built vehicle, not the one in the prefab, which is
                // a different object.
                EXPECT_EQ(b.PoliceLights->transform(), Category(root, Name(c))->GetChild(n));
                ASSERT_GE(b.PoliceLights->lights.size(), 2u);
                b.TogglePoliceLights();
                // The duration is counted in steps here. With 10, the first light is on after step
                // 10 and the second after step 20, so the two checks fall into neighbouring turns.
                for (int i = 0; i < b.PoliceLights->duration; ++i) Engine::Step();
                EXPECT_TRUE(b.PoliceLights->lights[0]->enabled());
                EXPECT_FALSE(b.PoliceLights->lights[1]->enabled());
                for (int i = 0; i < b.PoliceLights->duration; ++i) Engine::Step();
                EXPECT_FALSE(b.PoliceLights->lights[0]->enabled());
                EXPECT_TRUE(b.PoliceLights->lights[1]->enabled());
                // Puts the category back to its first part, so that this bar is not still fitted
                // when a bar from another category has its turn.
                SaveSystem::OwnedVehicleSetCustomization(-1, Name(c), 0);
            }
        // Counted for each model: with no bar found, the loop above would have checked nothing.
        EXPECT_GT(bars, 0) << "no police-light bar among the parts";
    }
}

TEST_F(VehicleContentTest, LightsShowEveryLightObjectOfTheChosenParts) {
    // Head lights in the bumper and on the roof as well as the lights themselves.
    Choose("Front_Bumpers", 2);
    // Each stored number picks a child of its category; the paths expected below show which parts
    // these two are. Nothing is stored for Lights, so its own first choice stays.
    Choose("Roof_Lights", 1);
    GameObject* root = Vehicle("Pickup");
    ASSERT_NE(root, nullptr);
    VehicleBuilder& b = Builder(root);
    Names lights;
    for (const auto& l : b.lights) lights.push_back(l->gameObject()->Path());
    // Whole paths in a fixed order: a light missing, listed twice, or taken from a part that was
    // not chosen changes the list.
    EXPECT_EQ(lights, (Names{"Pickup/body/BodyMods/Front_Bumpers/Front_Bumper_02/Lights",
                             "Pickup/body/BodyMods/Lights/Lights1",
                             "Pickup/body/BodyMods/Roof_Lights/Roof_Headlights/Lights"}));
    // Checked through the whole hierarchy below, because a light that is on but sits under a
    // hidden part would not be seen.
    b.LightsOn();
    for (const auto& l : b.lights)
        EXPECT_TRUE(l->gameObject()->activeInHierarchy()) << l->gameObject()->Path();
}

// The truck that offers every axle type carries the objects of each.
TEST_F(VehicleContentTest, TheFullTruckBuildsEveryAxleTypeItOffers) {
    GameObject* prefab = engine::Resources::LoadPrefab("MainVehicles/Pickup");
    ASSERT_NE(prefab, nullptr);
    const Suspension& offered = *prefab->GetComponent<Suspension>();
    using T = Suspension::SuspensionType;
    // The order matters as much as the content: a saved choice is an index into this list, so
    // moving an entry would change the axle of vehicles already saved.
    EXPECT_EQ(offered.frontSuspensions,
              (std::vector<T>{T::Solid, T::SolidPro, T::Independent, T::Trophy, T::Ibeam}));
    EXPECT_EQ(offered.rearSuspensions, (std::vector<T>{T::Solid, T::SolidPro, T::Trophy}));

    // Front and rear index side by side, the rear wrapping round.
    for (int front = 0; front < 5; ++front) {
        // Five runs cover everything: the pairs are 0 and 0, 1 and 1, 2 and 2, 3 and 0, 4 and 1,
        // so each front type is built once and each rear type at least once.
        const int rear = front % 3;
        SCOPED_TRACE("front " + std::to_string(front) + ", rear " + std::to_string(rear));
        Engine::Reset();
        // A slot of its own: the suspension reads stored axle types only for an owned slot.
        const int slot = 0;
        SaveSystem::OwnedVehicleSetCustomization(slot, cn::FrontAxle, front);
        SaveSystem::OwnedVehicleSetCustomization(slot, cn::RearAxle, rear);
        GameObject* model = engine::Resources::LoadPrefab("MainVehicles/Pickup");
        GameObject* root = engine::Instantiate(model);
        // The suffix ties the copy to the slot filled above. It is added before the first step,
        // ahead of the checks on the axles.
        root->name += "_savedindex-" + std::to_string(slot);
        Engine::Step();
        const Suspension& s = *root->GetComponent<Suspension>();
        EXPECT_EQ(s.suspensionFront, offered.frontSuspensions[front]);
        EXPECT_EQ(s.suspensionRear, offered.rearSuspensions[rear]);
        // Indexes 0 and 1 are the two solid types. For front 3, Trophy, no axle bone may be found
        // and both wheel bones must be.
        const bool frontSolid = front <= 1;
        EXPECT_EQ(static_cast<bool>(s.axleBoneFront), frontSolid);
        EXPECT_EQ(s.wheelBoneFL && s.wheelBoneFR, !frontSolid);
        // Expected without a condition, because each of the three rear types offered, Trophy
        // included, keeps its axle bone.
        EXPECT_TRUE(s.axleBoneRear);
        for (const auto* piece :
             {&s.corners.FL.spring, &s.corners.FR.spring, &s.corners.RL.spring,
              &s.corners.RR.spring, &s.corners.FL.springDistance, &s.corners.RL.springDistance,
              &s.corners.FL.springDistanceBottom, &s.corners.RR.springDistanceBottom})
            EXPECT_TRUE(*piece);
        // Trophy needs the hydro and both its markers together, so one missing piece fails it. For
        // the other types the three must not all be there.
        const bool trophyFront = s.suspensionFront == T::Trophy;
        EXPECT_EQ(
            s.corners.FL.hydro && s.corners.FL.hydroDistance && s.corners.FL.hydroDistanceBottom,
            trophyFront);
        const bool trophyRear = s.suspensionRear == T::Trophy;
        EXPECT_EQ(
            s.corners.RR.hydro && s.corners.RR.hydroDistance && s.corners.RR.hydroDistanceBottom,
            trophyRear);
        // The plain solid rear axle is the one without spring arms: front 4 goes with rear 1,
        // SolidPro, and expects them, while front 3 goes with rear 0 and does not.
        const bool armsRear = s.suspensionRear != T::Solid;
        EXPECT_EQ(static_cast<bool>(s.corners.RL.springArm), armsRear);
    }
}

// Trailers: entry 0 is no trailer and shown by default; each real trailer, stored as the
// vehicle's, is shown alone, hitched to its point, with its cargo and hitch variant. Both trucks
// tow, each with the drawbar that fits it.
TEST_F(VehicleContentTest, TheTrucksWithTrailersShowAndHitchEachOne) {
    for (const auto& [model, drawbar] :
         {std::pair("Pickup", "Drawbar_Pickup"), std::pair("Suv", "Drawbar_SUV")}) {
        SCOPED_TRACE(model);
        TrucksTrailers(model, drawbar);
    }
}

void VehicleContentTest::TrucksTrailers(const char* model, const char* drawbar) {
    {
        Engine::Reset();
        SaveSystem::SetTrailer(-1, 0);
        GameObject* root = Vehicle(model);
        ASSERT_NE(root, nullptr);
        VehicleBuilder& b = Builder(root);
        ASSERT_GE(b.trailers.size(), 4u);
        ASSERT_EQ(b.attachmentPoints.size(), b.trailers.size());
        EXPECT_NE(Name(b.trailers[0].Get()).find("mpty"), std::string::npos);
        EXPECT_TRUE(Active(b.trailers[0].Get()));
        for (size_t i = 1; i < b.trailers.size(); ++i) EXPECT_FALSE(Active(b.trailers[i].Get()));
    }
    const struct {
        int trailer, cargo;
        const char* name;  // once enabled
        const char* meshes;
    } cases[] = {{1, 2, "Trailer1", "Trailer 1"},
                 {2, 1, "Trailer2", "Trailer 2"},
                 {3, 0, "Trailer3", "Trailer 3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        SaveSystem::SetTrailer(-1, c.trailer);
        SaveSystem::SetCargo(-1, c.trailer, c.cargo);
        GameObject* root = Vehicle(model, 30);
        ASSERT_NE(root, nullptr);
        VehicleBuilder& b = Builder(root);
        for (size_t i = 0; i < b.trailers.size(); ++i)
            EXPECT_EQ(Active(b.trailers[i].Get()), static_cast<int>(i) == c.trailer) << i;
        Transform* t = b.trailers[c.trailer].Get();
        EXPECT_EQ(Name(t), c.name);
        EXPECT_GT(t->gameObject()->GetComponent<Price>()->price, 0);

        auto* vc = root->GetComponent<VehicleController>();
        EXPECT_TRUE(vc->trailerHandler.attached);
        EXPECT_EQ(vc->trailerHandler.trailer.Get(),
                  t->gameObject()->GetComponent<VehicleController>());
        EXPECT_TRUE(t->gameObject()->GetComponent<VehicleController>()->isTrailer);

        auto* tb = t->gameObject()->GetComponent<TrailerBuilder>();
        ASSERT_NE(tb, nullptr);
        ASSERT_GT(tb->cargo.size(), static_cast<size_t>(c.cargo));
        EXPECT_NE(Name(tb->cargo[0].Get()).find("mpty"), std::string::npos);
        for (size_t i = 0; i < tb->cargo.size(); ++i)
            EXPECT_EQ(Active(tb->cargo[i].Get()), static_cast<int>(i) == c.cargo) << i;
        EXPECT_EQ(tb->cargoPrice.size(), tb->cargo.size());
        EXPECT_FALSE(tb->GetBodyMaterial().empty()) << "nothing of the trailer takes dirt";
        ASSERT_NE(t->Find(c.meshes), nullptr);
        if (std::string(c.meshes) == "Trailer 1") {
            Names shown;
            for (Transform* v : Children(t->Find(c.meshes)))
                if (Active(v)) shown.push_back(Name(v));
            EXPECT_EQ(shown, (Names{"Bed", drawbar}));
        }
        // Hitched, it stands on its wheels behind the vehicle.
        for (int i = 0; i < 120; ++i) Engine::Step();
        EXPECT_TRUE(vc->trailerHandler.attached);
        EXPECT_GT(t->up().y, 0.99f);
        EXPECT_LT(t->position().z, root->transform()->position().z - 3.0f);
        // And follows when the vehicle pulls away.
        const float start = t->position().z;
        vc->input.vertical = 1.0f;
        for (int i = 0; i < 90; ++i) Engine::Step();
        vc->input.vertical = 0.0f;
        EXPECT_GT(t->position().z, start + 2.0f);
        EXPECT_GT(t->up().y, 0.95f);
        for (const auto& w : t->gameObject()->GetComponent<VehicleController>()->wheels) {
            ASSERT_TRUE(w && w->visual);
            EXPECT_TRUE(w->isGrounded()) << w->gameObject()->name;
            Transform* tire = w->visual->Find("Tire-0");
            ASSERT_NE(tire, nullptr);
            EXPECT_NE(tire->gameObject()->GetComponent<engine::SkinnedMeshRenderer>(), nullptr);
        }
    }
}

// Each part of every category, each rim and tire, and dirt, snow tracks, lights and police lights
// together: every choice the workshop offers builds without an error on every model.
TEST_F(VehicleContentTest, EveryModelBuildsEveryChoiceItOffers) {
    for (const Entry& e : Catalogue()) {
        GameObject* prefab = engine::Resources::LoadPrefab("MainVehicles/" + e.model);
        ASSERT_NE(prefab, nullptr);
        // The largest number of parts in any category sets the number of runs. With categories of
        // 2 and 5 parts there are five runs, and the smaller category stays on its last part from
        // the second run on.
        int most = 0;
        for (Transform* c : Children(prefab->transform()->Find("body/BodyMods")))
            most = std::max(most, c->childCount());
        // Choice k: part k of every category that has one, rim and tire k (or the last) front and
        // rear, the other way round on the spare.
        for (int k = 0; k < most; ++k) {
            SCOPED_TRACE(e.model + " choice " + std::to_string(k));
            Engine::Reset();
            testing_support::LogCapture log;
            for (Transform* c : Children(prefab->transform()->Find("body/BodyMods")))
                Choose(Name(c), std::min(k, c->childCount() - 1));
            // Rims and tires are tried as 0, 1 and 2 and then stay at 2, so every wheel needs at
            // least three variants; the size check below insists on it.
            const int variant = std::min(k, 2);
            for (const char* key : {cn::FrontRims, cn::RearRims, cn::FrontTires, cn::RearTires})
                Choose(key, variant);
            GameObject* root = Vehicle(e.scene, 2);
            ASSERT_NE(root, nullptr);
            VehicleBuilder& b = Builder(root);
            for (const auto& c : b.bodyMods) {
                // Has to be the same formula the choice was stored with above, or the wrong part
                // would be expected.
                const int chosen = std::min(k, c->childCount() - 1);
                Transform* p = c->GetChild(chosen);
                const bool isLight =
                    std::find(b.lights.begin(), b.lights.end(), p) != b.lights.end();
                EXPECT_TRUE(Active(p) || isLight) << Name(c.Get()) << "/" << Name(p);
            }
            for (const auto* list :
                 {&b.frontRimsL, &b.frontRimsR, &b.rearRimsL, &b.rearRimsR, &b.frontTiresL,
                  &b.frontTiresR, &b.rearTiresL, &b.rearTiresR}) {
                ASSERT_GT(list->size(), static_cast<size_t>(variant));
                EXPECT_TRUE(Active((*list)[variant].Get())) << Name((*list)[variant].Get());
            }
            // The spare may be hidden, since one of its category's choices is to have none; its
            // rim and tire are then not looked at.
            if (b.spareWheel && Active(b.spareWheel.Get())) {
                EXPECT_TRUE(Active(b.spareRims.at(variant).Get()));
                EXPECT_TRUE(Active(b.spareTires.at(variant).Get()));
            }
            // All three run on the same vehicle, followed by half a hundred or fewer frames, so
            // that an error that needs them in combination is logged before the check below.
            b.LightsOn();
            b.TogglePoliceLights();
            b.MakeCarDirty();
            for (int i = 0; i < 30; ++i) Engine::Step();
            EXPECT_EQ(log.errors, Names{});
        }
        // Fitted snow tracks replace every wheel, and the dirt takes the tracks too.
        SCOPED_TRACE(e.model + " on tracks");
        Engine::Reset();
        testing_support::LogCapture log;
        // Both flags are stored before the load, so the vehicle is built with tracks and dirt from
        // the start instead of being changed afterwards.
        SaveSystem::OwnedVehicleSnowTracksInstalledSet(-1, 1);
        SaveSystem::SetVehicleDirty(-1, 1);
        GameObject* root = Vehicle(e.scene, 30);
        ASSERT_NE(root, nullptr);
        VehicleBuilder& b = Builder(root);
        ASSERT_TRUE(b.tracksEnabled);
        for (const auto* t : {&b.tracksFL, &b.tracksFR, &b.tracksRL, &b.tracksRR})
            EXPECT_TRUE(Active(t->Get()));
        // The dirt is laid on as a second decal texture, so a track material without one has
        // stayed clean.
        for (const auto& m : b.tracksMaterials)
            EXPECT_NE(m->GetTexture("_DecalTex2"), nullptr) << m->name;
        // The four wheels that carry a track object; a second rear axle's wheels are copies.
        const auto& wheels = root->GetComponent<VehicleController>()->wheels;
        for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(wheels.at(i)->trackMode) << i;
        EXPECT_EQ(log.errors, Names{});
        // The choices above are overwritten in every run, but nothing else here writes these two
        // flags, so they are cleared before the next model.
        SaveSystem::OwnedVehicleSnowTracksInstalledSet(-1, 0);
        SaveSystem::SetVehicleDirty(-1, 0);
    }
}

// The customisation page shows each part with the thumbnail its name, its category's label and
// the vehicle's name give, and each rim and tire with the one its name gives.
TEST_F(VehicleContentTest, EveryPartRimAndTireHasItsThumbnail) {
    // Tells whether a thumbnail can be loaded; the paths given to it start below the Thumbs
    // folder.
    const auto sprite = [](const std::string& path) {
        return engine::Resources::Load<engine::Sprite>("Thumbs/" + path) != nullptr;
    };
    for (const Entry& e : Catalogue()) {
        SCOPED_TRACE(e.model);
        GameObject* prefab = engine::Resources::LoadPrefab("MainVehicles/" + e.model);
        ASSERT_NE(prefab, nullptr);
        // The garage names its copy of the model as a copy.
        const std::string vehicle = e.model + "(Clone)_savedindex-0";
        for (Transform* c : Children(prefab->transform()->Find("body/BodyMods"))) {
            std::string label = Name(c);
            // Turns a category's name into the label on the page: Front_Bumpers becomes FRONT
            // BUMPERS. The character is taken as unsigned because toupper is undefined for
            // negative values.
            std::transform(label.begin(), label.end(), label.begin(), [](unsigned char ch) {
                return ch == '_' ? ' ' : static_cast<char>(std::toupper(ch));
            });
            for (Transform* p : Children(c)) {
                const std::string thumb = Helper::PartSpriteName(Name(p), label, vehicle);
                EXPECT_TRUE(sprite(thumb)) << Name(c) << "/" << Name(p) << ": " << thumb;
            }
        }
        // One front and one rear wheel are looked at, on opposite sides.
        for (const char* wheel : {"WheelFL", "WheelRR"}) {
            Transform* w = Helper::GetChild(prefab->transform(), wheel);
            ASSERT_NE(w, nullptr);
            for (const auto& rim : Helper::GetChildren(w, "Tuba-", true, false))
                EXPECT_TRUE(sprite("Wheels/" + Name(rim.Get()))) << Name(rim.Get());
            // A tire's own name is the file name, so Tire-0 needs Thumbs/Tires/Tire-0. Rims work
            // the same way under Wheels.
            for (const auto& tire : Helper::GetChildren(w, "Tire-", true, false))
                EXPECT_TRUE(sprite("Tires/" + Name(tire.Get()))) << Name(tire.Get());
        }
    }
}

TEST_F(VehicleContentTest, TheSemiTruckBuildsItsSecondRearAxle) {
    Entry semi{};
    for (const Entry& e : Catalogue())
        if (e.kind == VehicleType::SemiTruck) semi = e;
    ASSERT_FALSE(semi.scene.empty());
    GameObject* root = Vehicle(semi.scene);
    ASSERT_NE(root, nullptr);
    auto* extra = root->GetComponent<SuspensionAdditionalAxle>();
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->isRearAxle);
    auto* vc = root->GetComponent<VehicleController>();
    ASSERT_EQ(vc->wheels.size(), 6u);
    ASSERT_EQ(vc->axles.size(), 3u);
    ASSERT_TRUE(extra->axleRear);
    ASSERT_TRUE(extra->wheelL && extra->wheelR);
    EXPECT_EQ(vc->wheels[4]->visual.Get(), extra->wheelL->transform());
    EXPECT_EQ(vc->wheels[5]->visual.Get(), extra->wheelR->transform());
    EXPECT_TRUE(extra->springRL && extra->springTopRL && extra->springBottomRL);
    // Behind the first rear axle, by the distance between the two.
    const Suspension& s = *root->GetComponent<Suspension>();
    EXPECT_LT(extra->axleRear->position().z,
              s.Axles(Suspension::SuspensionType::Solid).rear->position().z - 0.5f);
}

// The rig runs its side rig once a frame where the run inside the axle loop would be overwritten
// unseen: over a drive, every transform and camber of every model is the same to the bit as with
// both runs. A spring carrying its own top marker makes the inner run count, so both stay. The
// Pickup is driven on its hydraulic (Trophy) axles too.
TEST_F(VehicleContentTest, TheRigSkipsOnlyTheSideRigRunThatNothingSees) {
    // Every transform below the root each frame of a drive: position, rotation, scale, camber.
    const auto drive = [](const std::string& scene, bool skip, bool markerOnSpring, bool trophy) {
        Rigging::skipUnseenPass = skip;
        std::vector<float> out;
        Engine::Reset();
        GameObject* root = Vehicle(scene, 3);
        if (!root) return out;
        auto* vc = root->GetComponent<VehicleController>();
        auto* rig = vc ? dynamic_cast<Rigging*>(vc->rig.Get()) : nullptr;
        EXPECT_NE(rig, nullptr) << scene;
        if (!rig) return out;
        if (trophy) {
            auto* suspension = root->GetComponent<Suspension>();
            EXPECT_NE(suspension, nullptr);
            if (!suspension) return out;
            ::MultiplayerDataSuspension trophyAxles = suspension->MultiplayerDataSuspension;
            trophyAxles.suspensionFront = 3;  // Trophy, front and rear
            trophyAxles.suspensionRear = 2;
            suspension->RefreshMultiplayer(trophyAxles);
            Engine::Step();
            EXPECT_TRUE(rig->corners.FL.hydro && rig->corners.RR.hydro) << scene;
        }
        if (markerOnSpring) {
            SpringCorner& fl = rig->corners.FL;
            EXPECT_TRUE(fl.spring && fl.springDistance) << scene;
            if (fl.spring && fl.springDistance) fl.springDistance->SetParent(fl.spring.Get());
        }
        vc->input.vertical = 1.0f;
        vc->input.steering = 0.5f;
        const auto record = [&out](const auto& self, Transform* t) -> void {
            const engine::Vector3 p = t->position(), s = t->localScale();
            const engine::Quaternion q = t->rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z});
            for (Transform* c : Children(t)) self(self, c);
        };
        for (int frame = 0; frame < 90; ++frame) {
            Engine::Step();
            record(record, root->transform());
            for (const auto& w : vc->wheels)
                if (w) out.push_back(w->camber);
        }
        return out;
    };
    struct Case {
        bool markerOnSpring, trophy;
        const char* what;
    };
    const Case cases[] = {{false, false, ""},
                          {true, false, ", top marker on its spring"},
                          {false, true, ", on Trophy axles"}};
    for (const Entry& e : Catalogue()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(e.scene + c.what);
            if (c.markerOnSpring && e.kind != VehicleType::Truck) continue;
            if (c.trophy && e.scene != "Pickup") continue;
            const std::vector<float> both = drive(e.scene, false, c.markerOnSpring, c.trophy);
            const std::vector<float> skipped = drive(e.scene, true, c.markerOnSpring, c.trophy);
            ASSERT_FALSE(both.empty());
            ASSERT_EQ(both.size(), skipped.size());
            size_t differ = 0;
            for (size_t i = 0; i < both.size(); ++i)
                if (std::memcmp(&both[i], &skipped[i], sizeof(float)) != 0) ++differ;
            EXPECT_EQ(differ, 0u) << "of " << both.size() << " values";
        }
    }
    Rigging::skipUnseenPass = true;
}

// The wheel rays cast together find exactly what each finds cast alone: every model driven over
// a bumpy height field among boxes (tilted, moving, a trigger), a ball and a loose body, its wheel
// rays and random rays about each wheel compared every frame, bit for bit.
TEST_F(VehicleContentTest, RaysCastTogetherHitExactlyWhatEachHitsAlone) {
    using engine::Physics;
    using engine::RaycastHit;
    using engine::RaycastQuery;
    using engine::Vector3;
    // Equal bits, with no tolerance: even a different order of rounding in the shared cast has to
    // show.
    const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    const auto sameV = [&](Vector3 a, Vector3 b) {
        return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
    };
    // A fixed seed gives the same boxes and rays in every run, so a difference found once can be
    // found again. The sequence runs on from one model to the next.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (const Entry& e : Catalogue()) {
        SCOPED_TRACE(e.scene);
        Engine::Reset();
        engine::Scene* scene = Load(e.scene, 0);
        ASSERT_NE(scene, nullptr);
        GameObject* root = scene->Find(e.scene);
        ASSERT_NE(root, nullptr);
        const Vector3 at = root->transform()->position();
        const Vector3 ahead = root->transform()->forward();
        // Taken out before the first step, so that the wheels meet the bumpy terrain and not the
        // flat stage.
        if (GameObject* ground = scene->Find("Ground")) engine::Destroy(ground);
        auto data = std::make_shared<engine::TerrainData>();
        // 65 samples a side make 64 cells, each 2.5 across for a terrain of 160.
        const int n = 65;
        data->heightmapResolution = n;
        data->size = {160, 3, 160};
        // Filled row by row with x running fastest. The waves keep the heights between 0.4 and
        // 0.6.
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                data->heights.push_back(0.5f + 0.1f * std::sin(0.7f * x) * std::cos(0.5f * z));
        GameObject* terrain = GameObject::Create("Terrain");
        // Centred on the vehicle in x, with 40 of terrain behind it and 120 ahead.
        terrain->transform()->SetPosition(at + Vector3{-80, -1.6f, -40});
        terrain->AddComponent<engine::TerrainCollider>()->terrainData = data;
        for (int i = 0; i < 12; ++i) {
            GameObject* box = GameObject::Create("Box" + std::to_string(i));
            // The row of boxes reaches from 2 to 18.5 ahead, across the path the vehicle takes.
            box->transform()->SetPosition(at + ahead * (2.0f + 1.5f * i) + Vector3{0, -0.2f, 0});
            // Tilts of up to 8 degrees and turns of up to 20 give slanted faces and normals off
            // the axes. Inside braces the random numbers are drawn from left to right, so the
            // result is the same everywhere.
            box->transform()->SetEulerAngles({unit(rng) * 8, unit(rng) * 20, unit(rng) * 8});
            auto* c = box->AddComponent<engine::BoxCollider>();
            c->size = {3.0f, 0.5f, 0.8f};
            // Box 5 is the trigger. Boxes 1, 5 and 9 get a body in the next line, so the trigger
            // is also one that moves.
            c->isTrigger = i == 5;
            if (i % 4 == 1) box->AddComponent<engine::Rigidbody>()->mass = 30.0f;
        }
        GameObject* ball = GameObject::Create("Ball");
        ball->transform()->SetPosition(at + Vector3{1.0f, -0.4f, 12.0f});
        ball->AddComponent<engine::SphereCollider>()->radius = 0.6f;
        auto* vc = root->GetComponent<VehicleController>();
        ASSERT_NE(vc, nullptr);
        const engine::Rigidbody* rb = root->GetComponent<engine::Rigidbody>();
        vc->input.vertical = 1.0f;
        vc->input.steering = 0.1f;
        size_t rays = 0, hits = 0, differ = 0;
        std::set<std::string> grounds;
        for (int frame = 0; frame < 200; ++frame) {
            Engine::Step();
            const Vector3 up = root->transform()->up(), forward = root->transform()->forward();
            for (const auto& w : vc->wheels) {
                if (!w) continue;
                const Vector3 top = w->transform()->position();
                // The lower limit keeps the rays apart and above zero length even for a wheel
                // without a proper radius.
                const float r = std::max(0.05f, w->tire.radius), travel = w->spring.maxLength;
                // Ten rays are filled in below, so MaxBatchedRays must not be less than that.
                RaycastQuery q[Physics::MaxBatchedRays];
                int count = 0;
                // Three rays along the wheel's suspension: through the middle and 0.6 of the
                // radius to the front and back. With a radius of 0.4 and a travel of 0.3 they
                // start 0.24 apart and are 0.7 long.
                for (const float o : {0.0f, 0.6f * r, -0.6f * r})
                    q[count++] = {top + forward * o, -up, travel + r};
                // Straight down in the world, whatever the vehicle's tilt.
                q[count++] = {top, {0, -1, 0}, 3.0f};
                // Six random rays fill up the ten. They start within 0.8 of the wheel on each
                // axis, lean downwards on average, and are up to 8 long; their directions are not
                // of unit length.
                while (count < 10)
                    q[count++] = {top + Vector3{unit(rng), unit(rng), unit(rng)} * 0.8f,
                                  {unit(rng), unit(rng) - 0.5f, unit(rng)},
                                  4.0f * (unit(rng) + 1)};
                // The first pass ignores triggers and the vehicle's own body; the second lets the
                // rays hit both, so the two filters are compared in either state.
                for (const bool own : {false, true}) {
                    const auto triggers = own ? engine::QueryTriggerInteraction::Collide
                                              : engine::QueryTriggerInteraction::Ignore;
                    const engine::Rigidbody* ignore = own ? nullptr : rb;
                    RaycastHit many[Physics::MaxBatchedRays];
                    bool found[Physics::MaxBatchedRays];
                    // An entry of many is read below only where found says that the ray hit.
                    Physics::RaycastMany(q, count, many, found, Physics::AllLayers, triggers,
                                         ignore);
                    for (int i = 0; i < count; ++i) {
                        RaycastHit one;
                        const bool hit =
                            Physics::Raycast(q[i].origin, q[i].direction, one, q[i].maxDistance,
                                             Physics::AllLayers, triggers, ignore);
                        ++rays;
                        // One finding a hit where the other finds none is a difference by itself,
                        // and there is no second hit to compare.
                        if (hit != found[i]) {
                            ++differ;
                            continue;
                        }
                        if (!hit) continue;
                        ++hits;
                        if (!same(one.distance, many[i].distance) ||
                            !sameV(one.point, many[i].point) ||
                            !sameV(one.normal, many[i].normal) ||
                            one.collider.Get() != many[i].collider.Get())
                            ++differ;
                        // Notes what the three suspension rays meet in the first pass, by the
                        // first three letters of the name: Ter for the terrain, Box for any of the
                        // boxes, Bal for the ball.
                        if (i < 3 && !own && one.collider)
                            grounds.insert(one.collider->gameObject()->name.substr(0, 3));
                    }
                }
            }
        }
        EXPECT_EQ(differ, 0u) << "of " << rays << " rays, " << hits << " hitting";
        // If most rays went into the air, agreement would mean little, so more than a third of
        // them must hit.
        EXPECT_GT(hits, rays / 3);
        std::string met;
        for (const auto& g : grounds) met += g + " ";
        // The drive must have crossed both the terrain and the boxes; otherwise one kind of
        // collider would not have been tried under the wheels. The message lists what was met.
        EXPECT_TRUE(grounds.count("Ter") && grounds.count("Box")) << met;
    }
}

// The shown tire of a wheel visual: its renderer and the radius it is drawn at, the farthest
// of its drawn vertices from the axle (the visual's x axis).
float DrawnTireRadius(Transform* wheel) {
    float radius = 0.0f;
    for (const auto& ref : Helper::GetChildren(wheel, "Tire-", true, false)) {
        Transform* t = ref.Get();
        if (!t) continue;
        auto* skin = t->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
        if (!t->gameObject()->activeInHierarchy() || !skin || !skin->sharedMesh()) continue;
        const engine::Vector3 centre = t->position();
        const engine::Vector3 axle = t->TransformDirection(engine::Vector3::right()).normalized();
        for (const engine::Vector3& v : skin->sharedMesh()->vertices) {
            const engine::Vector3 d = t->TransformPoint(v) - centre;
            radius = std::max(radius, (d - axle * engine::Vector3::Dot(d, axle)).magnitude());
        }
    }
    return radius;
}

// Every triangle the vehicle draws, in world space.
std::vector<std::array<engine::Vector3, 3>> DrawnTriangles(GameObject* root) {
    std::vector<std::array<engine::Vector3, 3>> out;
    const auto visit = [&](auto& self, Transform* t) -> void {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) return;
        std::shared_ptr<engine::Mesh> mesh;
        if (auto* skin = go->GetComponent<engine::SkinnedMeshRenderer>(); skin && skin->enabled())
            mesh = skin->sharedMesh();
        auto* filter = go->GetComponent<engine::MeshFilter>();
        if (auto* r = go->GetComponent<engine::MeshRenderer>(); r && r->enabled() && filter)
            mesh = filter->sharedMesh;
        if (mesh)
            for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3)
                out.push_back({t->TransformPoint(mesh->vertices[mesh->triangles[i]]),
                               t->TransformPoint(mesh->vertices[mesh->triangles[i + 1]]),
                               t->TransformPoint(mesh->vertices[mesh->triangles[i + 2]])});
        for (auto& child : t->children()) self(self, child->transform());
    };
    visit(visit, root->transform());
    return out;
}

// Where a ray first meets a triangle (Moller and Trumbore); a negative distance for none.
float RayHit(engine::Vector3 from, engine::Vector3 dir, const std::array<engine::Vector3, 3>& tri) {
    using engine::Vector3;
    const Vector3 e1 = tri[1] - tri[0], e2 = tri[2] - tri[0];
    const Vector3 p = Vector3::Cross(dir, e2);
    const float det = Vector3::Dot(e1, p);
    if (std::fabs(det) < 1e-9f) return -1.0f;
    const Vector3 s = from - tri[0];
    const float u = Vector3::Dot(s, p) / det;
    const Vector3 q = Vector3::Cross(s, e1);
    const float v = Vector3::Dot(dir, q) / det;
    if (u < 0 || v < 0 || u + v > 1) return -1.0f;
    return Vector3::Dot(e2, q) / det;
}

// What the player sees of every model: its spare wheel the size of its road wheels, and from the
// interior camera's seat a view out ahead and to the driver's side, not the inside of the body.
TEST_F(VehicleContentTest, EverySpareWheelIsItsRoadWheelsSizeAndTheDriverLooksOutOfTheCab) {
    for (const Entry& e : Catalogue()) {
        SCOPED_TRACE(e.scene);
        GameObject* root = Vehicle(e.scene);
        ASSERT_NE(root, nullptr);
        Transform* spare = Builder(root).spareWheel.Get();
        ASSERT_NE(spare, nullptr);
        const float road = DrawnTireRadius(root->transform()->Find("Wheels/WheelFL"));
        ASSERT_GT(road, 0.1f);
        EXPECT_NEAR(DrawnTireRadius(spare), road, road * 0.1f);

        Transform* eye = root->transform()->Find("body/InteriorCameraSpot");
        ASSERT_NE(eye, nullptr);
        const auto triangles = DrawnTriangles(root);
        for (const engine::Vector3& local : {engine::Vector3::forward(), engine::Vector3::left()}) {
            const engine::Vector3 dir = eye->TransformDirection(local);
            float nearest = 1e9f;
            for (const auto& tri : triangles)
                if (const float d = RayHit(eye->position(), dir, tri); d > 0.3f)
                    nearest = std::min(nearest, d);  // past the camera's near plane
            EXPECT_GT(nearest, 3.0f) << "the view along (" << local.x << ", " << local.z
                                     << ") is blocked " << nearest << " m from the eye";
        }
    }
}

// Another player's copy is set up from its owner's published suspension: its springs, arms and
// hydraulics come out as thick as the owner's, whatever the model and its axles.
TEST_F(VehicleContentTest, ARemoteCopysSuspensionPiecesAreAsThickAsItsOwners) {
    struct Case {
        std::string model;
        int frontAxle, rearAxle;  // positions in the model's lists of axle types
    };
    std::vector<Case> cases;
    for (const Entry& e : Catalogue())
        if (e.kind != VehicleType::Prebuilt) cases.push_back({e.model, 0, 0});
    cases.push_back({"Pickup", 3, 1});  // hydraulics in front, arms behind
    cases.push_back({"Pickup", 1, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model + " axles " + std::to_string(c.frontAxle) + "/" +
                     std::to_string(c.rearAxle));
        Engine::Reset();
        SaveSystem::OwnedVehicleSetCustomization(0, cn::FrontAxle, c.frontAxle);
        SaveSystem::OwnedVehicleSetCustomization(0, cn::RearAxle, c.rearAxle);
        GameObject* model = engine::Resources::LoadPrefab("MainVehicles/" + c.model);
        ASSERT_NE(model, nullptr);
        GameObject* own = engine::Instantiate(model);
        own->name += "_savedindex-0";
        GameObject* copy = engine::Instantiate(model, {10, 0, 0}, {});
        copy->name = "other_player";
        Engine::Step();
        const Suspension& owner = *own->GetComponent<Suspension>();
        Suspension& remote = *copy->GetComponent<Suspension>();
        remote.RefreshMultiplayer(owner.MultiplayerDataSuspension);
        Engine::Step();
        int pieces = 0;
        for (const auto corner : SpringCorners::kCorners)
            for (const auto piece :
                 {&SpringCorner::spring, &SpringCorner::springArm, &SpringCorner::hydro}) {
                const Transform* mine = (owner.corners.*corner.*piece).Get();
                const Transform* theirs = (remote.corners.*corner.*piece).Get();
                ASSERT_EQ(mine == nullptr, theirs == nullptr);
                if (!mine) continue;
                ++pieces;
                EXPECT_FLOAT_EQ(theirs->localScale().x, mine->localScale().x)
                    << mine->gameObject()->name;
                EXPECT_FLOAT_EQ(theirs->localScale().y, mine->localScale().y)
                    << mine->gameObject()->name;
            }
        EXPECT_GT(pieces, 0);
    }
}

}  // namespace
}  // namespace content_testing
