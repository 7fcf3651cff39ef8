// The garage's dealership page as authored in content/: its references, its price list against
// the truck catalogue, and the model it shows standing on the showroom floor.

#include <gtest/gtest.h>

#include <string>

#include "core/GaragePages.h"
#include "core/SceneController.h"
#include "garage/GarageController.h"
#include "garage/OwnedVehicles.h"
#include "garage/Swivelview.h"
#include "tests/content/ContentFixture.h"
#include "vehicle/VehicleObjects.h"

namespace {

using content_testing::ContentTest;
using engine::GameObject;

constexpr int kDealershipPage = GaragePage::Dealership;

class DealershipContentTest : public ContentTest {};

TEST_F(DealershipContentTest, TheDealershipSellsEveryTruckAndShowsItOnTheShowroomFloor) {
    engine::Scene* garage = Load("Garage");
    ASSERT_NE(garage, nullptr);
    GameObject* page = garage->Find("Canvas/Pages/Dealership");
    ASSERT_NE(page, nullptr);
    auto* dealer = page->GetComponent<GarageController>();
    ASSERT_NE(dealer, nullptr);
    EXPECT_TRUE(dealer->Swivelview && dealer->SceneController && dealer->vehiclesParent &&
                dealer->priceCoins && dealer->priceGold);
    EXPECT_EQ(dealer->type, VehicleType::Truck);
    ASSERT_NE(VehicleObjects::instance.Get(), nullptr);
    EXPECT_EQ(dealer->price.size(), VehicleObjects::instance->trucks.size());
    EXPECT_EQ(dealer->Count(), static_cast<int>(dealer->price.size()));

    garage->Find("GameManager")->GetComponent<SceneController>()->SwitchScene(kDealershipPage);
    engine::Engine::Steps(61 + 120);  // the switch, then two seconds on the stage
    ASSERT_EQ(dealer->vehiclesParent->childCount(), 1);
    engine::Transform* shown = dealer->vehiclesParent->GetChild(0);
    EXPECT_TRUE(shown->gameObject()->activeInHierarchy());
    EXPECT_EQ(shown->gameObject()->name, VehicleObjects::instance->trucks[0] + "(Clone)");
    EXPECT_EQ(dealer->Swivelview->target.Get(), shown);
    // On its wheels on the floor, not fallen through it.
    EXPECT_GT(shown->position().y, -0.1f);
    EXPECT_LT(shown->position().y, 1.5f);
    EXPECT_EQ(dealer->priceCoins->text, std::to_string(dealer->price[0]));
}

}  // namespace
