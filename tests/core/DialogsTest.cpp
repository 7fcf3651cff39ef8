/*
 * Drives the garage scene's dialogs with simulated taps and checks which panel shows, what it says
 * and what its buttons do to the page switcher. The fixture loads the scene before a test and
 * keeps raw pointers to the dialogs and the switcher living in it. Panels are found by object
 * path, and a hidden DialogCanvas stands for no open dialog. The preview drop reports through
 * file-level flags, since the dropper used here is a plain function pointer that cannot capture.
 */
#include <gtest/gtest.h>

#include "core/ClickToEnter.h"
#include "core/CustomizePreview.h"
#include "core/Data.h"
#include "core/Dialogs.h"
#include "core/SaveSystem.h"
#include "core/SceneController.h"
#include "platform/localization.h"
#include "tests/core/ShellFixture.h"

using engine::Engine;

namespace {

// What the preview drop saw of the page switcher.
bool dropped = false;
// True when the switcher had already left page 0 at the moment the preview was dropped.
bool switchRunningAtDrop = false;

class DialogsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Load("Garage");
        dialogs = Dialogs::instance.Get();
        pages = Get<SceneController>("Pages");
        ASSERT_TRUE(dialogs && pages);
        // The flags outlive a single test, so they are cleared here.
        dropped = switchRunningAtDrop = false;
    }
    void TearDown() override {
        // The dropper is registered statically and would otherwise stay installed for the tests
        // that follow.
        CustomizePreview::SetDropper(nullptr);
        ShellTest::TearDown();
    }
    static std::string DialogText() {
        return Get<engine::Text>("DialogHost/DialogCanvas/Dialog/Text")->text;
    }
    Dialogs* dialogs = nullptr;
    SceneController* pages = nullptr;
};

TEST_F(DialogsTest, EveryDialogStartsHidden) {
    EXPECT_FALSE(Shown("DialogHost/DialogCanvas"));
}

TEST_F(DialogsTest, OkOpensItsPageAndTheBackTargetBecomesThePageThatWasShown) {
    // With fades off, the checks can read the new page straight after the tap, with no engine step
    // in between.
    pages->enableFadeEffects = false;
    pages->SwitchScene(1);
    dialogs->ShowDialogs(0, true, 2, false);
    EXPECT_TRUE(Shown("DialogHost/DialogCanvas/Dialog"));
    EXPECT_EQ(DialogText(), "content 0");
    engine::EventSystem::Tap(Object("DialogHost/DialogCanvas/Dialog/OK"));
    EXPECT_FALSE(Shown("DialogHost/DialogCanvas"));
    // Page 1 was showing and the dialog targeted page 2, so OK makes 2 active and leaves 1 as the
    // page to go back to.
    EXPECT_EQ(pages->backButtonScene, 1);
    EXPECT_EQ(pages->activeScene, 2);
}

TEST_F(DialogsTest, PortugueseReplacesTheThreeTranslatedTexts) {
    Data::current.gameLanguage = Language::Portuguese;
    engine::LocalizationManager::SetCurrentLanguage("Portuguese");
    const struct {
        int content;
        const char* shown;
    } cases[] = {
        {7, "Bem-vindo!"},
        {6, "Nenhum veículo."},
        {0, "Dinheiro insuficiente."},
        {5, "content 5"},  // not translated
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        dialogs->ShowDialogs(c.content, false, 0, false);
        EXPECT_EQ(DialogText(), c.shown);
        // Only the Dialog panel is translated. The Customize panel gets the same index but keeps
        // the text from the content list.
        EXPECT_EQ(Get<engine::Text>("DialogHost/DialogCanvas/Customize/Text")->text,
                  dialogs->content[c.content]);
    }
}

TEST_F(DialogsTest, AContentIndexOutsideTheListShowsAnEmptyTextThatOkCloses) {
    for (int content : {-1, 16, 99}) {
        SCOPED_TRACE(content);
        // A valid text is shown first, so that a bad index which merely left the old text standing
        // would fail the empty check.
        dialogs->ShowDialogs(3, false, 0, false);
        dialogs->ShowDialogs(content, false, 0, false);
        EXPECT_TRUE(Shown("DialogHost/DialogCanvas/Dialog"));
        EXPECT_EQ(DialogText(), "");
        engine::EventSystem::Tap(Object("DialogHost/DialogCanvas/Dialog/OK"));
        EXPECT_FALSE(Shown("DialogHost/DialogCanvas"));
    }
}

