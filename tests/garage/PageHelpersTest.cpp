/*
 * Loads the GaragePages scene for each test and checks what goes with a page switch: the
 * remembered back page, the backdrops and garage room of each page, the balance labels, and the
 * guards that either start a switch or put up a dialog. Calls go to components found by their
 * scene path; results are read from the SceneController's fields, from which objects are shown and
 * from the number in the dialog's text. A switch needs several frames, so tests call Settle before
 * they look at the page it ends on.
 */
#include <gtest/gtest.h>

#include "core/Data.h"
#include "core/Dialogs.h"
#include "core/SaveSystem.h"
#include "core/SceneController.h"
#include "garage/ConditionSceneClick.h"
#include "garage/ShowEnvironment.h"
#include "garage/ShowGoldScene.h"
#include "garage/SwitchGarageScene.h"
#include "tests/core/ShellFixture.h"
#include "vehicle/Suspension.h"
#include "vehicle/TempCustomize.h"
#include "vehicle/VehicleBuilder.h"

using engine::Engine;

namespace {

class PageHelpersTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        Load("GaragePages");
        pages = Get<SceneController>("Pages");
        guards = Get<ConditionSceneClick>("Canvas/Main");
        // A fatal failure here makes GoogleTest skip the test body, so the tests use these
        // pointers without checking them.
        ASSERT_TRUE(pages && guards && Dialogs::instance);
    }
    // The dialog content on show, or -1 for none.
    static int DialogShown() {
        if (!Shown("DialogHost/DialogCanvas")) return -1;
        const std::string& text = Get<engine::Text>("DialogHost/DialogCanvas/Dialog/Text")->text;
        // The number is what follows the first space: "content 4" gives 4. A text with no space is
        // parsed from its start, because npos + 1 wraps to 0, and stoi throws if no number stands
        // there.
        return std::stoi(text.substr(text.find(' ') + 1));
    }
    // Runs a switch to its end.
    static void Settle() { Engine::Steps(61); }
    SceneController* pages = nullptr;
    ConditionSceneClick* guards = nullptr;
};

TEST_F(PageHelpersTest, APageButtonRemembersThePageItLeaves) {
    Get<SwitchGarageScene>("Canvas/Main")->SwitchScene(2);
    Settle();
    EXPECT_EQ(pages->activeScene, 2);
    EXPECT_EQ(pages->backButtonScene, 0);
    Get<SwitchGarageScene>("Canvas/Main")->SwitchScene(1);  // from a hidden page's helper
    Settle();
    // The back page comes from the page that was active at the switch, 2, and not from page 0,
    // where the helper sits.
    EXPECT_EQ(pages->backButtonScene, 2);
}

TEST_F(PageHelpersTest, BackdropsFollowThePageAndVanishDuringASwitch) {
    EXPECT_TRUE(Shown("Env0"));
    EXPECT_FALSE(Shown("Env1"));
    EXPECT_EQ(Object("Env0")->transform()->position(), engine::Vector3(5, 0, 0));  // page 0
    pages->SwitchScene(1);
    Engine::Step();
    // This must be read before Settle: one frame in, neither backdrop shows, although page 0 had
    // one and page 1 will have one.
    EXPECT_FALSE(Shown("Env0") || Shown("Env1"));
    Settle();
    EXPECT_TRUE(Shown("Env1"));
    EXPECT_EQ(Object("Env1")->transform()->position(), engine::Vector3(0, 0, 0));
    pages->SwitchScene(2);  // its entry names no backdrop
    Settle();
    EXPECT_FALSE(Shown("Env0") || Shown("Env1"));
}

TEST_F(PageHelpersTest, TheGarageHidesOnItsListedPages) {
    EXPECT_TRUE(Shown("GarageRoom"));
    pages->SwitchScene(1);
    Settle();
    EXPECT_FALSE(Shown("GarageRoom"));
    pages->SwitchScene(2);
    Settle();
    EXPECT_TRUE(Shown("GarageRoom"));
}

