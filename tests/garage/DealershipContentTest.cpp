// The garage's dealership pages as authored in content/: one page per vehicle kind, which
// together sell every model of the catalogue with one price and one name per model; each page's
// stage stands in a backdrop of its own, and the model it shows stands on that showroom's floor.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Helper.h"
#include "core/SceneController.h"
#include "core/VehicleType.h"
#include "garage/GarageController.h"
#include "garage/OwnedVehicles.h"
#include "garage/ShowEnvironment.h"
#include "garage/Swivelview.h"
#include "tests/content/ContentFixture.h"
#include "vehicle/VehicleObjects.h"

namespace {

using content_testing::ContentTest;
using engine::GameObject;

class DealershipContentTest : public ContentTest {
protected:
    // The number of catalogue models of a kind.
    static size_t Models(VehicleType type) {
        const VehicleObjects* catalogue = VehicleObjects::instance.Get();
        if (type == VehicleType::Prebuilt) return catalogue->prebuilt.size();
        const std::vector<std::string>* names = catalogue->Names(type);
        return names ? names->size() : 0;
    }
    // The page number that `page` is in the switcher's list, -1 for none.
    static int PageNumber(const SceneController* pages, const GameObject* page) {
        for (size_t n = 0; n < pages->scenes.size(); ++n)
            if (pages->scenes[n].Get() == page) return static_cast<int>(n);
        return -1;
    }
};

TEST_F(DealershipContentTest, EveryModelOfEveryKindIsForSaleWithItsOwnPriceAndName) {
    engine::Scene* garage = Load("Garage");
    ASSERT_NE(garage, nullptr);
    ASSERT_NE(VehicleObjects::instance.Get(), nullptr);
    std::map<VehicleType, GarageController*> pages;
    content_testing::ForEachComponent(garage, [&](const engine::Component& c, const std::string&) {
        if (const auto* dealer = dynamic_cast<const GarageController*>(&c)) {
            EXPECT_FALSE(pages.contains(dealer->type)) << "two pages sell one kind";
            pages[dealer->type] = const_cast<GarageController*>(dealer);
        }
    });
    for (int kind = 0; kind <= static_cast<int>(VehicleType::Prebuilt); ++kind) {
        const auto type = static_cast<VehicleType>(kind);
        SCOPED_TRACE(VehicleTypeName(type));
        ASSERT_GT(Models(type), 0u) << "a kind with no model";
        ASSERT_TRUE(pages.contains(type)) << "no page sells this kind";
        const GarageController* dealer = pages[type];
        EXPECT_EQ(dealer->price.size(), Models(type));
        EXPECT_EQ(dealer->vehicleNames.size(), Models(type));
        EXPECT_EQ(dealer->Count(), static_cast<int>(Models(type)));
        for (size_t i = 0; i < dealer->price.size(); ++i) {
            EXPECT_GT(dealer->price[i], 0) << i;
            EXPECT_GT(Helper::MoneyToGold(dealer->price[i]), 0) << i;
            EXPECT_NE(OwnedVehicles::GetPrefabByType(type, static_cast<int>(i)), nullptr) << i;
        }
    }
}

// Each page opened in turn: its model stands on its own floor around the orbit camera with its
// name and prices, and no other page's model is on show beside it.
TEST_F(DealershipContentTest, EachPageShowsItsModelOnItsOwnShowroomFloor) {
    engine::Scene* garage = Load("Garage");
    ASSERT_NE(garage, nullptr);
    auto* switcher = garage->Find("GameManager")->GetComponent<SceneController>();
    const auto* backdrops = garage->Find("GameManager")->GetComponent<ShowEnvironment>();
    ASSERT_TRUE(switcher && backdrops);
    std::vector<GarageController*> dealers;
    content_testing::ForEachComponent(garage, [&](const engine::Component& c, const std::string&) {
        if (const auto* dealer = dynamic_cast<const GarageController*>(&c))
            dealers.push_back(const_cast<GarageController*>(dealer));
    });
    ASSERT_EQ(dealers.size(), 7u);
    std::set<int> showrooms;
    for (GarageController* dealer : dealers) {
        const int page = PageNumber(switcher, dealer->gameObject());
        SCOPED_TRACE(page);
        ASSERT_GE(page, 0);
        const int backdrop = backdrops->scenesShow[static_cast<size_t>(page)];
        EXPECT_TRUE(showrooms.insert(backdrop).second) << "two pages share a showroom";
        ASSERT_GE(backdrop, 0);
        EXPECT_EQ(dealer->vehiclesParent->parent()->gameObject(),
                  backdrops->environments[static_cast<size_t>(backdrop)].Get());

        switcher->SwitchScene(page);
        engine::Engine::Steps(61 + 120);  // the switch, then two seconds on the stage
        ASSERT_EQ(dealer->vehiclesParent->childCount(), 1);
        engine::Transform* shown = dealer->vehiclesParent->GetChild(0);
        EXPECT_TRUE(shown->gameObject()->activeInHierarchy());
        EXPECT_EQ(dealer->Swivelview->target.Get(), shown);
        // On its wheels on the floor, not fallen through it.
        EXPECT_GT(shown->position().y, -0.1f);
        EXPECT_LT(shown->position().y, 1.5f);
        EXPECT_EQ(dealer->vehicleName->text, dealer->vehicleNames[0]);
        EXPECT_EQ(dealer->priceCoins->text, std::to_string(dealer->price[0]));
        EXPECT_EQ(dealer->priceGold->text, std::to_string(Helper::MoneyToGold(dealer->price[0])));
        for (const GarageController* other : dealers) {
            if (other == dealer) continue;
            EXPECT_FALSE(other->vehiclesParent->gameObject()->activeInHierarchy());
        }
    }
}

}  // namespace
