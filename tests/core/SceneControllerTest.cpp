/*
 * Drives page switching in the "Garage" scene by calling the controller and stepping the engine a
 * known number of frames. Page visibility, the "Loading" layer, the loading flag and the active
 * index are checked apart from one another, because they change at different moments of one
 * switch. SetUp loads the scene afresh, so page 0 is where the tests begin.
 */
#include <gtest/gtest.h>

#include "core/SceneController.h"
#include "tests/core/ShellFixture.h"

using engine::Engine;

namespace {

class SceneControllerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Load("Garage");
        pages = Get<SceneController>("Pages");
        ASSERT_NE(pages, nullptr);
    }
    // Which of the three pages are active.
    static std::string ActivePages() {
        // One digit per page in index order, so "010" means page 1 alone; comparing the whole
        // string also catches two pages active at once.
        std::string out;
        for (const char* page : {"Canvas/Main", "Canvas/Shop", "Canvas/Gold"})
            out += Shown(page) ? "1" : "0";
        return out;
    }
    SceneController* pages = nullptr;
};

TEST_F(SceneControllerTest, OnlyTheStartPageIsShownAndTheLoadingLayerIsHidden) {
    EXPECT_EQ(ActivePages(), "100");
    EXPECT_FALSE(Shown("Loading"));
    EXPECT_EQ(pages->activeScene, 0);
}

TEST_F(SceneControllerTest, ASwitchFadesInSwapsOnFrame31AndEndsOnFrame61) {
    const engine::Image* image = Get<engine::Image>("Loading/Image");
    // Read before the switch, which sets the alpha to zero at once; this is the peak that the fade
    // has to reach, with half of it expected after 15 of 30 frames.
    const float alpha = image->color.a;
    pages->SwitchScene(2);
    EXPECT_TRUE(Shown("Loading"));
    EXPECT_EQ(image->color.a, 0.0f);
    Engine::Steps(15);
    EXPECT_NEAR(image->color.a, alpha * 0.5f, 1e-5f);
    pages->SwitchScene(1);  // dropped, not queued
    Engine::Steps(15);      // frame 30
    EXPECT_EQ(ActivePages(), "100");
    EXPECT_NEAR(image->color.a, alpha, 1e-5f);
    Engine::Step();  // frame 31
    EXPECT_EQ(ActivePages(), "001");
    // The index lags behind the visible page: page 2 is already active here, but the index moves
    // only when the fade-out ends.
    EXPECT_EQ(pages->activeScene, 0);
    EXPECT_TRUE(pages->loading);
    Engine::Steps(29);  // frame 60
    EXPECT_TRUE(pages->loading);
    EXPECT_NEAR(image->color.a, 0.0f, 1e-5f);
    Engine::Step();  // frame 61
    EXPECT_FALSE(pages->loading);
    EXPECT_FALSE(Shown("Loading"));
    EXPECT_EQ(pages->activeScene, 2);
    EXPECT_EQ(ActivePages(), "001");
}

TEST_F(SceneControllerTest, BackIsDroppedDuringASwitchAndLeadsToTheMainPageAfterwards) {
    // A value other than 0 shows whether a click was taken: a dropped one leaves 2, an accepted
    // one goes to page 2 and resets the target to 0 at once.
    pages->backButtonScene = 2;
    pages->SwitchScene(1);
    pages->ClickBack();
    EXPECT_EQ(pages->backButtonScene, 2);
    Engine::Steps(61);
    EXPECT_EQ(pages->activeScene, 1);
    pages->ClickBack();
    EXPECT_EQ(pages->backButtonScene, 0);
    Engine::Steps(61);
    EXPECT_EQ(pages->activeScene, 2);
    pages->ClickBack();
    Engine::Steps(61);
    EXPECT_EQ(pages->activeScene, 0);
}

TEST_F(SceneControllerTest, APageOutsideTheListIsLoggedAndChangesNothing) {
    for (int page : {-1, 3, 100}) {
        SCOPED_TRACE(page);
        testing_support::LogCapture log;
        pages->SwitchScene(page);
        EXPECT_EQ(log.errors.size(), 1u);
        EXPECT_FALSE(pages->loading);
        EXPECT_FALSE(Shown("Loading"));
        // As long as a full faded switch, so one that had wrongly started would have ended by now
        // and be seen.
        Engine::Steps(61);
        EXPECT_EQ(ActivePages(), "100");
        EXPECT_EQ(pages->activeScene, 0);
    }
    pages->SwitchScene(1);  // a valid switch still runs
    Engine::Steps(61);
    EXPECT_EQ(pages->activeScene, 1);
}

TEST_F(SceneControllerTest, WithoutFadesASwitchCompletesAtOnce) {
    pages->enableFadeEffects = false;
    pages->SwitchScene(1);
    EXPECT_FALSE(pages->loading);
    EXPECT_FALSE(Shown("Loading"));
    EXPECT_EQ(pages->activeScene, 1);
    EXPECT_EQ(ActivePages(), "010");

    // Fades switched off in the middle of a switch: the next frame finishes it.
    pages->enableFadeEffects = true;
    pages->SwitchScene(2);
    // Five frames are well short of the swap on frame 31, so the single step below has to both
    // swap the pages and end the switch.
    Engine::Steps(5);
    pages->enableFadeEffects = false;
    Engine::Step();
    EXPECT_FALSE(pages->loading);
    EXPECT_EQ(pages->activeScene, 2);
    EXPECT_EQ(ActivePages(), "001");
}

}  // namespace