TEST_F(PageHelpersTest, BalanceLabelsRedrawOnRefreshCoinsAndCatchUpWhenEnabled) {
    SaveSystem::AddMoney(1234, true);
    // No frame is stepped before the label is read, so the redraw has to happen inside the
    // SaveSystem call.
    EXPECT_EQ(Get<engine::Text>("Canvas/Main/Money")->text, "1234");
    SaveSystem::AddXP(-7, true);
    EXPECT_EQ(Get<engine::Text>("Canvas/Main/XP")->text, "-7");
    SaveSystem::AddGold(55, true);  // its page is hidden
    pages->SwitchScene(1);
    Settle();
    // The gold label was inactive when the balance changed, so it can only be right if it is
    // redrawn when its page comes on.
    EXPECT_EQ(Get<engine::Text>("Canvas/Shop/Gold")->text, "55");
}

TEST_F(PageHelpersTest, BothNotEnoughOperationsShowTheSameDialogWhoseOkOpensTheGoldPage) {
    // Member pointers let one body check both methods. Hiding the dialog at the end of each pass
    // matters, since one left open by the first method would satisfy the checks for the second.
    for (auto notEnough : {&ShowGoldScene::NotEnoughMoney, &ShowGoldScene::NotEnoughGold}) {
        (ShowGoldScene::instance.Get()->*notEnough)();
        EXPECT_EQ(DialogShown(), 0);
        EXPECT_TRUE(Dialogs::instance->openSceneAfterClick);
        EXPECT_EQ(Dialogs::instance->sceneToOpen, 2);
        EXPECT_FALSE(Shown("DialogHost/DialogCanvas/Customize"));
        Dialogs::instance->HideDialog();
    }
}

TEST_F(PageHelpersTest, GuardsOpenTheirPageOrExplainWhy) {
    auto* truck = Object("Vehicles/Truck");
    auto* atv = Object("Vehicles/Atv");
    using Guard = void (ConditionSceneClick::*)(int);
    // Each row is one call of guard(1) after its vehicle state is set. Order matters at the end:
    // the trailer stored by the last row is not removed, so the row that expects none stands
    // before it.
    const struct {
        const char* name;
        Guard guard;
        int selected;  // Data.selectedVehicle
        // A plain function pointer takes only lambdas without captures, which is why the two
        // vehicles are passed as arguments.
        void (*prepare)(engine::GameObject* truck, engine::GameObject* atv);  // vehicle state
        int refusal;                                                          // -1: the page opens
    } cases[] = {
        {"axles on the truck", &ConditionSceneClick::SwitchSceneAxles, 0,
         [](engine::GameObject*, engine::GameObject*) {}, -1},
        {"kind on the truck", &ConditionSceneClick::SwitchSceneVehicleType, 0,
         [](engine::GameObject*, engine::GameObject*) {}, -1},
        {"wheels on the truck", &ConditionSceneClick::SwitchSceneWheelType, 0,
         [](engine::GameObject*, engine::GameObject*) {}, -1},
        {"wheels with tracks", &ConditionSceneClick::SwitchSceneWheelType, 0,
         [](engine::GameObject* truck, engine::GameObject*) {
             truck->GetComponent<VehicleBuilder>()->tracksEnabled = true;
         },
         3},
        {"no vehicle", &ConditionSceneClick::SwitchSceneHaveVehicle, -1,
         [](engine::GameObject*, engine::GameObject*) {}, 6},
        {"a vehicle", &ConditionSceneClick::SwitchSceneHaveVehicle, 1,
         [](engine::GameObject*, engine::GameObject*) {}, -1},
        {"the first vehicle", &ConditionSceneClick::SwitchSceneHaveVehicle, 0,
         [](engine::GameObject*, engine::GameObject*) {}, -1},
        {"trailer page, none selected", &ConditionSceneClick::SwitchSceneHaveVehiclePlusTrailer, -1,
         [](engine::GameObject*, engine::GameObject*) {}, 6},
        {"trailer page, truck", &ConditionSceneClick::SwitchSceneHaveVehiclePlusTrailer, 0,
         [](engine::GameObject*, engine::GameObject*) {}, -1},
        {"trailer page, car", &ConditionSceneClick::SwitchSceneHaveVehiclePlusTrailer, 0,
         [](engine::GameObject* truck, engine::GameObject*) {
             truck->GetComponent<Suspension>()->isCar = true;
         },
         2},
        {"trailer page, crawler", &ConditionSceneClick::SwitchSceneHaveVehiclePlusTrailer, 1,
         [](engine::GameObject*, engine::GameObject* atv) {
             atv->GetComponent<Suspension>()->isCrawler = true;
         },
         2},
        {"no trailer", &ConditionSceneClick::SwitchSceneTrailerInstalled, 0,
         [](engine::GameObject*, engine::GameObject*) {}, 15},
        {"a trailer", &ConditionSceneClick::SwitchSceneTrailerInstalled, 0,
         [](engine::GameObject*, engine::GameObject*) { SaveSystem::SetTrailer(0, 2); }, -1},
    };
    ConditionSceneClick* guard = guards;
    SceneController* switcher = pages;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data::current.selectedVehicle = c.selected;
        c.prepare(truck, atv);
        (guard->*c.guard)(1);
        // A refusal of -1 is also what DialogShown gives for no dialog, so one number covers both
        // outcomes: "no vehicle" expects dialog 6 and no switch, "a vehicle" expects -1 and a
        // switch under way.
        EXPECT_EQ(DialogShown(), c.refusal);
        EXPECT_EQ(switcher->loading, c.refusal < 0);
        if (c.refusal >= 0) {
            EXPECT_FALSE(Dialogs::instance->openSceneAfterClick);
        }
        Settle();
        // The way back to page 0 goes without a fade so that it is over at once: the next row
        // reads loading with no frame in between, and a switch still running would look like a
        // page opened by its guard.
        switcher->enableFadeEffects = false;
        switcher->SwitchScene(0);
        switcher->enableFadeEffects = true;
        Dialogs::instance->HideDialog();
        // These flags belong to scene objects that all rows share; left set, they would change the
        // outcome of later rows on the truck.
        truck->GetComponent<VehicleBuilder>()->tracksEnabled = false;
        truck->GetComponent<Suspension>()->isCar = false;
    }
}

