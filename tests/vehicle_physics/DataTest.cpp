// A vehicle and its terrain built from scene data, as the game's models are, and copied.

#include "tests/vehicle_physics/VehicleFixture.h"

using namespace engine;
using vehicle_testing::VehicleTest;

namespace {

// Loads a truck scene from the fixture folder and checks that its fields and object references
// arrive intact, that an instantiated copy refers to its own parts, and that the ground texture
// picks the wheels' friction preset. The tests run the engine for some steps before reading
// physics results, so that the vehicle has settled on the terrain.
const std::string kFixtures = std::string(OFFROAD_SOURCE_DIR) + "/tests/vehicle_physics/fixtures";

class DataTest : public VehicleTest {
protected:
    void SetUp() override {
        VehicleTest::SetUp();
        // Saved before any assertion can end the set-up, because TearDown runs even then and puts
        // this value back.
        previousRoot_ = Engine::ContentRoot();
        Engine::SetContentRoot(kFixtures);
        SceneManager::LoadSceneFile(kFixtures + "/scenes/truck.json");
        Engine::Step();
        truck_ = GameObject::Find("Truck");
        ASSERT_NE(truck_, nullptr);
        vc_ = truck_->GetComponent<VehicleController>();
        ASSERT_NE(vc_, nullptr);
    }
    void TearDown() override {
        VehicleTest::TearDown();
        // Drops what was loaded from the fixtures before the old content root returns, so later
        // tests do not meet it.
        Resources::UnloadAll();
        Engine::SetContentRoot(previousRoot_);
    }

    GameObject* truck_ = nullptr;
    VehicleController* vc_ = nullptr;

private:
    std::string previousRoot_;
};

TEST_F(DataTest, TheModelsFieldsAndReferencesLoadFromData) {
    EXPECT_EQ(vc_->gearbox.type, GearboxType::Manual);
    ASSERT_EQ(vc_->wheels.size(), 4u);
    ASSERT_EQ(vc_->axles.size(), 2u);
    EXPECT_EQ(vc_->axles[1].differentialType, DifferentialType::Locking);
    // Axles and the wheel list must name the same objects: axle 0 left is wheel 0, axle 1 right is
    // wheel 3.
    EXPECT_EQ(vc_->axles[0].leftWheel.Get(), vc_->wheels[0].Get());
    EXPECT_EQ(vc_->axles[1].rightWheel.Get(), vc_->wheels[3].Get());
    EXPECT_EQ(vc_->wheels[2]->visual->gameObject()->name, "WheelRLVisual");
    EXPECT_EQ(vc_->trailerHandler.attachmentPoint->gameObject()->name, "Point0");
    EXPECT_EQ(vc_->centerOfMass->offset, Vector3(0, -0.1f, 0));
    Engine::Steps(60);
    EXPECT_EQ(vc_->rigidbody()->centerOfMass, Vector3(0, -0.1f, 0));
    for (const auto& w : vc_->wheels) {
        EXPECT_TRUE(w->isGrounded());
        EXPECT_EQ(w->activeFrictionPreset().name, "Default");
    }
}

TEST_F(DataTest, ACopyDrivesOnItsOwnWheels) {
    GameObject* copy = Instantiate(truck_, Vector3(16, 0.68f, -16), Quaternion::identity());
    auto* other = copy->GetComponent<VehicleController>();
    ASSERT_NE(other, nullptr);
    for (size_t i = 0; i < 4; ++i) {
        // A reference copied without being remapped would still point into the original truck and
        // fail here.
        EXPECT_TRUE(other->wheels[i]->transform()->IsChildOf(copy->transform())) << i;
        EXPECT_TRUE(other->wheels[i]->visual->IsChildOf(copy->transform())) << i;
    }
    EXPECT_EQ(other->axles[1].leftWheel.Get(), other->wheels[2].Get());
    Engine::Steps(30);
    other->input.vertical = 1;
    Engine::Steps(300);
    // Starting at z -16, the copy must cover more than 6 units, while the original, given no
    // input, stays within 0.05.
    EXPECT_GT(copy->transform()->position().z, -10.0f) << "the copy drove";
    EXPECT_NEAR(truck_->transform()->position().z, -16.0f, 0.05f) << "the original did not";
    EXPECT_LE(other->forwardSpeed(), 5.2f) << "the limiter came with the copy";
}

TEST_F(DataTest, DrivingOntoTheMudTextureGivesTheWheelsTheMudPreset) {
    Engine::Steps(30);
    vc_->input.vertical = 1;
    // Stops as soon as the truck passes z 3, or after 600 steps if it never does; the assertion
    // below tells that case from a wrong preset.
    for (int i = 0; i < 600 && truck_->transform()->position().z < 3.0f; ++i) Engine::Step();
    ASSERT_GT(truck_->transform()->position().z, 3.0f);
    for (const auto& w : vc_->wheels) EXPECT_EQ(w->activeFrictionPreset().name, "Mud");
}

}  // namespace
