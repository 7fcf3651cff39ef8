#include <gtest/gtest.h>

#include "core/InfoMessage.h"
#include "core/LoadingMessages.h"
#include "tests/core/ShellFixture.h"

using engine::Engine;

namespace {

class InfoMessageTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Load("Toast");
        toast = InfoMessage::instance.Get();
        ASSERT_NE(toast, nullptr);
    }
    static const engine::Text* Label() { return Get<engine::Text>("Canvas/Toast"); }
    // Frames run until the label is hidden, counted from the call that showed the first toast;
    // `second` is shown after frame `secondAfter` (0 for none).
    int FrameHidden(int secondAfter) {
        toast->ShowMessage("REAR DIFF LOCK");
        for (int frame = 1; frame <= 200; ++frame) {
            Engine::Step();
            if (frame == secondAfter)
                toast->ShowMessage("LOW GEAR");
            else if (!Shown("Canvas/Toast"))
                return frame;
        }
        return -1;
    }
    InfoMessage* toast = nullptr;
};

TEST_F(InfoMessageTest, AToastFadesInOver30FramesOutOver30AndHidesOnThe61st) {
    EXPECT_FALSE(Shown("Canvas/Toast"));
    toast->ShowMessage("LOW GEAR");
    EXPECT_TRUE(Shown("Canvas/Toast"));
    EXPECT_EQ(Label()->text, "LOW GEAR");
    Engine::Steps(15);
    EXPECT_NEAR(Label()->color.a, 0.5f, 1e-5f);
    EXPECT_EQ(Label()->color.r, 1.0f);  // the authored colour, faded
    Engine::Steps(15);
    EXPECT_NEAR(Label()->color.a, 1.0f, 1e-5f);
    Engine::Steps(30);  // frame 60
    EXPECT_TRUE(Shown("Canvas/Toast"));
    EXPECT_NEAR(Label()->color.a, 0.0f, 1e-5f);
    Engine::Step();
    EXPECT_FALSE(Shown("Canvas/Toast"));
}

// Two toasts share one fade: a second one continues the running fade-in; during a fade-out
// both steps run on the shared timePassed, and whichever passes first ends as it would alone.
TEST_F(InfoMessageTest, OverlappingToastsShareOneFade) {
    const struct {
        int secondAfter;
        int hidden;
    } cases[] = {
        {0, 61},   // alone
        {10, 61},  // during the fade-in: the first toast's timing holds
        {40, 81},  // early in the fade-out: the fade-in ends first, a full fade-out follows
        {55, 58},  // late in the fade-out: it ends first and hides the new text at once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondAfter);
        toast->canFadeIn = toast->canFadeOut = false;
        toast->timePassed = 0.0f;
        EXPECT_EQ(FrameHidden(c.secondAfter), c.hidden);
        if (c.secondAfter) {
            EXPECT_EQ(Label()->text, "LOW GEAR");
        }
    }
}

TEST_F(InfoMessageTest, ALateSecondToastRunsTheRestOfItsFadeOnTheHiddenLabel) {
    EXPECT_EQ(FrameHidden(55), 58);
    EXPECT_TRUE(toast->canFadeIn);
    Engine::Steps(119 - 58 - 1);
    EXPECT_TRUE(toast->canFadeOut);
    Engine::Step();  // frame 119
    EXPECT_FALSE(toast->canFadeIn || toast->canFadeOut);
    EXPECT_FALSE(Shown("Canvas/Toast"));
}

TEST_F(InfoMessageTest, ACameraChangeShowsTheToastOfTheFirstKindItsNameCarries) {
    const struct {
        const char* camera;
        const char* shown;  // "" for none
    } cases[] = {
        {"Follow", "FOLLOW CAMERA"},       {"Driver", "INTERIOR CAMERA"},
        {"DragCam", "FREE CAMERA"},        {"BACK FOLLOW DRIVER", "FOLLOW CAMERA"},
        {"driverDrag", "INTERIOR CAMERA"}, {"Orbit", ""},
    };
    for (const auto& c : cases) {
        toast->Hide();
        toast->ShowCameraMessage(c.camera);
        EXPECT_EQ(Shown("Canvas/Toast") ? Label()->text : "", c.shown) << c.camera;
    }
}

TEST_F(InfoMessageTest, ALoadingTipShowsItsTextAndHidesAMissingPicture) {
    EXPECT_EQ(Get<engine::Text>("Canvas/Tip/Text")->text, "Mud slows you down");
    EXPECT_FALSE(Shown("Canvas/Tip/Picture"));
    // No texts: the label keeps its editor text and the first picture shows.
    EXPECT_EQ(Get<engine::Text>("Canvas/EmptyTip/Text")->text, "tip from the editor");
    EXPECT_TRUE(Shown("Canvas/EmptyTip/Picture"));
    ASSERT_NE(Get<engine::Image>("Canvas/EmptyTip/Picture")->sprite, nullptr);
    EXPECT_EQ(Get<engine::Image>("Canvas/EmptyTip/Picture")->sprite->name, "Thumbs/Tip");
}

TEST_F(InfoMessageTest, TheLoadingWheelTurns15DegreesAFrame) {
    engine::Transform* wheel = Object("Canvas/Wheel")->transform();
    const float before = wheel->localEulerAngles().z;
    Engine::Steps(2);
    EXPECT_NEAR(wheel->localEulerAngles().z - before, 30.0f, 1e-3f);
}

}  // namespace
