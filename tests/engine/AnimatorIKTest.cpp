// The animator's inverse-kinematics goals and its IK pass: the pass runs once a frame after the
// updates, only while the animator and the pass's owner are active and enabled; the goals are
// state that Rebind clears and that prints with the animator's fields.

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Reflection.h"
#include "tests/engine/EngineFixture.h"

namespace {

using engine::Animator;
using engine::AvatarIKGoal;
using engine::GameObject;
using engine::Vector3;
using testing_support::Recorder;

// The pass counts its runs and writes the right hand's goal, so the cases can see both when it ran
// and what it left behind.
class AnimatorIKTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        figure = GameObject::Create("Figure");
        animator = figure->AddComponent<Animator>();
        // The owner sits on an object of its own, so it can be disabled or destroyed without
        // touching the figure or its animator.
        owner = GameObject::Create("Vehicle")->AddComponent<Recorder>();
        animator->AddIKPass(owner, [this](Animator& a) {
            ++passes;
            a.SetIKPosition(AvatarIKGoal::RightHand, {1, 2, 3});
        });
    }
    // The count starts from zero here, so passes that ran while a case was being set up are not
    // included.
    int PassesOver(int frames) {
        passes = 0;
        for (int i = 0; i < frames; ++i) engine::Engine::Step();
        return passes;
    }

public:  // the cases' switches reach them
    GameObject* figure = nullptr;
    Animator* animator = nullptr;
    Recorder* owner = nullptr;
    int passes = 0;
};

TEST_F(AnimatorIKTest, PassRunsOnceAFrameOnlyWhileTheAnimatorAndItsOwnerRun) {
    struct Case {
        const char* name;
        void (*stop)(AnimatorIKTest&);
        int expected;
    };
    // The lambdas capture nothing, which lets them convert to plain function pointers; they reach
    // the fixture through their argument.
    const Case cases[] = {
        {"both running", [](AnimatorIKTest&) {}, 3},
        {"animator disabled", [](AnimatorIKTest& t) { t.animator->SetEnabled(false); }, 0},
        {"figure inactive", [](AnimatorIKTest& t) { t.figure->SetActive(false); }, 0},
        {"owner disabled", [](AnimatorIKTest& t) { t.owner->SetEnabled(false); }, 0},
        {"owner destroyed",
         [](AnimatorIKTest& t) {
             engine::Destroy(t.owner->gameObject());
             engine::Engine::Step();  // gone at the end of this frame
         },
         0},
        {"pass removed", [](AnimatorIKTest& t) { t.animator->RemoveIKPass(t.owner); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a fresh figure. The first TearDown undoes the SetUp the framework ran
        // before the body, and the last SetUp is undone by the framework's own TearDown, so the
        // calls stay paired.
        TearDown();
        SetUp();
        c.stop(*this);
        EXPECT_EQ(PassesOver(3), c.expected);
    }
}

TEST_F(AnimatorIKTest, PassesMayAddAndRemovePassesWhileTheyRun) {
    // Drops the fixture's pass, leaving the owner with just the two added below.
    animator->RemoveIKPass(owner);
    auto* other = GameObject::Create("Other")->AddComponent<Recorder>();
    std::vector<std::string> ran;
    animator->AddIKPass(owner, [&](Animator& a) {
        ran.push_back("first");
        // Removal goes by owner, so it takes out this pass and the second one, whose turn in the
        // same frame has not come yet. The lambda still uses its captures afterwards, so the
        // function has to stay alive until it returns.
        a.RemoveIKPass(owner);
        a.AddIKPass(other, [&](Animator&) { ran.push_back("added"); });
    });
    animator->AddIKPass(owner, [&](Animator&) { ran.push_back("second"); });
    engine::Engine::Step();
    // The pass added during the run waits for the next frame.
    EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
    engine::Engine::Step();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "added"}));
}

TEST_F(AnimatorIKTest, GoalsClampTheirWeightsClearOnRebindAndPrint) {
    animator->defaultState = "Drive";
    // Leaves the default state, so that the return to Drive after Rebind shows a real change.
    animator->Play("Wave");
    animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 2.0f);
    animator->SetIKRotationWeight(AvatarIKGoal::LeftHand, -1.0f);
    animator->SetIKRotation(AvatarIKGoal::LeftHand, engine::Quaternion::Euler(0, 90, 0));
    // Weights are held to the range 0 to 1: 2 becomes 1, and -1 becomes 0.
    EXPECT_EQ(animator->GetIKGoal(AvatarIKGoal::LeftHand).positionWeight, 1.0f);
    EXPECT_EQ(animator->GetIKGoal(AvatarIKGoal::LeftHand).rotationWeight, 0.0f);
    // The other goals are untouched.
    EXPECT_EQ(animator->GetIKGoal(AvatarIKGoal::RightHand).positionWeight, 0.0f);

    // This frame runs the fixture's pass, which is where the right hand's printed position 1, 2, 3
    // comes from.
    engine::Engine::Step();
    const engine::json printed = engine::FieldTraits<engine::IKGoals>::Save(animator->ikGoals);
    EXPECT_EQ(printed["rightHand"]["position"], engine::json::array({1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(printed["leftHand"]["positionWeight"], 1.0f);

    // No frame may run between this and the checks, or the fixture's pass would write the right
    // hand's position again.
    animator->Rebind();
    EXPECT_EQ(animator->GetCurrentState(), "Drive");
    for (AvatarIKGoal goal : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot,
                              AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
        EXPECT_EQ(animator->GetIKGoal(goal).position, Vector3{});
        EXPECT_EQ(animator->GetIKGoal(goal).positionWeight, 0.0f);
        EXPECT_EQ(animator->GetIKGoal(goal).rotationWeight, 0.0f);
    }
}

}  // namespace
