// The test rig page on the suspension fixture's models (4 and 6 wheels): the platforms under
// the wheels and their steps, the track's speed, motion and wrap, held + and -, the slider's
// label, what closing the page leaves behind, and a page opened while the old copy still dies.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "garage/FreezePositionManual.h"
#include "garage/SelectedVehicleSpawn.h"
#include "platform/engine.h"
#include "platform/vehicle_physics.h"
#include "tests/vehicle/SuspensionFixture.h"
#include "workshop/SlideBox.h"
#include "workshop/TestRig.h"

using engine::Engine;
using engine::GameObject;
using engine::Transform;
using engine::Vector3;

namespace {

const engine::Color kActive(1, 0, 0, 1);
const engine::Color kNormal(0, 0, 1, 1);

// Build leaves the page closed, so each test picks the moment of opening. The pointers below are
// plain ones to objects the engine keeps; a second Build overwrites them, so a test that builds
// again first destroys the old stage and page.
class TestRigTest : public suspension_testing::SuspensionTest {
protected:
    // The stage with `model` on it, a rig of `platforms` platforms and two track pieces, and the
    // page, closed.
    void Build(const std::string& model, int platforms) {
        // The vehicle holder, the spot and the rig all hang under the stage, so destroying it
        // takes them along. The page is a root of its own and has to be destroyed separately.
        stage = GameObject::Create("Stage");
        holder = GameObject::Create("Vehicle", stage->transform());
        GameObject* spot = GameObject::Create("Spot", stage->transform());
        spot->transform()->SetPosition(Vector3(0, 1, 0));
        vehicle = Vehicle(model);

        GameObject* rig = GameObject::Create("Rig", stage->transform());
        GameObject* set = GameObject::Create("Platforms", rig->transform());
        // A place away from the origin, so the tests can tell that startPosition and the first
        // track copy take it over: copy 0 is expected at z 2 and copy 1 at 2 + 15 = 17.
        set->transform()->SetPosition(Vector3(0, 0, 2));
        set->SetActive(false);
        page = GameObject::Create("TestRigPage");
        // Inactive before any component is added: opening the page, not building it, sets the
        // components going, and by then every field below is filled.
        page->SetActive(false);
        GameObject* spawnHolder = GameObject::Create("Spawn");
        spawnHolder->SetActive(false);  // only its spot is read
        auto* spawn = spawnHolder->AddComponent<SelectedVehicleSpawn>();
        spawn->spawningPosition = spot->transform();
        lock = page->AddComponent<FreezePositionManual>();
        box = page->AddComponent<SlideBox>();
        GameObject* panel = GameObject::Create("Wheels", page->transform());
        auto* animator = panel->AddComponent<engine::Animator>();
        animator->states = {"SlideIn", "SlideOut"};
        box->sidePanels = {panel};
        box->slideInOnStart = box->slideInOnStartSide = false;
        r = page->AddComponent<TestRig>();
        r->vehicleParent = holder->transform();
        r->SelectedVehicleSpawn = spawn;
        r->FreezePositionManual = lock;
        r->SlideBox = box;
        r->activeButtonPlatformColor = r->activeButtonColor = kActive;
        r->normalButtonPlatformColor = r->normalButtonColor = kNormal;
        // Entry 0 of test is the platform set and the track pieces follow as 1 and 2. ClickButon
        // takes these indices, so the set has to be pushed first.
        r->test.push_back(set);
        // platform, platformBottom and buttonsPlatform run in parallel: index k means the same
        // wheel in each. A platform without a bottom therefore gets a null entry rather than none,
        // which would shift the later ones.
        for (int k = 0; k < platforms; ++k) {
            r->platform.push_back(GameObject::Create("Top", set->transform())->transform());
            // Every other platform has a bottom.
            r->platformBottom.push_back(k % 2 ? nullptr : Bottom(set));
            r->buttonsPlatform.push_back(ButtonOn(panel));
        }
        for (const char* name : {"Bumps", "Twist"}) {
            GameObject* piece = GameObject::Create(name, rig->transform());
            piece->SetActive(false);
            r->test.push_back(piece);
        }
        // Runs after the last push to test, because it makes one button per entry: three here,
        // with the same indices.
        for (size_t k = 0; k < r->test.size(); ++k) r->buttons.push_back(ButtonOn(page));
        GameObject* slider = GameObject::Create("Slider", page->transform());
        r->slider = slider->AddComponent<engine::Slider>();
        // The label is not handed to the rig. It only sits under the slider, and the tests read
        // from it what the rig writes.
        label = GameObject::Create("Value", slider->transform())->AddComponent<engine::Text>();
    }
    // Moves `wheels` on to the newest model but leaves the `vehicle` field to the caller. After a
    // respawn Wheel() thus measures the new copy while `vehicle` still names the old one.
    GameObject* Vehicle(const std::string& model) {
        suspension_testing::Model m = Place(model);
        m.root->transform()->SetParent(holder->transform(), false);
        wheels = m.vc;
        return m.root;
    }
    static Transform* Bottom(GameObject* set) {
        Transform* b = GameObject::Create("Bottom", set->transform())->transform();
        // x and z lie far from the wheels, so a bottom that was not moved fails the test. The
        // height differs from the platforms' 0.02, which shows that it is kept.
        b->SetPosition(Vector3(9, 0.01f, 9));
        return b;
    }
    // The image is needed by Tint, which reads the button's colour from it without a null check.
    static engine::Button* ButtonOn(GameObject* parent) {
        GameObject* b = GameObject::Create("Button", parent->transform());
        b->AddComponent<engine::Image>();
        return b->AddComponent<engine::Button>();
    }
    void Open() {
        page->SetActive(true);
        Engine::Step();
    }
    float Height(int k) const { return r->platform[static_cast<size_t>(k)]->position().y; }
    // The visual is preferred because it is what stands on the platform; a wheel without one is
    // measured at its controller's own transform.
    Vector3 Wheel(int k) const {
        const engine::WheelController* w = wheels->wheels[static_cast<size_t>(k)].Get();
        return (w->visual ? w->visual.Get() : w->transform())->position();
    }
    // Calls the click handlers directly and runs no frame, so the number of steps is exactly
    // `times`, apart from the limits.
    void Press(bool plus, int times) {
        for (int i = 0; i < times; ++i) plus ? r->ClickPlusButton() : r->ClickMinusButton();
    }
    engine::Color Tint(engine::Button* b) const { return b->GetComponent<engine::Image>()->color; }
    // Valid only while a track is chosen: the copies are null in the platform test, and this
    // dereferences them.
    float CopyZ(int k) const {
        return r->copies[static_cast<size_t>(k)]->transform()->position().z;
    }