TEST_F(DialogsTest, ExitDropsThePreviewBeforeTheSwitchAndStillSwitchesWithoutOne) {
    pages->enableFadeEffects = false;
    for (bool withPreview : {true, false}) {
        SCOPED_TRACE(withPreview);
        dropped = false;
        // The plus turns the lambda into a function pointer, which the conditional needs to find a
        // common type with nullptr.
        CustomizePreview::SetDropper(withPreview ? +[] {
            dropped = true;
            switchRunningAtDrop = Get<SceneController>("Pages")->activeScene != 0;
        }
                                                 : nullptr);
        // Each round starts from page 0 because the dropper takes any other active page as a sign
        // that the switch came first.
        pages->SwitchScene(0);
        dialogs->openSceneAfterClick = false;
        dialogs->sceneToOpen = 2;
        dialogs->ShowDialog(4, true);
        EXPECT_TRUE(Shown("DialogHost/DialogCanvas/Customize"));
        EXPECT_FALSE(Shown("DialogHost/DialogCanvas/Dialog"));
        engine::EventSystem::Tap(Object("DialogHost/DialogCanvas/Customize/Exit"));
        EXPECT_EQ(dropped, withPreview);
        EXPECT_FALSE(switchRunningAtDrop);
        EXPECT_EQ(pages->activeScene, 2);
        EXPECT_FALSE(Shown("DialogHost/DialogCanvas"));
    }
}

TEST_F(DialogsTest, TheRateDialogAndItsFollowUp) {
    dialogs->ShowRateDialog();
    engine::EventSystem::Tap(Object("DialogHost/DialogCanvas/Rate/No"));
    EXPECT_TRUE(Shown("DialogHost/DialogCanvas/RateNo"));
    EXPECT_FALSE(Shown("DialogHost/DialogCanvas/Rate"));
    // Declining and postponing both leave the question open for another time; only the Rate button
    // ends it.
    EXPECT_TRUE(SaveSystem::CanShowRateDialog());
    engine::EventSystem::Tap(Object("DialogHost/DialogCanvas/RateNo/Later"));
    EXPECT_FALSE(Shown("DialogHost/DialogCanvas"));
    EXPECT_TRUE(SaveSystem::CanShowRateDialog());

    dialogs->ShowRateDialog();
    engine::EventSystem::Tap(Object("DialogHost/DialogCanvas/Rate/Rate"));
    EXPECT_FALSE(Shown("DialogHost/DialogCanvas"));
    EXPECT_FALSE(SaveSystem::CanShowRateDialog());
    // Exactly one address also shows that the No and Later taps opened nothing.
    ASSERT_EQ(engine::Application::OpenedURLs().size(), 1u);
    EXPECT_EQ(engine::Application::OpenedURLs()[0], "market://details?id=com.zelvo.tundrak");
}

TEST_F(DialogsTest, TheSeventhTapOpensTheEnterCodeDialogAndAnEnableStartsTheCountAgain) {
    engine::GameObject* logo = Object("Canvas/Main/Logo");
    for (int i = 0; i < 6; ++i) engine::EventSystem::Tap(logo);
    EXPECT_FALSE(Shown("DialogHost/DialogCanvas"));
    engine::EventSystem::Tap(logo);
    EXPECT_TRUE(Shown("DialogHost/DialogCanvas/EnterCode"));
    EXPECT_EQ(logo->GetComponent<ClickToEnter>()->counter, 0);
    dialogs->CloseCodeDialog();

    // Five taps and then six would pass seven at the second tap of the new batch, so the dialog
    // stays hidden only if switching the logo off and on set the count back to 0.
    for (int i = 0; i < 5; ++i) engine::EventSystem::Tap(logo);
    logo->SetActive(false);
    logo->SetActive(true);
    for (int i = 0; i < 6; ++i) engine::EventSystem::Tap(logo);
    EXPECT_FALSE(Shown("DialogHost/DialogCanvas"));
}

}  // namespace