TEST_F(PageHelpersTest, KindAndAxleGuardsTestTheVehicleOnShow) {
    // The ATV is on show: move it to the front of the row and enable the guards again.
    Object("Vehicles/Atv")->transform()->SetAsFirstSibling();
    guards->gameObject()->SetActive(false);
    guards->gameObject()->SetActive(true);
    // The same two guards let the truck through in the table above. With the ATV first in the row
    // they refuse, with dialog 2 for the kind and dialog 1 for the axles.
    guards->SwitchSceneVehicleType(1);
    EXPECT_EQ(DialogShown(), 2);
    Dialogs::instance->HideDialog();
    guards->SwitchSceneAxles(1);
    EXPECT_EQ(DialogShown(), 1);
    EXPECT_FALSE(pages->loading);
}

TEST_F(PageHelpersTest, LeavingTheCustomisationAsksAndExitDropsThePreview) {
    TempCustomize* preview = TempCustomize::instance.Get();
    ASSERT_NE(preview, nullptr);
    // The flag alone makes the guard ask before it leaves; no real preview is built.
    preview->modified = true;
    guards->SwitchSceneFromCustomize(2);
    EXPECT_TRUE(Shown("DialogHost/DialogCanvas/Customize"));
    // The customisation question has a text of its own, apart from the Dialog/Text that
    // DialogShown reads, so it is looked up by its path.
    EXPECT_EQ(Get<engine::Text>("DialogHost/DialogCanvas/Customize/Text")->text, "content 4");
    Dialogs::instance->ClickExit();
    EXPECT_FALSE(preview->modified);
    // ClickExit is given no page: the 2 passed to the guard has to be kept while the dialog is
    // open. The switch starts in the click and reaches page 2 after Settle.
    EXPECT_TRUE(pages->loading);
    Settle();
    EXPECT_EQ(pages->activeScene, 2);
}

}  // namespace
