// Crates: the contents at the draw thresholds, the spots named and used once each, fewer spots
// than crates, and collection by the player's vehicle only, once, through the physics' trigger
// reports.

#include <set>
#include <string>
#include <vector>

#include "core/SaveSystem.h"
#include "driving/modes/Crate.h"
#include "driving/modes/Crates.h"
#include "platform/engine/Random.h"
#include "tests/driving/ChallengeFixture.h"

namespace drive_testing {
namespace {

// Builds a crate template and a holder with a chosen number of spots in code, then lets one engine
// frame place the crates and reads them back from the scene's roots. Holder hands out the template
// made in SetUp, and nothing is placed until the caller steps the engine. Collection is tested by
// moving a vehicle onto a crate and stepping again; the outcome is read from the save and from the
// result screen.
class CratesTest : public ChallengeTest {
protected:
    void SetUp() override {
        ChallengeTest::SetUp();
        crate = engine::GameObject::Create("CrateTemplate");
        // The template stays inactive, so its own trigger takes no part in the physics. Placed
        // counts a copy only once it has been switched on.
        crate->SetActive(false);
        auto* box = crate->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {1.2f, 1.2f, 1.2f};
        crate->AddComponent<Crate>();
    }
    // A holder with `spots` children 10 m apart along x, at z = 50.
    Crates* Holder(int spots) {
        engine::GameObject* holder = engine::GameObject::Create("Crates");
        for (int k = 0; k < spots; ++k) {
            // All spots start with the same name, so the distinct names the tests later rely on
            // must come from the holder's component.
            engine::GameObject* spot = engine::GameObject::Create("Spot", holder->transform());
            spot->transform()->SetPosition({10.0f * static_cast<float>(k), 0, 50});
            // Each spot gets its own yaw, so a crate's rotation shows which spot it copied: spot 3
            // stands at x = 30 turned by 45 degrees.
            spot->transform()->SetEulerAngles({0, 15.0f * static_cast<float>(k), 0});
        }
        auto* crates = holder->AddComponent<Crates>();
        crates->cratePrefab = crate;
        return crates;
    }
    // The crates placed: the active copies of the template at the top of the scene.
    static std::vector<Crate*> Placed() {
        // A collected crate is inactive and drops out of this list, so a test that drives into
        // crates has to take the list beforehand.
        std::vector<Crate*> placed;
        for (engine::GameObject* root :
             engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            if (root->name == "CrateTemplate(Clone)" && root->activeSelf())
                placed.push_back(root->GetComponent<Crate>());
        return placed;
    }
    // Puts the player's body (or `other`) into the crate and runs one frame.
    static void DriveInto(const Crate* c, engine::Transform* vehicle) {
        vehicle->SetPosition(c->transform()->position());
        engine::Engine::Step();
    }

    engine::GameObject* crate = nullptr;
};

TEST_F(CratesTest, TheContentsFollowTheDrawsWithTheThresholdsInTheLowerAmounts) {
    // The first two rows differ by one at each threshold: a money draw of 500 still gives 900 and
    // 501 gives 1250, while the gold changes between 900 and 901.
    const struct {
        int r1, r2, r3;
        int money, gold, xp;
    } draws[] = {{500, 900, 500, 900, 0, 2},
                 {501, 901, 501, 1250, 2, 3},
                 {0, 0, 0, 900, 0, 2},
                 {999, 999, 999, 1250, 2, 3}};
    Crate* c = crate->GetComponent<Crate>();
    for (const auto& d : draws) {
        c->SetContents(d.r1, d.r2, d.r3);
        EXPECT_EQ(c->money, d.money) << d.r1;
        EXPECT_EQ(c->gold, d.gold) << d.r2;
        EXPECT_EQ(c->xp, d.xp) << d.r3;
    }
}

TEST_F(CratesTest, FourToSixCratesStandOnDistinctSpotsAndSixFillEverySpot) {
    std::set<int> counts;
    // Fixed seeds make the draws repeat from run to run; the thirty of them together must produce
    // 4, 5 and 6.
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        engine::Random::InitState(seed);
        Crates* holder = Holder(6);
        engine::Engine::Step();
        const std::vector<Crate*> placed = Placed();
        counts.insert(holder->cratesNumber);
        EXPECT_GE(holder->cratesNumber, 4);
        EXPECT_LE(holder->cratesNumber, 6);
        ASSERT_EQ(static_cast<int>(placed.size()), holder->cratesNumber) << seed;
        // The holder's list keeps the spots not yet taken: with four crates placed on six spots,
        // two remain.
        EXPECT_EQ(holder->crates.size(), 6u - placed.size()) << "the free spots";
        std::set<std::string> used;
        for (const Crate* c : placed) {
            for (int k = 0; k < 6; ++k) {
                engine::Transform* spot = holder->transform()->GetChild(k);
                // Spots are 10 m apart, so within this millimetre a crate can match one spot at
                // most.
                if (engine::Vector3::Distance(spot->position(), c->transform()->position()) <
                    1e-3f) {
                    used.insert(spot->gameObject()->name);
                    EXPECT_NEAR(c->transform()->eulerAngles().y, spot->eulerAngles().y, 1e-2f);
                }
            }
            EXPECT_TRUE(c->money == 900 || c->money == 1250);
            EXPECT_EQ(c->transform()->parent(), nullptr);
        }
        // Two crates on one spot would add the same name twice, and a crate off all spots would
        // add none; either leaves the set smaller than the count.
        EXPECT_EQ(static_cast<int>(used.size()), holder->cratesNumber) << "one crate a spot";
        for (const auto& free : holder->crates) EXPECT_EQ(used.count(free->gameObject()->name), 0u);
        engine::Destroy(holder->gameObject());
        // The crates have no parent, so destroying the holder does not remove them. Left alive,
        // they would be counted for the next seed.
        for (Crate* c : placed) engine::Destroy(c->gameObject());
        engine::Engine::Step();
    }
    EXPECT_EQ(counts, (std::set<int>{4, 5, 6})) << "every count drawn over the seeds";
}

TEST_F(CratesTest, TheSpotsAreNamedInChildOrder) {
    Crates* holder = Holder(3);
    holder->maxCrates = 0;  // draws 4: more than the spots
    engine::Engine::Step();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(holder->transform()->GetChild(k)->gameObject()->name,
                  "Crate_" + std::to_string(k));
}

TEST_F(CratesTest, WithFewerSpotsThanCratesEverySpotGetsOneAndPlacingStops) {
    Crates* holder = Holder(2);
    engine::Engine::Step();
    // The number drawn is kept as it was, although just two crates could be placed.
    EXPECT_GE(holder->cratesNumber, 4);
    EXPECT_EQ(Placed().size(), 2u);
    EXPECT_TRUE(holder->crates.empty());
}

TEST_F(CratesTest, TwoCratesPayEachOnceAndOnlyThePlayersVehicleCollects) {
    Holder(6);
    engine::Engine::Step();
    std::vector<Crate*> placed = Placed();
    ASSERT_GE(placed.size(), 2u);
    // The vehicle's body and a second tagged collider overlap the crate in the same step.
    auto* body_ = body->gameObject();
    // The crate's box reaches 0.6 m from its middle, so colliders centred 0.5 m up, one of them
    // 0.3 m ahead, still overlap it.
    body_->transform()->SetLocalPosition({0, 0.5f, 0});
    Collider(vc->transform(), "bumper", "Vehicle")->transform()->SetLocalPosition({0, 0.5f, 0.3f});
    vc->GetComponent<engine::Rigidbody>()->isKinematic = true;
    engine::VehicleController* remote = Vehicle("Remote");
    // This collider carries the same tag as the player's, so the tag alone cannot decide who
    // collects.
    Collider(remote->transform(), "body", "Vehicle")->transform()->SetLocalPosition({0, 0.5f, 0});
    remote->GetComponent<engine::Rigidbody>()->isKinematic = true;
    remote->transform()->SetPosition({0, 100, 1000});
    engine::Engine::Step();

    DriveInto(placed[0], remote->transform());
    EXPECT_TRUE(placed[0]->gameObject()->activeSelf()) << "another vehicle collects nothing";
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 0);
    // The other vehicle leaves before the player arrives, so the payment that follows can be put
    // down to the player alone.
    remote->transform()->SetPosition({0, 100, 1000});

