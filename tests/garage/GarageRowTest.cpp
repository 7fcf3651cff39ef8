/*
 * Checks the garage row of owned vehicles on a scene built by hand: buttons, one camera with an
 * orbit and a glide, and a parent that gets a child for each owned slot. Tests buy first, then set
 * the selection, then open the row, because a purchase resets the selection to -1. NextVehicle
 * goes to the lower slot and PreviousVehicle to the higher one. Child order under the parent
 * equals slot order, which is how the tests find a slot's copy.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/Data.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "garage/MoveGarageCamera.h"
#include "garage/OwnedVehiclesController.h"
#include "garage/Swivelview.h"
#include "platform/engine.h"
#include "tests/garage/HubFixture.h"
#include "vehicle/VehicleBuilder.h"

using engine::Engine;
using engine::GameObject;
using engine::Vector3;

namespace {

class GarageRowTest : public garage_testing::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        camera = GameObject::Create("Camera");
        orbit = camera->AddComponent<Swivelview>();
        glide = camera->AddComponent<MoveGarageCamera>();
        glide->mainCamera = camera->transform();
        vehicles = GameObject::Create("Vehicles")->transform();
        spawn = GameObject::Create("Spawn")->transform();
        spawn->SetPosition(Vector3(0, 1, 0));
        environment = GameObject::Create("Environment")->transform();
        environment->SetPosition(Vector3(3, 4, 5));
        rowObject = GameObject::Create("Row");
        // The row stays inactive while its references are filled in and vehicles are bought; Open
        // activates it once the store holds what the test needs.
        rowObject->SetActive(false);
        row = rowObject->AddComponent<OwnedVehiclesController>();
        glide->OwnedVehiclesController = row;
        row->Swivelview = orbit;
        row->MoveGarageCamera = glide;
        row->vehiclesParent = vehicles;
        row->spawningPosition = spawn;
        row->environment = environment;
        for (auto [field, name] : {std::pair{&row->previousButton, "Previous"},
                                   {&row->nextButton, "Next"},
                                   {&row->washButton, "Wash"},
                                   {&row->toggleLightsButton, "Lights"}})
            *field = GameObject::Create(name);
        GameObject::Create("Label", row->washButton->transform())
            ->AddComponent<engine::Text>()
            ->text = "wash";
        row->restrictRigidbody = false;
    }
    // Catalogue entries 0 and 1 alternate: Own(3) buys Builder, Truck, Builder. A further call
    // adds to the slots already owned.
    void Own(int count) {
        for (int i = 0; i < count; ++i) Buy(VehicleType::Truck, i % 2);
    }
    void Open() {
        rowObject->SetActive(true);
        Engine::Step();
    }
    // The slots whose copies are shown.
    std::vector<int> Visible() const {
        std::vector<int> out;
        for (int k = 0; k < vehicles->childCount(); ++k)
            if (vehicles->GetChild(k)->gameObject()->activeSelf()) out.push_back(k);
        return out;
    }
    // Frames until the glide ends; -1 when it does not within two seconds.
    int GlideFrames() {
        // canLerp is read after each step, so 1 is the smallest answer, also when no glide was
        // running.
        for (int frame = 1; frame <= 120; ++frame) {
            Engine::Step();
            if (!glide->canLerp) return frame;
        }
        return -1;
    }
    bool Shown(const engine::Ref<GameObject>& button) const { return button->activeSelf(); }
    VehicleBuilder* Builder(int slot) const {
        return vehicles->GetChild(slot)->gameObject()->GetComponent<VehicleBuilder>();
    }

    GameObject* camera = nullptr;
    Swivelview* orbit = nullptr;
    MoveGarageCamera* glide = nullptr;
    engine::Transform* vehicles = nullptr;
    engine::Transform* spawn = nullptr;
    engine::Transform* environment = nullptr;
    GameObject* rowObject = nullptr;
    OwnedVehiclesController* row = nullptr;
};

TEST_F(GarageRowTest, TheRowStandsAlongXAndANewPurchaseIsSelected) {
    Own(3);
    Data::current.selectedVehicle = -1;
    Open();
    ASSERT_EQ(vehicles->childCount(), 3);
    for (int slot = 0; slot < 3; ++slot) {
        const Vector3 at = vehicles->GetChild(slot)->position();
        EXPECT_FLOAT_EQ(at.x, 10.0f * static_cast<float>(slot)) << slot;
        EXPECT_EQ(Helper::GetIndex(vehicles->GetChild(slot)->gameObject()->name), slot);
    }
    EXPECT_EQ(row->active, 2);
    EXPECT_EQ(Data::current.selectedVehicle, 2);
    EXPECT_EQ(orbit->target.Get(), vehicles->GetChild(2));
    EXPECT_EQ(Visible(), (std::vector<int>{1, 2}));
    // Slots stand 10 apart, so slot 2 is at x 20. The environment started at (3, 4, 5): it takes
    // the selected vehicle's x and keeps its own z.
    EXPECT_FLOAT_EQ(environment->position().x, 20.0f);
    EXPECT_FLOAT_EQ(environment->position().z, 5.0f);
    // Both arrows show after the page opens, although no higher slot exists.
    EXPECT_TRUE(Shown(row->previousButton) && Shown(row->nextButton));
    // Slot 2 is the highest, so the step up keeps the slot and hides the button that asked for it.
    row->PreviousVehicle();
    EXPECT_EQ(row->active, 2);
    EXPECT_FALSE(Shown(row->previousButton));
    EXPECT_EQ(GlideFrames(), 1);  // a glide of no distance releases listing at once
    EXPECT_TRUE(row->canListVehicles);
}

TEST_F(GarageRowTest, SlotZeroShowsItsHigherNeighbour) {
    Own(3);
    Data::current.selectedVehicle = 0;
    Open();
    EXPECT_EQ(row->active, 0);
    EXPECT_EQ(Visible(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(Shown(row->previousButton) && Shown(row->nextButton));
    row->NextVehicle();  // at the end: the slot stays and the button hides
    EXPECT_EQ(row->active, 0);
    EXPECT_FALSE(Shown(row->nextButton));
}

TEST_F(GarageRowTest, ASelectionPastTheOwnedSlotsShowsTheNewest) {
    Own(2);
    // With slots 0 and 1 owned, 5 is cut to 1, and the cut value is written back to Data, so that
    // later readers get a slot that exists.
    Data::current.selectedVehicle = 5;
    Open();
    EXPECT_EQ(row->active, 1);
    EXPECT_EQ(Data::current.selectedVehicle, 1);
    EXPECT_EQ(orbit->target.Get(), vehicles->GetChild(1));
}

TEST_F(GarageRowTest, ListingGlidesTheCameraToTheNeighbourAndWaitsForIt) {
    Own(3);
    Open();
    Engine::Step();
    const Vector3 before = camera->transform()->position();
    const Vector3 relative = before - vehicles->GetChild(2)->position();
    row->NextVehicle();
    EXPECT_EQ(row->active, 1);
    EXPECT_FALSE(orbit->enabled());
    // Slot 2 stands at x 20 and slot 1 at x 10, so the camera has to end 10 lower in x.
    EXPECT_FLOAT_EQ(glide->targetPosition.x, before.x - 10.0f);
    Engine::Step();
    row->NextVehicle();  // during the glide: ignored
    EXPECT_EQ(row->active, 1);
    EXPECT_GT(GlideFrames(), 5);
    EXPECT_TRUE(orbit->enabled());
    EXPECT_TRUE(row->canListVehicles);
    // The orbit is on again and gets one frame before the comparison, so a jump at the handover
    // from the glide would show. The camera must see slot 1 from the same offset as it saw slot 2.
    Engine::Step();
    const Vector3 after = camera->transform()->position() - vehicles->GetChild(1)->position();
    EXPECT_NEAR(Vector3::Distance(after, relative), 0.0f, 0.02f);
    EXPECT_EQ(Data::current.selectedVehicle, 1);
}

TEST_F(GarageRowTest, LeavingThePageDuringAGlideReleasesTheCameraAndTheArrows) {
    Own(3);
    Open();
    row->NextVehicle();
    Engine::Step();
    ASSERT_TRUE(glide->canLerp);
    // No engine step follows, so the camera must be released and the copies removed by the time
    // SetActive returns.
    rowObject->SetActive(false);
    EXPECT_FALSE(glide->canLerp);
    EXPECT_TRUE(orbit->enabled());
    EXPECT_TRUE(row->canListVehicles);
    EXPECT_EQ(vehicles->childCount(), 0);
    // Opened again in the same frame, the row is whole and listing works.
    rowObject->SetActive(true);
    // Copies of the last visit must not count beside the new ones: 3 children, not 6. The listing
    // step had already selected slot 1, so the row opens there.
    EXPECT_EQ(vehicles->childCount(), 3);
    EXPECT_EQ(row->active, 1);
    row->NextVehicle();
    EXPECT_EQ(row->active, 0);
}

TEST_F(GarageRowTest, AWashCostsItsPriceOrOpensTheNotEnoughDialog) {
    const struct {
        int money;
        bool washed;
    } cases[] = {{249, false}, {250, true}, {400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.money);
        Own(1);
        // Each round buys one more vehicle, so the newest slot is 0, then 1, then 2, and the dirt
        // left on slot 0 by the first round does not matter.
        const int slot = SaveSystem::GetOwnedVehiclesNumber() - 1;
        SaveSystem::SetVehicleDirty(slot, 1);
        // With true the amount replaces the balance: the second round starts at 250, not at 249 +
        // 250 = 499, and so ends at 0.
        SaveSystem::AddMoney(c.money, true);
        Data::current.selectedVehicle = -1;
        Open();
        ASSERT_TRUE(Shown(row->washButton));
        EXPECT_EQ(row->washButton->GetComponentInChildren<engine::Text>()->text, "WASH: $250");
        row->ClickWashCar();
        EXPECT_EQ(SaveSystem::GetCurrentMoney(), c.washed ? c.money - 250 : c.money);
        EXPECT_EQ(SaveSystem::IsVehicleDirty(slot), !c.washed);
        EXPECT_EQ(Shown(row->washButton), !c.washed);
        // Content 0 is the not-enough dialog; -1 means that the dialog canvas is hidden.
        EXPECT_EQ(DialogShown(), c.washed ? -1 : 0);
        dialogCanvas->SetActive(false);
        // Closing the row makes the next Open load it again; activating a row that is still active
        // would change nothing, and the new slot would be missing.
        rowObject->SetActive(false);
    }
}

TEST_F(GarageRowTest, TheLightsButtonSwitchesTheShownVehiclesLights) {
    // Entry 0 twice gives both slots the same model, where Own would alternate; both must start
    // with their lights in the same state.
    Buy(VehicleType::Truck, 0);
    Buy(VehicleType::Truck, 0);
    Data::current.selectedVehicle = 0;
    Open();
    EXPECT_FALSE(Shown(row->washButton));
    ASSERT_TRUE(Shown(row->toggleLightsButton));
    ASSERT_TRUE(Builder(0) && Builder(1));
    const bool before = Builder(0)->lightsOn;
    row->ClickToggleLights();
    EXPECT_NE(Builder(0)->lightsOn, before);
    EXPECT_EQ(Builder(1)->lightsOn, before);
    row->ClickToggleLights();
    EXPECT_EQ(Builder(0)->lightsOn, before);
}

// Opening the page builds the shown copies only; every other slot holds a stand-in, named and
// placed as its copy, until a later frame builds it (the nearest to the selection first) or it is
// shown.
TEST_F(GarageRowTest, TheShownCopiesAreBuiltFirstAndTheRestOneAFrame) {
    Own(8);
    Data::current.selectedVehicle = 4;
    rowObject->SetActive(true);  // the page opens, before its first frame
    // A stand-in is a bare object; a copy carries the model's components.
    auto isBuilt = [&](int k) {
        return vehicles->GetChild(k)->gameObject()->components().size() > 1 &&
               vehicles->GetChild(k)->childCount() > 0;
    };
    auto built = [&] {
        std::vector<int> out;
        for (int k = 0; k < vehicles->childCount(); ++k)
            if (isBuilt(k)) out.push_back(k);
        return out;
    };
    ASSERT_EQ(vehicles->childCount(), 8);
    EXPECT_EQ(built(), (std::vector<int>{3, 4}));
    EXPECT_EQ(Visible(), (std::vector<int>{3, 4}));
    EXPECT_EQ(orbit->target.Get(), vehicles->GetChild(4));
    for (int slot = 0; slot < 8; ++slot) {
        EXPECT_EQ(Helper::GetIndex(vehicles->GetChild(slot)->gameObject()->name), slot);
        EXPECT_FLOAT_EQ(vehicles->GetChild(slot)->position().x, 10.0f * static_cast<float>(slot));
    }
    Engine::Step();
    EXPECT_EQ(built(), (std::vector<int>{3, 4, 5})) << "the nearer of 3 and 5 not yet built";
    // Shown before its turn: built at once.
    row->PreviousVehicle();
    // Slot 5 was built in the frame above, so moving from 4 to 5 adds no copy.
    EXPECT_EQ(built(), (std::vector<int>{3, 4, 5}));
    // The next listing step would be ignored during the glide. The frames spent here also build
    // waiting copies.
    GlideFrames();
    // To 6, built while out of sight, which shows again.
    row->PreviousVehicle();
    EXPECT_TRUE(isBuilt(6));
    EXPECT_EQ(Visible(), (std::vector<int>{5, 6}));
    // At one copy a frame, eight frames are enough for eight slots, whatever the glide has already
    // built.
    for (int i = 0; i < 8; ++i) Engine::Step();
    ASSERT_EQ(built(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(vehicles->childCount(), 8);
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(Helper::GetIndex(vehicles->GetChild(slot)->gameObject()->name), slot);
    EXPECT_EQ(Visible(), (std::vector<int>{5, 6})) << "built in the background, out of sight";
    EXPECT_EQ(orbit->target.Get(), vehicles->GetChild(6));
}

TEST_F(GarageRowTest, WithNoVehicleNothingIsShown) {
    Open();
    EXPECT_EQ(vehicles->childCount(), 0);
    for (auto* button :
         {&row->previousButton, &row->nextButton, &row->washButton, &row->toggleLightsButton})
        EXPECT_FALSE(Shown(*button));
    // With no slot to act on, both calls must return without effect; active reads 0 although there
    // is no slot 0.
    row->ClickToggleLights();
    row->PreviousVehicle();
    EXPECT_EQ(row->active, 0);
}

}  // namespace