    GameObject* stage = nullptr;
    GameObject* holder = nullptr;
    GameObject* vehicle = nullptr;
    GameObject* page = nullptr;
    engine::VehicleController* wheels = nullptr;
    FreezePositionManual* lock = nullptr;
    SlideBox* box = nullptr;
    TestRig* r = nullptr;
    engine::Text* label = nullptr;
};

TEST_F(TestRigTest, OpeningShowsThePlatformsUnderTheWheelsAndHoldsTheVehicle) {
    Build("Truck", 4);
    Open();
    EXPECT_TRUE(r->test[0]->activeSelf());
    EXPECT_FALSE(r->test[1]->activeSelf());
    EXPECT_FALSE(r->test[2]->activeSelf());
    EXPECT_EQ(r->startPosition, Vector3(0, 0, 2));
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Vector3 top = r->platform[static_cast<size_t>(k)]->position();
        EXPECT_NEAR(top.x, Wheel(k).x, 1e-4f);
        EXPECT_NEAR(top.z, Wheel(k).z, 1e-4f);
        EXPECT_FLOAT_EQ(top.y, 0.02f);
        if (Transform* bottom = r->platformBottom[static_cast<size_t>(k)].Get()) {
            EXPECT_NEAR(bottom->position().x, Wheel(k).x, 1e-4f);
            EXPECT_FLOAT_EQ(bottom->position().y, 0.01f);  // its own height
        }
    }
    EXPECT_EQ(lock->vehicle.Get(), vehicle->transform());
    EXPECT_TRUE(lock->freezePositionX);
    EXPECT_TRUE(lock->freezeRotationY);
    EXPECT_EQ(box->activeSidePanel, 0);
    EXPECT_EQ(Tint(r->buttons[0].Get()), kActive);
    EXPECT_EQ(Tint(r->buttons[1].Get()), kNormal);
    EXPECT_EQ(Tint(r->buttonsPlatform[0].Get()), kActive);
    EXPECT_EQ(Tint(r->buttonsPlatform[3].Get()), kNormal);
    EXPECT_FLOAT_EQ(r->slider->minValue(), 0.02f);
    EXPECT_FLOAT_EQ(r->slider->maxValue(), 0.8f);
    EXPECT_EQ(label->text, "0.02");
    // The vehicle stood at the showroom spot when the lock took it.
    EXPECT_FLOAT_EQ(lock->startPosition.y, 1.0f);
}