    int paid = 0, gold = 0, xp = 0;
    for (int k = 0; k < 2; ++k) {
        DriveInto(placed[static_cast<size_t>(k)], vc->transform());
        EXPECT_FALSE(placed[static_cast<size_t>(k)]->gameObject()->activeSelf());
        // The contents are random here, so the expected sums are taken from the crates, which can
        // still be read after being switched off.
        paid += placed[static_cast<size_t>(k)]->money;
        gold += placed[static_cast<size_t>(k)]->gold;
        xp += placed[static_cast<size_t>(k)]->xp;
        // Both of the player's colliders enter in one step; a first crate of 900 paid per collider
        // would show 1800.
        EXPECT_EQ(SaveSystem::GetCurrentMoney(), paid) << "crate " << k << " paid once";
        EXPECT_EQ(Text(screen->crateMoneyText),
                  std::to_string(placed[static_cast<size_t>(k)]->money));
        engine::Engine::Steps(3);
        EXPECT_EQ(SaveSystem::GetCurrentMoney(), paid) << "standing where it was";
    }
    EXPECT_EQ(SaveSystem::GetCurrentGold(), gold);
    EXPECT_EQ(SaveSystem::GetCurrentXP(), xp);
    EXPECT_TRUE(Shown(screen->crateHolder));
}

}  // namespace
}  // namespace drive_testing
