// Another player's copy rebuilt from its owner's published build, on the game's own six-wheel
// Hauler: it keeps the lights its owner has on, and its own second rear axle follows the new
// rear end.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "multiplayer/PlayerNetwork.h"
#include "multiplayer/PublishedBuild.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "vehicle/Suspension.h"
#include "vehicle/SuspensionAdditionalAxle.h"
#include "vehicle/VehicleBuilder.h"

namespace {

using engine::Engine;
using engine::GameObject;

class RemoteRebuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        Engine::SetContentRoot(std::string(OFFROAD_SOURCE_DIR) + "/content");
        store_ = engine::PreferencesStore::OpenInMemory();
        engine::PlayerPrefs::Use(store_.get());
    }
    void TearDown() override {
        Engine::Reset();
        engine::PlayerPrefs::Use(nullptr);
    }
    // A remote copy of the model past its 11th frame.
    PlayerNetwork* Copy(const std::string& model) {
        GameObject* copy =
            engine::Instantiate(engine::Resources::LoadPrefab("MainVehicles/" + model));
        auto* pn = copy->AddComponent<PlayerNetwork>();
        pn->ownerId = 2;
        Engine::Steps(15);
        return pn;
    }
    std::unique_ptr<engine::PreferencesStore> store_;
};

TEST_F(RemoteRebuildTest, ARebuiltCopyKeepsItsOwnersLightsAndRebuildsItsOwnThirdAxle) {
    PlayerNetwork* copy = Copy("Hauler");
    ASSERT_EQ(copy->gameObject()->name, PlayerNetwork::kRemoteName);
    auto* builder = copy->GetComponent<VehicleBuilder>();
    auto* third = copy->GetComponent<SuspensionAdditionalAxle>();
    ASSERT_TRUE(builder && third && third->wheelL);
    copy->isLightsOn = true;  // as the stream says
    Engine::Step();
    ASSERT_TRUE(builder->isLightsOn);
    const engine::Ref<GameObject> oldWheel = third->wheelL;

    MultiplayerDataSuspension springs;
    springs.rear.wheelRadius = 0.7f;  // bigger rear wheels than the model's 0.5
    springs.front.wheelRadius = 0.5f;
    EXPECT_FALSE(copy->Rebuild({})) << "nothing published yet";
    ASSERT_TRUE(copy->Rebuild(published_build::Write({}, springs)));
    Engine::Step();

    EXPECT_TRUE(builder->isLightsOn) << "the rebuild keeps the owner's lights on";
    EXPECT_EQ(copy->rebuilds, 1);
    EXPECT_FALSE(oldWheel) << "the third axle was built again";
    ASSERT_TRUE(third->wheelL);
    const auto* vc = copy->GetComponent<engine::VehicleController>();
    ASSERT_GE(vc->wheels.size(), 6u);
    EXPECT_FLOAT_EQ(vc->wheels[2]->tire.radius, 0.7f);
    EXPECT_EQ(third->wheelL->transform()->localScale(), vc->wheels[2]->visual->localScale())
        << "the third axle's wheels are the new rear wheels";
}

}  // namespace
