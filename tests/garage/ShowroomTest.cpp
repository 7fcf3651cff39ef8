/*
 * Checks that a showroom puts a copy of the selected owned vehicle on its point, makes it the
 * orbit camera's target and removes it when disabled. Tests usually store vehicles with Buy,
 * choose a slot through Data::current.selectedVehicle and then call Open, since the copy made on
 * opening depends on both. Respawn makes the copy again without a new opening and returns null
 * when the selection names no owned slot.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/Data.h"
#include "garage/FreezePosition.h"
#include "garage/SelectedVehicleSpawn.h"
#include "garage/Swivelview.h"
#include "platform/engine.h"
#include "tests/garage/GarageFixture.h"

using engine::Engine;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;

namespace {

// A showroom (disabled until a test enables it) with its point, a marker mesh on it, the parent
// of the copy and an orbit camera.
class ShowroomTest : public garage_testing::GarageTest {
protected:
    void SetUp() override {
        GarageTest::SetUp();
        camera = GameObject::Create("Camera")->AddComponent<Swivelview>();
        point = GameObject::Create("ShowroomPoint");
        point->transform()->SetPositionAndRotation({3, 1, -2}, Quaternion::Euler(0, 40, 0));
        point->AddComponent<engine::MeshRenderer>();
        parent = GameObject::Create("Showroom")->transform();
        GameObject* host = GameObject::Create("Spawner");
        // The host stays inactive while it is filled in, so the spawner is not enabled before its
        // camera, parent and point are set.
        host->SetActive(false);
        spawn = host->AddComponent<SelectedVehicleSpawn>();
        spawn->Swivelview = camera;
        spawn->vehiclesParent = parent;
        spawn->spawningPosition = point->transform();
        spawn->restrictRigidbody = true;
    }
    void Open() {
        spawn->gameObject()->SetActive(true);
        Engine::Step();
    }
    GameObject* Copy(int child = 0) const { return parent->GetChild(child)->gameObject(); }

    Swivelview* camera = nullptr;
    GameObject* point = nullptr;
    Transform* parent = nullptr;
    SelectedVehicleSpawn* spawn = nullptr;
};

TEST_F(ShowroomTest, TheSelectedVehicleStandsOnTheShowroomPointAsTheCameraTarget) {
    Buy(VehicleType::ATV, 0);
    Buy(VehicleType::Truck, 1);
    Data::current.selectedVehicle = 0;
    Open();
    ASSERT_EQ(parent->childCount(), 1);
    EXPECT_EQ(Copy()->name, "ATV(Clone)_savedindex-0");
    EXPECT_EQ(camera->target.Get(), Copy()->transform());
    EXPECT_FALSE(point->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_NEAR(Copy()->transform()->position().x, 3.0f, 1e-4f);
    EXPECT_NE(Copy()->GetComponent<FreezePosition>(), nullptr);

    spawn->gameObject()->SetActive(false);
    // Destroyed objects go at the end of a frame, so the children are counted after a step.
    Engine::Step();
    EXPECT_EQ(parent->childCount(), 0);
}

TEST_F(ShowroomTest, NoVehicleOrASelectionOutsideTheSlotsCreatesNothing) {
    GameObject* earlier = GameObject::Create("Earlier");
    // A target set beforehand lets the test tell a camera left alone from one whose target was
    // cleared.
    camera->target = earlier->transform();
    Data::current.selectedVehicle = 0;
    Open();  // nothing owned
    EXPECT_EQ(parent->childCount(), 0);
    EXPECT_EQ(camera->target.Get(), earlier->transform());

    Buy(VehicleType::ATV, 0);
    OwnedVehicles::LoadAllVehicles();
    // With one vehicle owned, slot 0 alone is valid: -1 lies below it, 1 is the first past the end
    // and 7 is well outside.
    for (int selection : {-1, 1, 7}) {
        Data::current.selectedVehicle = selection;
        EXPECT_EQ(spawn->Respawn(), nullptr) << selection;
        Engine::Step();
        EXPECT_EQ(parent->childCount(), 0) << selection;
    }
    EXPECT_EQ(camera->target.Get(), earlier->transform());
}

TEST_F(ShowroomTest, RespawnAfterTheOldCopyIsGoneGivesOneNewCopyOfTheSameSlot) {
    Buy(VehicleType::Truck, 1);
    Buy(VehicleType::ATV, 0);
    // Slots follow the order of purchase, not the second argument of Buy: the ATV was bought
    // second, so it is in slot 1 and its copy's name ends in 1.
    Data::current.selectedVehicle = 1;
    Open();
    GameObject* old = Copy();
    engine::Destroy(old);
    // Respawn runs while the old copy still awaits destruction, so only after the next step is the
    // new one the parent's single child.
    GameObject* fresh = spawn->Respawn();
    ASSERT_NE(fresh, nullptr);
    Engine::Step();
    ASSERT_EQ(parent->childCount(), 1);
    EXPECT_EQ(Copy(), fresh);
    EXPECT_EQ(fresh->name, "ATV(Clone)_savedindex-1");
    EXPECT_EQ(camera->target.Get(), fresh->transform());
}

}  // namespace
