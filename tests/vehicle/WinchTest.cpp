// The winch on a floating body: arming, picking the anchor with a touch (past trigger volumes
// and misses), the pull toward the anchor from either side, none at the anchor itself, and the
// release.

#include <cmath>
#include <vector>

#include "tests/driving/DriveFixture.h"
#include "vehicle/Winch.h"

namespace drive_testing {
namespace {

using engine::Vector3;

class WinchTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        engine::GameObject* eye = engine::GameObject::Create("Camera");
        eye->tag = "MainCamera";
        eye->transform()->SetPosition({0, 1, -10});
        eye->AddComponent<engine::Camera>();
        // A trigger volume in front of a wall, both straight ahead of the camera.
        engine::GameObject* volume = engine::GameObject::Create("Volume");
        volume->transform()->SetPosition({0, 1, 0});
        volume->AddComponent<engine::BoxCollider>()->isTrigger = true;
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        wall->transform()->SetPosition({0, 1, 10.5f});
        wall->AddComponent<engine::BoxCollider>();

        engine::GameObject* vehicle = engine::GameObject::Create("Vehicle");
        vehicle->transform()->SetPosition({0, 1, -30});
        body = vehicle->AddComponent<engine::Rigidbody>();
        body->mass = 1000.0f;
        body->useGravity = false;
        engine::GameObject* drum = engine::GameObject::Create("Winch", vehicle->transform());
        drum->AddComponent<engine::LineRenderer>();
        winch = drum->AddComponent<Winch>();
        winch->rigidbody = body;
        engine::Engine::Step();
    }
    // Touches beginning in the next frame at these screen points.
    static void Touch(const std::vector<engine::Vector2>& points) {
        std::vector<engine::Touch> touches;
        for (size_t i = 0; i < points.size(); ++i)
            touches.push_back({static_cast<int>(i), points[i], {}, engine::TouchPhase::Began});
        engine::Input::SetTouches(touches);
        engine::Engine::Step();
        engine::Input::SetTouches({});
    }
    static engine::Vector2 Centre() {
        return {engine::Screen::width() / 2.0f, engine::Screen::height() / 2.0f};
    }
    static engine::Vector2 Sky() {
        return {engine::Screen::width() / 2.0f, static_cast<float>(engine::Screen::height())};
    }
    bool RopeShown() const { return winch->GetComponent<engine::LineRenderer>()->enabled(); }

    engine::Rigidbody* body = nullptr;
    Winch* winch = nullptr;
};

TEST_F(WinchTest, TheFirstTouchThatHitsAnchorsItPastTriggerVolumes) {
    Touch({Centre()});
    EXPECT_FALSE(winch->isActive);  // not armed: touches are not read
    winch->ClickWinch();
    Touch({Sky()});
    EXPECT_TRUE(winch->clicked);
    EXPECT_FALSE(winch->isActive);
    EXPECT_FALSE(RopeShown());
    Touch({Sky(), Centre()});
    ASSERT_TRUE(winch->isActive);
    EXPECT_TRUE(RopeShown());
    // On the wall's near face, not in the volume before it.
    EXPECT_NEAR(winch->anchor.z, 10.0f, 0.01f);
    // Anchored: later touches move nothing.
    Touch({{Centre().x, Centre().y - 100}});
    EXPECT_NEAR(winch->anchor.z, 10.0f, 0.01f);
}

TEST_F(WinchTest, ThePullPointsAtTheAnchorFromEitherSideAndNowhereAtIt) {
    const struct {
        float startZ;
        float sign;  // of the velocity along z after the pull; 0: none
    } cases[] = {{-30, 1}, {30, -1}, {10, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startZ);
        winch->isActive = false;
        winch->clicked = false;
        body->transform()->SetPosition({0, 1, c.startZ});
        body->SetVelocity({});
        engine::Engine::Step();
        winch->clicked = true;
        winch->isActive = true;
        winch->anchor = {0, 1, 10};
        engine::Engine::Steps(10);
        const Vector3 v = body->velocity();
        ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        if (c.sign == 0)
            EXPECT_EQ(v.magnitude(), 0.0f);
        else
            EXPECT_GT(v.z * c.sign, 0.5f);
        EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    }
}

// Light or heavy, every vehicle gains the same speed from the pull: 8000 N on a 2000 kg truck,
// 4 m/s a second.
TEST_F(WinchTest, ThePullScalesWithTheVehiclesMass) {
    for (float mass : {340.0f, 2000.0f, 7500.0f}) {
        SCOPED_TRACE(mass);
        body->mass = mass;
        body->transform()->SetPosition({0, 1, -90});
        body->SetVelocity({});
        engine::Engine::Step();
        winch->clicked = winch->isActive = true;
        winch->anchor = {0, 1, 10};
        const float from = engine::Time::fixedTime();
        while (engine::Time::fixedTime() - from < 1.0f - 1e-4f) engine::Engine::Step();
        EXPECT_NEAR(body->velocity().z, 4.0f, 0.1f);
        winch->clicked = winch->isActive = false;
    }
}

TEST_F(WinchTest, ATapWhileArmedOrPullingReleases) {
    winch->ClickWinch();
    winch->ClickWinch();
    EXPECT_FALSE(winch->clicked);
    winch->ClickWinch();
    Touch({Centre()});
    ASSERT_TRUE(winch->isActive);
    winch->ClickWinch();
    EXPECT_FALSE(winch->isActive);
    EXPECT_FALSE(winch->clicked);
    EXPECT_FALSE(RopeShown());
    body->SetVelocity({});
    engine::Engine::Steps(5);
    EXPECT_EQ(body->velocity().magnitude(), 0.0f);
}

}  // namespace
}  // namespace drive_testing