TEST_F(TestRigTest, PlatformStepsStayBetweenTheirLimits) {
    Build("Truck", 4);
    Open();
    // The rows share one rig and build on each other, so their order matters. A step is 0.05: five
    // raises give 0.02 + 0.25 = 0.27. After fifteen the height is 0.77, still below 0.8, so the
    // sixteenth is taken and ends at 0.82. Lowering takes sixteen of the last row's twenty
    // presses, and the other four change nothing.
    const struct {
        const char* what;
        int platform;
        bool plus;
        int presses;
        float height;
        const char* label;
    } steps[] = {
        {"five raises", 1, true, 5, 0.27f, "0.27"},
        {"to the top: past 0.8, the slider shows 0.8", 1, true, 11, 0.82f, "0.8"},
        {"no further", 1, true, 4, 0.82f, "0.8"},
        {"another platform starts at rest", 2, true, 0, 0.02f, "0.02"},
        {"lowering at rest stays", 2, false, 3, 0.02f, "0.02"},
        {"the first again, lowered all the way", 1, false, 20, 0.02f, "0.02"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // Selects the platform that the presses act on. It must also refresh the label by itself,
        // as the row with no presses checks.
        r->ClickButtonPlatform(s.platform);
        Press(s.plus, s.presses);
        EXPECT_NEAR(Height(s.platform), s.height, 1e-4f);
        EXPECT_EQ(label->text, s.label);
        EXPECT_EQ(Tint(r->buttonsPlatform[static_cast<size_t>(s.platform)].Get()), kActive);
    }
    // A step moves only the height.
    EXPECT_NEAR(r->platform[1]->position().x, Wheel(1).x, 1e-4f);
    // Platform 0 was active on opening but never pressed, so it must still be at rest.
    EXPECT_NEAR(Height(0), 0.02f, 1e-6f);
}

TEST_F(TestRigTest, TrackSpeedStartsAtSixAndStaysBetweenThreeAndFifteen) {
    Build("Truck", 4);
    Open();
    r->ClickButtonPlatform(0);
    Press(true, 30);  // in the platform test the speed counts, to no effect
    r->ClickButon(1);
    EXPECT_EQ(r->speed, 6);
    EXPECT_EQ(box->activeSidePanel, -1);  // the platform panel slid out
    // Each row goes on from the speed before it: 6 + 5 = 11, then ten more stop at 15, twelve down
    // reach 3, one more stays there, and one up gives 4.
    const struct {
        bool plus;
        int presses;
        int speed;
    } steps[] = {{true, 5, 11}, {true, 10, 15}, {false, 12, 3}, {false, 1, 3}, {true, 1, 4}};
    for (const auto& s : steps) {
        Press(s.plus, s.presses);
        EXPECT_EQ(r->speed, s.speed);
        EXPECT_EQ(label->text, std::to_string(s.speed));
    }
    r->ClickButon(2);  // another track starts again at 6
    EXPECT_EQ(r->speed, 6);
    // The platforms did not move meanwhile.
    EXPECT_NEAR(Height(0), 0.82f, 1e-4f);
}

TEST_F(TestRigTest, TheTrackCopiesRunBackAndThePassedOneJumpsAhead) {
    Build("Truck", 4);
    Open();
    r->ClickButon(1);
    // Asserted rather than expected, since CopyZ below would dereference a null copy.
    ASSERT_TRUE(r->copies[0] && r->copies[1]);
    EXPECT_FALSE(r->test[1]->activeSelf());  // the piece itself stays hidden
    EXPECT_FALSE(r->test[0]->activeSelf());
    EXPECT_TRUE(r->copies[0]->activeSelf());
    EXPECT_FLOAT_EQ(CopyZ(0), 2.0f);  // at the platforms' place
    EXPECT_FLOAT_EQ(CopyZ(1), 17.0f);
    EXPECT_TRUE(lock->freezePositionX);
    EXPECT_FALSE(lock->freezeRotationY);
    // Copy 0 starts at z 2: at 6 a second it passes -25 after 4.5 s.
    int frames = 0;
    // The order of the two copies flips when copy 0 jumps, which ends the loop. The limit of 600
    // frames, ten seconds, keeps a track that stands still from hanging the test.
    while (CopyZ(0) < CopyZ(1) && frames < 600) {
        Engine::Step();
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0f, 4.5f, 0.05f);
    EXPECT_NEAR(CopyZ(0) - CopyZ(1), 15.0f, 1e-3f);
    // Copy 1 runs 15 ahead, so it is near -10 when copy 0 jumps. It needs another 15 / 6 = 2.5 s,
    // about 150 frames, which the 160 of the next loop cover.
    EXPECT_GT(CopyZ(1), -25.0f);
    // Then copy 1 passes, and jumps ahead of copy 0.
    for (int i = 0; i < 160 && CopyZ(1) < CopyZ(0); ++i) Engine::Step();
    EXPECT_NEAR(CopyZ(1) - CopyZ(0), 15.0f, 1e-3f);

    // Back to the platforms: the copies go and the motion stops.
    const engine::Ref<GameObject> first = r->copies[0];
    r->ClickButon(0);
    // Destruction completes with the frame, so the references to the copies read as empty only
    // after this step.
    Engine::Step();
    EXPECT_FALSE(r->canMove);
    EXPECT_FALSE(first);
    EXPECT_FALSE(r->copies[0] || r->copies[1]);
    EXPECT_TRUE(r->test[0]->activeSelf());
    EXPECT_EQ(box->activeSidePanel, 0);
}

TEST_F(TestRigTest, HeldPlusRepeatsOnTheTenthFrameAndEveryFifthAfter) {
    Build("Truck", 4);
    Open();
    r->ClickButon(1);
    r->ClickPressedPlus();
    // Frames to run, then the speed expected. Added up, the checks fall on frames 9, 10, 14, 15
    // and 20, so each of the first two repeats is tested on the frame before it and on its own.
    const std::vector<std::pair<int, int>> checks = {{9, 6}, {1, 7}, {4, 7}, {1, 8}, {5, 9}};
    for (const auto& [frames, speed] : checks) {
        Engine::Steps(frames);
        EXPECT_EQ(r->speed, speed);
    }
    r->ClickPressedReleased();
    Engine::Steps(20);
    EXPECT_EQ(r->speed, 9);
    // The count starts afresh with a new hold: the tenth frame lowers 9 to 8, whatever the earlier
    // hold had counted.
    r->ClickPressedMinus();
    Engine::Steps(10);
    EXPECT_EQ(r->speed, 8);
}

TEST_F(TestRigTest, DraggingTheSliderRewritesOnlyTheLabel) {
    Build("Truck", 4);
    Open();
    r->slider->SetValue(0.5f);
    EXPECT_EQ(label->text, "0.5");
    EXPECT_FLOAT_EQ(Height(0), 0.02f);
    r->ClickButon(1);
    // 12 lies within the slider's range only once a track is chosen; in the platform test the
    // range ends at 0.8.
    r->slider->SetValue(12);
    EXPECT_EQ(label->text, "12");
    EXPECT_EQ(r->speed, 6);
}

// Platforms and wheels in different numbers: the rig places as many as both have; a platform
// with no wheel is put away with its button.
TEST_F(TestRigTest, PlatformsAndWheelsInDifferentNumbers) {
    // `placed` is the smaller of the platform count and the model's wheel count: six wheels on
    // four platforms place 4, and four wheels on six platforms also place 4.
    const struct {
        const char* model;
        int platforms;
        int placed;
    } cases[] = {{"SixWheel", 4, 4}, {"Truck", 6, 4}, {"SixWheel", 6, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.platforms));
        Build(c.model, c.platforms);
        Open();
        for (int k = 0; k < c.platforms; ++k) {
            const bool used = k < c.placed;
            EXPECT_EQ(r->platform[static_cast<size_t>(k)]->gameObject()->activeSelf(), used) << k;
            EXPECT_EQ(r->buttonsPlatform[static_cast<size_t>(k)]->interactable, used) << k;
            if (used) {
                EXPECT_NEAR(r->platform[static_cast<size_t>(k)]->position().z, Wheel(k).z, 1e-4f);
            }
        }
        // Only the truck with six platforms gets here. Its last platform, number 5, has no wheel,
        // so selecting and raising it must leave the height exactly as it was.
        if (c.placed < c.platforms) {
            const float before = Height(c.platforms - 1);
            r->ClickButtonPlatform(c.platforms - 1);
            Press(true, 3);
            EXPECT_EQ(Height(c.platforms - 1), before);
        }
        // The page is closed while its vehicle and rig still exist, then both roots are destroyed.
        // The step completes that before the next round builds objects of the same names.
        page->SetActive(false);
        engine::Destroy(stage);
        engine::Destroy(page);
        Engine::Step();
    }
}

