/*
 * Checks how purchases become stored slot records and how those records become vehicles again. Buy
 * writes one slot to the player preferences and resets the selection; LoadAllVehicles reads the
 * slots back into a shared list, from which GetPrefab and SpawnOwned get a model or a placed copy.
 * The list does not follow the store by itself, so a test must load again before it looks at the
 * list. Some tests write the stored keys directly to imitate damaged records.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/CustomizationNames.h"
#include "core/Data.h"
#include "core/DefaultData.h"
#include "core/SaveSystem.h"
#include "garage/OwnedVehicles.h"
#include "platform/engine.h"
#include "tests/garage/GarageFixture.h"
#include "tests/support/MemoryStore.h"
#include "vehicle/VehicleObjects.h"

using engine::Engine;
using engine::GameObject;

namespace {

// The store's key of a customisation value of a slot.
std::string StoredKey(int slot, const std::string& name) {
    // Slot 0 and "Winch" give "owned_vehicle_Winch_0".
    return "owned_vehicle_" + name + "_" + std::to_string(slot);
}

constexpr char kCount[] = "owned_vehicles_number";

class OwnedVehiclesTest : public garage_testing::GarageTest {};

TEST_F(OwnedVehiclesTest, TheFirstPurchaseWritesSlotZeroWholeAndSelectsTheNewest) {
    namespace cn = customization;
    // A selection other than -1 beforehand shows that the purchase itself resets it.
    Data::current.selectedVehicle = 4;
    Buy(VehicleType::Truck, 0);
    EXPECT_EQ(SaveSystem::GetOwnedVehiclesNumber(), 1);
    EXPECT_EQ(Data::current.selectedVehicle, -1);
    EXPECT_EQ(SaveSystem::OwnedVehicleGetIndex(0), 0);
    EXPECT_EQ(SaveSystem::OwnedVehicleGetName(0), "Builder(Clone)");
    EXPECT_EQ(SaveSystem::OwnedVehicleGetType(0), "Truck");
    EXPECT_EQ(SaveSystem::OwnedVehicleCustomLightsColorGet(0), "#FFFFFF");
    // The builder model's stock rims are 1 and 2; they count as owned.
    EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomization(0, cn::FrontRims), 1);
    EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomization(0, cn::RearRims), 2);
    EXPECT_TRUE(SaveSystem::IsOwned(0, cn::RearRims, 2));
    EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomizationString(0, cn::FrontRimsColor), "#FFFFFF");
    // Every body-mod category of the model, by its object's name, at part 0 and owned.
    for (const char* category : {"Front_Bumpers", "Winch", "Lights", "Spare_Wheel", "Fenders"}) {
        // HasKey shows that the purchase wrote the key, which a value of 0 alone would not prove.
        EXPECT_TRUE(engine::PlayerPrefs::HasKey(StoredKey(0, category))) << category;
        EXPECT_EQ(SaveSystem::OwnedVehicleGetCustomization(0, category), 0) << category;
        EXPECT_TRUE(SaveSystem::IsOwned(0, category, 0)) << category;
    }
    // The axle tuning keys carry axle type 0 and the model's suspension defaults.
    EXPECT_FLOAT_EQ(SaveSystem::OwnedVehicleGetCustomization(0, "FrontAxle0_SpringForce", true),
                    35000.0f);
    // The model's front and rear forces differ, 35000 and 36000, so mixed-up axles would show. The
    // last argument, true, reads the value as a float, which a travel of 0.35 needs.
    EXPECT_FLOAT_EQ(SaveSystem::OwnedVehicleGetCustomization(0, "RearAxle0_SpringForce", true),
                    36000.0f);
    EXPECT_FLOAT_EQ(SaveSystem::OwnedVehicleGetCustomization(0, "FrontAxle0_Travel", true), 0.35f);
    EXPECT_TRUE(SaveSystem::IsOwned(0, "RearAxle0_Offset", 0));
    EXPECT_TRUE(SaveSystem::IsOwned(0, cn::FrontAxle, 0));
    EXPECT_FLOAT_EQ(SaveSystem::OwnedVehicleGetCustomization(0, cn::FrontWheelsRadius, true),
                    0.47f);
    // Nothing of the next slot.
    EXPECT_EQ(SaveSystem::OwnedVehicleGetIndex(1), -1);
}

TEST_F(OwnedVehiclesTest, PurchasesTakeTheNextSlotsAndTheListRebuildsInSlotOrder) {
    Buy(VehicleType::Truck, 1);
    Buy(VehicleType::ATV, 0);
    Buy(VehicleType::Prebuilt, 0);
    EXPECT_TRUE(OwnedVehicles::vehicles.empty());  // the store changed, the list not yet
    OwnedVehicles::LoadAllVehicles();
    ASSERT_EQ(OwnedVehicles::vehicles.size(), 3u);
    // The index counts within a kind, so the ATV and the prebuilt both have 0 although they are in
    // slots 1 and 2.
    const struct {
        int index;
        VehicleType type;
    } expected[] = {{1, VehicleType::Truck}, {0, VehicleType::ATV}, {0, VehicleType::Prebuilt}};
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(OwnedVehicles::vehicles[slot].index, expected[slot].index) << slot;
        EXPECT_EQ(OwnedVehicles::vehicles[slot].type, expected[slot].type) << slot;
    }
    // A prebuilt entry gives the catalogue's own scene object, while the ATV is named in the
    // catalogue and loaded as an asset from resources.
    EXPECT_EQ(OwnedVehicles::GetPrefab(OwnedVehicles::vehicles[2]), prebuiltModel);
    GameObject* atv = OwnedVehicles::GetPrefab(OwnedVehicles::vehicles[1]);
    ASSERT_NE(atv, nullptr);
    EXPECT_TRUE(atv->isAsset());
    EXPECT_EQ(atv, engine::Resources::LoadPrefab("MainVehicles/ATV"));
}

TEST_F(OwnedVehiclesTest, ModelLookUpFindsNothingOutsideTheCatalogue) {
    // The catalogue has two trucks and one prebuilt, so indices 2 and 1 are the first past their
    // ends. It lists no semi truck, and the cast passes a raw kind number.
    const struct {
        VehicleType type;
        int index;
    } none[] = {{VehicleType::Truck, 2},
                {VehicleType::Truck, -1},
                {VehicleType::Prebuilt, 1},
                {VehicleType::SemiTruck, 0},
                {static_cast<VehicleType>(9), 0}};
    for (const auto& c : none)
        EXPECT_EQ(OwnedVehicles::GetPrefabByType(c.type, c.index), nullptr)
            << static_cast<int>(c.type) << " " << c.index;
    engine::Destroy(catalogue->gameObject());
    // The step lets the destruction finish; after it even truck 0, a valid entry before, finds
    // nothing, because the catalogue is gone.
    Engine::Step();
    EXPECT_EQ(OwnedVehicles::GetPrefabByType(VehicleType::Truck, 0), nullptr);
}

// A slot whose stored kind or catalogue index names no model keeps its place: the entries
// after it are still their own slots, and its copy is an empty object of the slot's name.
TEST_F(OwnedVehiclesTest, ASlotWithNoModelKeepsItsPlaceAndSpawnsAnEmptyPlaceholder) {
    Buy(VehicleType::Truck, 0);
    Buy(VehicleType::Truck, 1);
    Buy(VehicleType::ATV, 0);
    // Slot 0 gets a kind name that matches no model and slot 1 gets index 7 in a list of two
    // trucks. Slot 2 is left whole, to show that it does not move down.
    engine::PlayerPrefs::SetString("owned_vehicle_type_0", "Tractor");
    engine::PlayerPrefs::SetInt("owned_vehicle_index_1", 7);
    OwnedVehicles::LoadAllVehicles();
    ASSERT_EQ(OwnedVehicles::vehicles.size(), 3u);
    EXPECT_EQ(OwnedVehicles::GetPrefab(OwnedVehicles::vehicles[0]), nullptr);
    EXPECT_EQ(OwnedVehicles::GetPrefab(OwnedVehicles::vehicles[1]), nullptr);
    EXPECT_EQ(OwnedVehicles::vehicles[2].type, VehicleType::ATV);

    GameObject* parent = GameObject::Create("Row");
    for (int slot = 0; slot < 3; ++slot)
        ASSERT_NE(OwnedVehicles::SpawnOwned(slot, {10.0f * slot, 0, 0}, {}, parent->transform()),
                  nullptr);
    // The slots just outside the three owned ones give null and add nothing, so the child count
    // below stays 3.
    EXPECT_EQ(OwnedVehicles::SpawnOwned(3, {}, {}, parent->transform()), nullptr);
    EXPECT_EQ(OwnedVehicles::SpawnOwned(-1, {}, {}, parent->transform()), nullptr);
    Engine::Step();
    ASSERT_EQ(parent->transform()->childCount(), 3);
    // The suffix carries the slot number; the part before it is the copy's name, or "Empty" where
    // no model was found.
    const std::vector<std::string> names = {"Empty_savedindex-0", "Empty_savedindex-1",
                                            "ATV(Clone)_savedindex-2"};
    for (int slot = 0; slot < 3; ++slot) {
        GameObject* copy = parent->transform()->GetChild(slot)->gameObject();
        EXPECT_EQ(copy->name, names[slot]);
        EXPECT_TRUE(copy->activeInHierarchy());
        EXPECT_FLOAT_EQ(copy->transform()->position().x, 10.0f * slot);
    }
}

// A damaged count: two vehicles bought, then the count replaced. The list holds the vehicles
// the records show, and the next purchase takes the first slot without a record, so neither
// vehicle is written over and nothing goes below slot 0.
TEST_F(OwnedVehiclesTest, ADamagedCountReadsAsTheRecordsAndAPurchaseWritesOverNoVehicle) {
    struct Case {
        const char* what;
        std::function<void()> damage;
        size_t listed;  // vehicles listed before the purchase
    };
    // Counts of 0 or less, of the wrong stored type or far too large give way to the records, so
    // both vehicles are listed. A count of 1 is taken as it stands and lists slot 0 alone, yet the
    // next purchase must still pass over the record in slot 1. The smallest int is written as a
    // subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {"the largest count", [] { engine::PlayerPrefs::SetInt(kCount, 2147483647); }, 2},
        {"a negative count", [] { engine::PlayerPrefs::SetInt(kCount, -1); }, 2},
        {"the smallest count", [] { engine::PlayerPrefs::SetInt(kCount, -2147483647 - 1); }, 2},
        {"a count stored as text", [] { engine::PlayerPrefs::SetString(kCount, "2"); }, 2},
        {"a count stored as a float", [] { engine::PlayerPrefs::SetFloat(kCount, 2.0f); }, 2},
        {"a count of 0", [] { engine::PlayerPrefs::SetInt(kCount, 0); }, 2},
        {"a count below the records", [] { engine::PlayerPrefs::SetInt(kCount, 1); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round builds the scene and catalogue again and has a store object of its own, since
        // vehicles left from the round before would already fill slots 0 to 2.
        SetUp();
        const test_support::MemoryStore store;
        Buy(VehicleType::Truck, 1);
        Buy(VehicleType::ATV, 0);
        c.damage();
        OwnedVehicles::LoadAllVehicles();
        EXPECT_EQ(OwnedVehicles::vehicles.size(), c.listed);
        EXPECT_EQ(OwnedVehicles::Count(), static_cast<int>(c.listed));

        Buy(VehicleType::Prebuilt, 0);
        // Slots 0 and 1 have records in each case, so the purchase goes to slot 2 and replaces the
        // damaged count with 3.
        EXPECT_EQ(SaveSystem::GetOwnedVehiclesNumber(), 3);
        OwnedVehicles::LoadAllVehicles();
        ASSERT_EQ(OwnedVehicles::vehicles.size(), 3u);
        const VehicleType kinds[] = {VehicleType::Truck, VehicleType::ATV, VehicleType::Prebuilt};
        for (size_t slot = 0; slot < 3; ++slot)
            EXPECT_EQ(OwnedVehicles::vehicles[slot].type, kinds[slot]) << slot;
        // The first truck was catalogue entry 1; a prebuilt written over it would have left 0
        // here.
        EXPECT_EQ(SaveSystem::OwnedVehicleGetIndex(0), 1);
        // A slot taken from a count of -1 would leave keys ending in -1, and one that skipped slot
        // 2 could leave a record in slot 3.
        for (const char* key : {"owned_vehicle_index_-1", "owned_vehicle_type_-1",
                                "owned_vehicle_name_-1", "owned_vehicle_index_3"})
            EXPECT_FALSE(engine::PlayerPrefs::HasKey(key)) << key;
    }
}

TEST_F(OwnedVehiclesTest, NoOwnedVehicleGivesAnEmptyListAndAResetEmptiesIt) {
    OwnedVehicles::LoadAllVehicles();
    EXPECT_TRUE(OwnedVehicles::vehicles.empty());
    Buy(VehicleType::ATV, 0);
    OwnedVehicles::LoadAllVehicles();
    EXPECT_EQ(OwnedVehicles::vehicles.size(), 1u);
    // The list is shared by the whole program, so the reset must empty it, or one test's vehicles
    // would show in the next.
    Engine::Reset();
    EXPECT_TRUE(OwnedVehicles::vehicles.empty());
}

}  // namespace
