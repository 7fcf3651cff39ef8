/*
 * Runs the slide box, the camera turn and the object spinner inside a stepped engine and reads
 * back animator states, angles and positions. Tests set public fields first, then activate the
 * object or call a method, because several flags are consulted only at the moment of enabling.
 * Panel switching shows its result at once, while turning and spinning need engine steps to move
 * anything. One test goes in through scene data and a button tap instead, so that the binding from
 * button to method is covered as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "garage/Swivelview.h"
#include "platform/engine.h"
#include "tests/engine/EngineFixture.h"
#include "workshop/PositionCamera.h"
#include "workshop/RotateObjects.h"
#include "workshop/SlideBox.h"

using engine::Animator;
using engine::Engine;
using engine::GameObject;
using engine::Vector3;

namespace {

// A box with two sub panels and three side panels under it, each with its animator.
class SlideBoxTest : public testing_support::EngineTest {
protected:
    // The root is made inactive before the component is added, so enabling waits for the test's
    // own SetActive(true). That leaves room to change flags or null out panels first. Side panels
    // rest at x 10, 20 and 30, sub panels at 0 and 1, so a recorded position tells which panel it
    // came from.
    void SetUp() override {
        EngineTest::SetUp();
        root = GameObject::Create("Box");
        root->SetActive(false);
        box = root->AddComponent<SlideBox>();
        for (int i = 0; i < 2; ++i) box->panels.push_back(Panel("Sub" + std::to_string(i), i));
        for (int i = 0; i < 3; ++i)
            box->sidePanels.push_back(Panel("Side" + std::to_string(i), 10 * (i + 1)));
    }
    GameObject* Panel(const std::string& name, int x) {
        GameObject* panel = GameObject::Create(name, root->transform());
        panel->transform()->SetLocalPosition(Vector3(static_cast<float>(x), 5, 0));
        Animator* animator = panel->AddComponent<Animator>();
        animator->states = {"Idle", "SlideUp", "SlideDown", "SlideIn", "SlideOut"};
        animator->defaultState = "Idle";
        return panel;
    }
    // The entry must not be null, since it is dereferenced; Sides() checks for that before
    // calling.
    Animator* Anim(const std::vector<engine::Ref<GameObject>>& list, int i) const {
        return list[static_cast<size_t>(i)]->GetComponent<Animator>();
    }
    // The state of each side panel's animator, "off" for a disabled one, "none" for a missing
    // panel.
    std::vector<std::string> Sides() const {
        std::vector<std::string> out;
        for (int i = 0; i < 3; ++i) {
            Animator* a =
                box->sidePanels[static_cast<size_t>(i)] ? Anim(box->sidePanels, i) : nullptr;
            // "off" and "SlideOut" are different outcomes: the first is an animator still switched
            // off, the second a panel that has been sent out and whose animator stays on.
            out.push_back(!a ? "none" : a->enabled() ? a->GetCurrentState() : "off");
        }
        return out;
    }

    GameObject* root = nullptr;
    SlideBox* box = nullptr;
};

TEST_F(SlideBoxTest, EnablingShowsTheFirstPanelsAndSwitchesTheOtherAnimatorsOff) {
    root->SetActive(true);
    EXPECT_EQ(box->activePanel, 0);
    EXPECT_EQ(box->activeSidePanel, 0);
    EXPECT_EQ(Anim(box->panels, 0)->GetCurrentState(), "SlideUp");
    EXPECT_FALSE(Anim(box->panels, 1)->enabled());
    EXPECT_EQ(Sides(), (std::vector<std::string>{"SlideIn", "off", "off"}));
    // The box keeps hold of the animator of the side panel it showed, not that of the sub panel.
    EXPECT_EQ(box->anim.Get(), Anim(box->sidePanels, 0));
    // The recorded axes belong to the side panels; the sub panels would have given 0 and 1.
    EXPECT_EQ(box->x_axis, (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(box->y_axis, (std::vector<float>{5, 5, 5}));

    // Neither shown when the box is told not to.
    root->SetActive(false);
    // Changed while the root is inactive, because the next enabling is what acts on these flags.
    box->slideInOnStart = false;
    box->slideInOnStartSide = false;
    root->SetActive(true);
    EXPECT_EQ(box->activePanel, -1);
    EXPECT_EQ(box->activeSidePanel, -1);
    // This animator was on and in SlideUp a moment ago, so enabling must switch it off again, not
    // merely leave it alone.
    EXPECT_FALSE(Anim(box->panels, 0)->enabled());
}

TEST_F(SlideBoxTest, ColourButtonsOpenCloseAndReplaceSidePanels) {
    box->slideInOnStartSide = false;
    root->SetActive(true);
    struct Step {
        const char* what;
        char call;  // s SwitchSidePanel, o ShowSidePanel, h HideSidePanel
        int index;
        int shown;
        std::vector<std::string> sides;
    };
    // The steps run in order on one box, each starting from the state the previous one left.
    // Reordering or removing a row changes what the later rows should expect: the press on 2
    // closes 1 only because "opens again" left 1 showing.
    const std::vector<Step> steps = {
        {"a press opens", 's', 1, 1, {"off", "SlideIn", "off"}},
        {"a second press closes", 's', 1, -1, {"off", "SlideOut", "off"}},
        {"opens again", 's', 1, 1, {"off", "SlideIn", "off"}},
        {"another button replaces it", 's', 2, 2, {"off", "SlideOut", "SlideIn"}},
        {"past the last panel", 'o', 5, 2, {"off", "SlideOut", "SlideIn"}},
        {"a negative panel", 'o', -1, 2, {"off", "SlideOut", "SlideIn"}},
        {"hiding past the last", 'h', 3, 2, {"off", "SlideOut", "SlideIn"}},
        // A switch to a panel past the end closes the one shown and opens none.
        {"a switch past the end", 's', 7, -1, {"off", "SlideOut", "SlideOut"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.call == 's') box->SwitchSidePanel(s.index);
        if (s.call == 'o') box->ShowSidePanel(s.index);
        if (s.call == 'h') box->HideSidePanel(s.index);
        EXPECT_EQ(box->activeSidePanel, s.shown);
        EXPECT_EQ(Sides(), s.sides);
    }
    // Panel 0 was never opened here and its animator was off, yet it ends in SlideOut: hiding all
    // plays the state on every side panel, not just the shown one.
    box->HideAllSidePanels();
    EXPECT_EQ(Sides(), (std::vector<std::string>{"SlideOut", "SlideOut", "SlideOut"}));
}

TEST_F(SlideBoxTest, ASubPanelSlidDownStaysTheOneSwitchedUntilTheBoxIsEnabledAgain) {
    root->SetActive(true);
    Animator* first = Anim(box->panels, 0);
    box->SwitchSubPanel(1);  // a panel is up: the switch hides it instead
    EXPECT_EQ(first->GetCurrentState(), "SlideDown");
    EXPECT_FALSE(Anim(box->panels, 1)->enabled());
    // Put back to Idle by hand so that a second SlideDown can be told from the first. The index
    // stays at 0 after hiding, so the next switch slides panel 0 down again and panel 1 never gets
    // its turn.
    first->Play("Idle");
    box->SwitchSubPanel(1);
    EXPECT_EQ(first->GetCurrentState(), "SlideDown");
    EXPECT_EQ(box->activePanel, 0);

    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(first->GetCurrentState(), "SlideUp");
}

TEST_F(SlideBoxTest, ASidePanelComesBackToItsRestingPlaceAndIsDismissedWhenTheBoxGoes) {
    box->hideSidePanelsOnStart = true;
    root->SetActive(true);
    engine::Transform* side = box->sidePanels[0]->transform();
    side->SetLocalPosition(Vector3(400, 70, 1));  // moved while shown
    root->SetActive(false);
    // The y comes back from the value recorded at enabling, 5 in place of 70. The x becomes 600,
    // not the recorded 10, and z keeps the 1 that was set by hand.
    EXPECT_EQ(side->localPosition(), Vector3(600, 5, 1));
    EXPECT_EQ(Anim(box->sidePanels, 0)->GetCurrentState(), "SlideOut");
    EXPECT_EQ(box->activeSidePanel, -1);

    root->SetActive(true);  // records where it is now, then shows it there
    // Enabling has already shown panel 0, so this press closes it. It is then moved away, and
    // showing it must bring x and y back to the 600 and 5 recorded at the second enabling.
    box->SwitchSidePanel(0);
    side->SetLocalPosition(Vector3(-50, -50, 1));
    box->ShowSidePanel(0);
    EXPECT_EQ(side->localPosition(), Vector3(600, 5, 1));
    EXPECT_EQ(Anim(box->sidePanels, 0)->GetCurrentState(), "SlideIn");

    // Without the flag the dismissal leaves the panel where it is; with none shown it does
    // nothing.
    box->hideSidePanelsOnStart = false;
    root->SetActive(false);
    EXPECT_EQ(side->localPosition(), Vector3(600, 5, 1));
    root->SetActive(true);
    box->HideAllSidePanels();
    // Idle acts as a marker: a dismissal that wrongly played SlideOut with no panel showing would
    // overwrite it.
    Anim(box->sidePanels, 0)->Play("Idle");
    root->SetActive(false);
    EXPECT_EQ(Anim(box->sidePanels, 0)->GetCurrentState(), "Idle");
}

TEST_F(SlideBoxTest, AMissingPanelIsSkipped) {
    box->sidePanels[1] = nullptr;
    box->panels[0] = nullptr;
    root->SetActive(true);
    // The index moves to a missing panel as if it were there. Switching on to 2 then has to get
    // past the empty slot without touching it, while panel 0 was already closed by the switch to
    // 1.
    EXPECT_EQ(box->activePanel, 0);
    box->SwitchSidePanel(1);
    EXPECT_EQ(box->activeSidePanel, 1);
    box->SwitchSidePanel(2);
    EXPECT_EQ(Sides(), (std::vector<std::string>{"SlideOut", "none", "SlideIn"}));
}

class PositionCameraTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A fixed frame of 1/60 second makes the turn repeatable, which the frame limits and
        // per-frame angles below rely on.
        Engine::SetClock(std::make_unique<engine::VirtualClock>(1.0 / 60.0));
        GameObject* target = GameObject::Create("Vehicle");
        camera = GameObject::Create("Camera");
        orbit = camera->AddComponent<Swivelview>();
        orbit->target = target->transform();
        turner = GameObject::Create("Customize")->AddComponent<PositionCamera>();
        turner->orbitCamera = orbit;
        // One step is taken before any test body, so the components have started and deltaTime
        // holds a real frame length.
        Engine::Step();
    }
    float Yaw() const { return camera->transform()->eulerAngles().y; }
    void SetYaw(float yaw) const { camera->transform()->SetEulerAngles(Vector3(10, yaw, 0)); }

    GameObject* camera = nullptr;
    Swivelview* orbit = nullptr;
    PositionCamera* turner = nullptr;
};

TEST_F(PositionCameraTest, TheTurnClosesItsShareOfTheRestEachFrameAndSnapsWithinADegree) {
    const float dt = engine::Time::deltaTime();
    ASSERT_GT(dt, 0.0f);
    turner->Click(90);
    EXPECT_EQ(turner->direction, 1);
    float yaw = Yaw();
    int frames = 0;
    while (turner->canRotate && frames < 200) {
        Engine::Step();
        ++frames;
        // With 1/60 second frames and a factor of 7, each frame covers 7/60 of what is left: 0 to
        // 10.5, then 79.5 left gives about 19.8. The steps shrink and would never arrive, hence
        // the snap once a degree or less remains, which comes at about frame 38.
        const float expected = 90.0f - yaw > 1.0f ? yaw + (90.0f - yaw) * dt * 7.0f : 90.0f;
        ASSERT_NEAR(Yaw(), expected, 0.02f) << "frame " << frames;
        yaw = Yaw();
    }
    EXPECT_FALSE(turner->canRotate);
    EXPECT_NEAR(Yaw(), 90.0f, 1e-3f);
    EXPECT_NEAR(camera->transform()->eulerAngles().x, 0.0f, 1e-3f) << "the pitch is kept";
    EXPECT_LT(frames, 60);
}

TEST_F(PositionCameraTest, TargetsOutsideAFullTurnAreTakenWithinItSoTheTurnEnds) {
    struct Case {
        int click;
        int target;
        int direction;
    };
    // Each click is brought into 0 to 359 before it is compared with the yaw of 0: -90 becomes 270
    // and 450 becomes 90. Whole turns come out as 0, which equals the current yaw and so gives
    // direction 0.
    const Case cases[] = {{-90, 270, 1}, {450, 90, 1}, {720, 0, 0}, {-360, 0, 0}, {359, 359, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        SetYaw(0);
        turner->canRotate = false;
        turner->Click(c.click);
        EXPECT_EQ(turner->targetAngle, c.target);
        EXPECT_EQ(turner->direction, c.direction);
        Engine::Steps(120);
        // With direction 0 there is nothing to turn, so canRotate may be either value; only a flag
        // still set together with a direction counts as unfinished.
        EXPECT_FALSE(turner->canRotate && turner->direction != 0);
        EXPECT_NEAR(Yaw(), static_cast<float>(c.target), 1e-2f);
    }
}

TEST_F(PositionCameraTest, AClickOnTheCurrentYawHaltsATurnAndTheWayRoundIsByNumbers) {
    SetYaw(200);
    turner->Click(300);
    ASSERT_TRUE(turner->canRotate);
    turner->Click(200);  // the yaw it has, while turning towards 300
    EXPECT_EQ(turner->direction, 0);
    Engine::Steps(10);
    EXPECT_NEAR(Yaw(), 200.0f, 1e-3f) << "halted";

    // From 350 to 10 the yaw goes down through 180, not up across 0.
    SetYaw(350);
    // The direction follows from plain comparison, 10 being less than 350. The first frame covers
    // 7/60 of the 340 degrees, about 39.7, and lands near 310, inside the bounds checked below.
    turner->Click(10);
    EXPECT_EQ(turner->direction, -1);
    Engine::Step();
    EXPECT_LT(Yaw(), 350.0f);
    EXPECT_GT(Yaw(), 300.0f);
}

TEST_F(PositionCameraTest, EnablingTurnsToTheStartAngleWhenAsked) {
    GameObject* page = turner->gameObject();
    page->SetActive(false);
    turner->startAngle = 45;
    page->SetActive(true);
    // The target still holds the value it had, so startAngle alone does nothing without
    // setStartPosition.
    EXPECT_EQ(turner->targetAngle, 270) << "not asked";
    page->SetActive(false);
    turner->setStartPosition = true;
    page->SetActive(true);
    EXPECT_EQ(turner->targetAngle, 45);
    Engine::Steps(120);
    EXPECT_NEAR(Yaw(), 45.0f, 1e-3f);
}

// The page's buttons reach the slide box and the camera turn through bindings in data.
TEST_F(PositionCameraTest, ButtonsBoundInDataSwitchPanelsAndTurnTheCamera) {
    const std::string file = ::testing::TempDir() + "workshop_bindings.json";
    {
        // The stream lives in its own block so that it is closed, and the text written out, before
        // the scene loader opens the file.
        std::ofstream out(file);
        out << R"({"objects": [{"name": "Page", "components": [
            {"type": "SlideBox", "slideInOnStart": false, "slideInOnStartSide": false,
             "sidePanels": ["Page/Body", "Page/Rims"]},
            {"type": "PositionCamera", "rotationSpeed": 5}],
          "children": [
            {"name": "Body", "components": [{"type": "Animator"}]},
            {"name": "Rims", "components": [{"type": "Animator"}]},
            {"name": "Colour", "components": [{"type": "Button", "onClick": [
                {"target": "Page", "component": "SlideBox", "method": "SwitchSidePanel",
                 "arg": 1},
                {"target": "Page", "component": "PositionCamera", "method": "Click",
                 "arg": 450}]}]}]}]})";
    }
    engine::SceneManager::LoadSceneFile(file, engine::LoadSceneMode::Additive);
    Engine::Step();
    GameObject* page = GameObject::Find("Page");
    ASSERT_NE(page, nullptr);
    auto* box = page->GetComponent<SlideBox>();
    auto* turn = page->GetComponent<PositionCamera>();
    EXPECT_EQ(turn->rotationSpeed, 5.0f);
    engine::EventSystem::Tap(GameObject::Find("Page/Colour"));
    EXPECT_EQ(box->activeSidePanel, 1);
    EXPECT_EQ(box->sidePanels[1]->GetComponent<Animator>()->GetCurrentState(), "SlideIn");
    // The bound 450 arrives as 90, so the tap went through Click and its wrapping rather than
    // writing the field directly.
    EXPECT_EQ(turn->targetAngle, 90);
}

TEST(RotateObjectsTest, SpinsTheObjectsItStartedWithByTheSameDegreesEveryFrame) {
    engine::Engine::Reset();
    auto* spinner = GameObject::Create("Spinner")->AddComponent<RotateObjects>();
    engine::Transform* a = GameObject::Create("A")->transform();
    engine::Transform* b = GameObject::Create("B")->transform();
    b->SetLocalEulerAngles(Vector3(90, 0, 0));  // its own forward axis points down
    spinner->objects = {a, b};
    Engine::Step();  // starts, and spins once
    Engine::Step();
    EXPECT_NEAR(a->localEulerAngles().z, 40.0f, 1e-3f);
    // The spin is 20 degrees a frame, so two frames make 40. Pitched by 90, b has its up axis
    // along world z; a spin about world z would leave that axis still, so the 40 degrees show the
    // turn is about b's own forward. Euler angles are ambiguous at that pitch, so the angle
    // between vectors is measured.
    EXPECT_NEAR(Vector3::Angle(b->up(), Vector3(0, 0, 1)), 40.0f, 1e-2f);

    // One added later is not spun; one destroyed is skipped.
    engine::Transform* late = GameObject::Create("Late")->transform();
    // The count was taken at the start and stays 2, so index 2 is never reached. The destroyed
    // entry keeps its slot, and b still gets its third turn, to 60.
    spinner->objects.push_back(late);
    engine::Destroy(a->gameObject());
    Engine::Step();
    EXPECT_NEAR(late->localEulerAngles().z, 0.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Angle(b->up(), Vector3(0, 0, 1)), 60.0f, 1e-2f);
    EXPECT_EQ(spinner->length, 2);
    engine::Engine::Reset();
}

}  // namespace