TEST_F(TestRigTest, ClosingRemovesTheTrackHidesTheRigAndReleasesTheVehicle) {
    Build("Truck", 4);
    Open();
    // Raises platform 2 to 0.02 + 4 * 0.05 = 0.22, so that its return to rest on reopening can be
    // seen.
    r->ClickButtonPlatform(2);
    Press(true, 4);
    r->ClickButon(2);
    Engine::Step();
    // A plain pointer taken before closing, as the rig's own reference may be cleared by it. It
    // can be read until the next step, since destruction is only pending until then.
    GameObject* copy = r->copies[0].Get();
    page->SetActive(false);
    EXPECT_TRUE(copy->isDestroyPending());
    EXPECT_FALSE(r->canMove);
    for (const auto& t : r->test) EXPECT_FALSE(t->activeSelf());
    EXPECT_EQ(lock->vehicle.Get(), nullptr);
    Engine::Step();
    // Nothing holds the vehicle now.
    vehicle->transform()->SetPosition(Vector3(3, 1, 4));
    // Called by hand, because the closed page gets no frame updates.
    lock->Update();
    EXPECT_EQ(vehicle->transform()->position(), Vector3(3, 1, 4));

    // Reopened: the platform test, every platform at rest, the start place kept.
    r->test[0]->transform()->SetPosition(Vector3(5, 0, 5));
    Open();
    EXPECT_EQ(r->active, 0);
    EXPECT_EQ(r->activePlatform, 0);
    EXPECT_TRUE(r->test[0]->activeSelf());
    EXPECT_FLOAT_EQ(Height(2), 0.02f);
    // The set was moved to (5, 0, 5) while the page was closed, so this shows that reopening does
    // not read the start place again.
    EXPECT_EQ(r->startPosition, Vector3(0, 0, 2));
    EXPECT_EQ(lock->vehicle.Get(), vehicle->transform());
}

// Opened while the copy of the page that was left still stands, dying, before the new one.
TEST_F(TestRigTest, APageOpenedDuringARespawnTakesTheNewCopy) {
    Build("Truck", 4);
    GameObject* old = vehicle;
    engine::Destroy(old);
    GameObject* fresh = Vehicle("SixWheel");
    // Confirms the setup: the dying copy is still the holder's first child, so a page that simply
    // took the first child would pick the wrong vehicle.
    ASSERT_EQ(holder->transform()->GetChild(0)->gameObject(), old);
    // Activated without Open(), whose step would finish off the old copy before the checks below.
    page->SetActive(true);
    EXPECT_EQ(r->VehicleController.Get(), fresh->GetComponent<engine::VehicleController>());
    EXPECT_EQ(lock->vehicle.Get(), fresh->transform());
    Engine::Step();
    EXPECT_NEAR(r->platform[3]->position().x, Wheel(3).x, 1e-4f);
}

}  // namespace
