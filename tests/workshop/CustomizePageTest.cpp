// The customisation page and its panels on the builder model (tests/fixtures/suspension): the
// strips it builds and relabels, what opening it leaves alone, the slider panels' steps and
// labels, and the body panel's wrapping.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Data.h"
#include "core/SaveSystem.h"
#include "platform/engine.h"
#include "platform/engine/Prefs.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/MemoryStore.h"
#include "tests/workshop/PageWidgets.h"
#include "vehicle/CameraRotation.h"
#include "vehicle/Price.h"
#include "vehicle/TempCustomize.h"
#include "vehicle/VehicleBuilder.h"
#include "vehicle/WrapHolder.h"
#include "workshop/CustomizeController.h"
#include "workshop/LookPanels.h"
#include "workshop/PositionCamera.h"
#include "workshop/SliderPanels.h"

using engine::Color;
using engine::Engine;
using engine::GameObject;
using engine::Transform;

namespace {

// The slot each test selects, saves to and spawns from; the "_savedindex-0" suffix in Spawn()
// spells the same number by hand, so changing one means changing both.
constexpr int kSlot = 0;

using workshop_testing::ButtonNamed;
using workshop_testing::Child;
using workshop_testing::Label;

// The page with its strips, tabs, pickers and labels around the builder model in slot 0, whose
// parts, rims and tires carry prices.
class CustomizePageTest : public testing_support::EngineTest {
protected:
    CustomizePageTest() : EngineTest("suspension") {}

    // The base class goes first because the objects made here need its engine set up. The wrap
    // holder gets three null entries: the wrap panel test needs how many there are, which makes
    // index 2 the last wrap, and not their contents.
    void SetUp() override {
        EngineTest::SetUp();
        Data::current.selectedVehicle = kSlot;
        GameObject::Create("Wraps")->AddComponent<WrapHolder>()->wraps = {nullptr, nullptr,
                                                                          nullptr};
        stage = GameObject::Create("Stage");
    }
    // The selection lives in Data::current, outside the fixture, so it would carry over into the
    // next test if it were not put back to -1 here.
    void TearDown() override {
        Data::current.selectedVehicle = -1;
        EngineTest::TearDown();
    }

    // The vehicle on the stage; `categories` false takes its body mods away first.
    VehicleBuilder* Spawn(bool categories = true) {
        GameObject* model =
            engine::Instantiate(engine::Resources::LoadPrefab("MainVehicles/Builder"));
        // The slot number travels in the object's name, so it is appended before the model joins
        // the stage and before the first frame runs.
        model->name += "_savedindex-0";
        model->transform()->SetParent(stage->transform(), false);
        Engine::Step();
        if (!categories) {
            // A model with no categories: they go, and the builder looks again.
            Transform* mods = model->transform()->Find("body/BodyMods");
            // Destroy takes effect later, so childCount() holds still during the loop and the
            // index reaches each child. With immediate removal the children would shift down and
            // every second one would be skipped. A missing BodyMods node ends the loop at once.
            for (int i = 0; mods && i < mods->childCount(); ++i)
                engine::Destroy(mods->GetChild(i)->gameObject());
            // The destroyed categories have to be gone before the model is switched off and on, or
            // the builder would find them again on its second look.
            Engine::Step();
            model->SetActive(false);
            model->SetActive(true);
        }
        VehicleBuilder* b = model->GetComponent<VehicleBuilder>();
        // Prices follow the position in the list: rim 0 costs 100, rim 1 costs 200, rim 2 costs
        // 300. None is zero, so a rim's OWNED label cannot come from a free price.
        for (auto* list : {&b->frontRimsL, &b->rearRimsL, &b->frontTiresL, &b->rearTiresL})
            for (size_t i = 0; i < list->size(); ++i)
                (*list)[i]->gameObject()->AddComponent<Price>()->price = 100 * int(i + 1);
        // Part p costs 1000 * p, so part 0 of each category is free and part 2 costs 2000. The
        // expected labels and bills below rest on this.
        for (const auto& category : b->bodyMods)
            for (int p = 0; p < category->childCount(); ++p)
                category->GetChild(p)->gameObject()->AddComponent<Price>()->price = 1000 * p;
        return b;
    }

    // Builds the page, closed; Open() starts the preview and shows it.
    void Page() {
        page = GameObject::Create("Customize");
        // The page stays inactive while its fields are filled in, so its components are not
        // enabled with half of their references missing.
        page->SetActive(false);
        preview = page->AddComponent<TempCustomize>();
        preview->vehicleParent = stage->transform();
        c = page->AddComponent<CustomizeController>();
        c->vehicleParent = stage->transform();
        c->modText = Label(page, "ModText");
        c->titleMenu = Label(page, "TitleMenu");
        c->colorButton = ButtonNamed(page, "ColorButton")->GetComponent<engine::Button>();
        c->metallicButton = ButtonNamed(page, "MetallicButton")->GetComponent<engine::Button>();
        GameObject* tabs = Child(page, "Tabs");
        ButtonNamed(tabs, "Front");
        ButtonNamed(tabs, "Rear");
        c->frontRearHolder = tabs->transform();
        for (auto* picker : {&c->colorPicker, &c->colorPickerBody, &c->colorPickerRims})
            *picker = Child(page, "Picker")->AddComponent<engine::ColorPicker>();
        // The pickers call the page, as the scene binds them.
        c->colorPicker->onValueChanged.AddListener([this](Color col) { c->SetColor(col); });
        // These bindings give the opening test its force: a picker that was set with a
        // notification would call back into the page and could write a colour into the preview.
        c->colorPickerBody->onValueChanged.AddListener([this](Color col) { c->SetBodyColor(col); });
        c->colorPickerRims->onValueChanged.AddListener([this](Color col) { c->SetColorRims(col); });
        GameObject* templates = Child(page, "Templates");
        // The holder is switched off rather than the two templates, which keeps them out of sight
        // while their own active flags stay on.
        templates->SetActive(false);
        GameObject* option = ButtonNamed(templates, "OptionItem");
        option->AddComponent<engine::RectTransform>();
        c->optionItem = option;
        GameObject* part = Child(templates, "PartItem");
        part->AddComponent<engine::RectTransform>();
        part->AddComponent<engine::Image>();
        part->AddComponent<engine::Button>();
        Child(Child(part, "Thumb"), "Picture")->AddComponent<engine::Image>();
        Label(part, "Label");
        c->partItem = part;
        c->optionParent = Child(page, "Options")->AddComponent<engine::RectTransform>();
        c->partParent = Child(page, "Parts")->AddComponent<engine::RectTransform>();
        // The two highlight colours differ from each other and from the default white, so a test
        // can tell a chosen item by comparing its image colour.
        c->activeOptionColor = Color::red();
        c->activePartColor = Color::green();
    }
    // The preview loads the saved look before the page becomes active, because the page takes its
    // chosen part and picker colours from the stored look as it opens.
    void Open() {
        preview->ResetToSaved();
        page->SetActive(true);
    }
    // Reads the strip from left to right, one text per item. Passing true also finds a label whose
    // object is inactive.
    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (const auto& item : c->PartItems())
            out.push_back(item->GetComponentInChildren<engine::Text>(true)->text);
        return out;
    }
    // Looks at the image on the item itself, not the picture inside its thumb, since the highlight
    // is put on the item's own image.
    std::vector<bool> Chosen() const {
        std::vector<bool> out;
        for (const auto& item : c->PartItems())
            out.push_back(item->GetComponent<engine::Image>()->color == Color::green());
        return out;
    }

    // A member of the fixture, so each test has its own store, built before SetUp() and still
    // alive during TearDown().
    test_support::MemoryStore store;
    // The engine owns the objects behind these pointers; the fixture does not delete them. The
    // page, preview and controller stay null until Page() has run.
    GameObject* stage = nullptr;
    GameObject* page = nullptr;
    TempCustomize* preview = nullptr;
    CustomizeController* c = nullptr;
};

TEST_F(CustomizePageTest, OpeningBuildsTheStripsAndChangesNeitherThePreviewNorTheBill) {
    // The customisation is stored before Spawn() so that the builder finds it when it comes up.
    // That is what makes part 1 owned, and later keeps the bill at 0 although the part is priced
    // at 1000.
    SaveSystem::OwnedVehicleSetCustomization(kSlot, "Front_Bumpers", 1);
    SaveSystem::OwnedVehicleSetModPartColor(kSlot, "Front_Bumpers", 1, "#FF0000");
    SaveSystem::OwnedVehicleSetCustomizationString(kSlot, "FrontRimsColor", "#00FF00");
    Spawn();
    Page();
    Open();
    // The model has five categories. The tests rely on their order: the front bumpers are 0, the
    // winch is 1 and the fenders are 4.
    ASSERT_EQ(c->OptionItems().size(), 5u);
    EXPECT_EQ(c->OptionItems()[0]->GetComponentInChildren<engine::Text>(true)->text,
              "FRONT BUMPERS");
    EXPECT_EQ(c->OptionItems()[0]->GetComponent<engine::Image>()->color, Color::red());
    EXPECT_EQ(c->OptionItems()[1]->GetComponent<engine::Image>()->color,
              CustomizeController::kNotCurrent);
    // Part 0 is free, so owned, and the stored part 1 was applied once; it is the chosen one.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"OWNED", "OWNED", "$2000", "$3000"}));
    EXPECT_EQ(Chosen(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(c->modText->text, "FRONT BUMPERS");
    // The pickers took the stored colours without calling the page: the preview still holds
    // the stored look, and the bill is free. No paint is stored: its picker keeps white.
    EXPECT_EQ(preview->look.bodyModColors[0], "#FF0000");
    EXPECT_EQ(preview->look.frontRimsColor, "#00FF00");
    EXPECT_EQ(preview->look.bodyColor, "");
    EXPECT_EQ(c->colorPickerBody->color(), Color::white());
    EXPECT_EQ(preview->totalPrice, 0);
}

TEST_F(CustomizePageTest, AVehicleWithoutBodyModCategoriesOpensWithEmptyStrips) {
    VehicleBuilder* b = Spawn(false);
    ASSERT_TRUE(b->bodyMods.empty());
    Page();
    Open();
    // One more frame with the page open, so that work done after opening also meets the empty
    // category list.
    Engine::Step();
    EXPECT_TRUE(c->OptionItems().empty());
    EXPECT_TRUE(c->PartItems().empty());
    EXPECT_TRUE(preview->look.bodyMods.empty());
    // With no categories even index 0 is out of range, so both clicks must return without touching
    // the look or the bill.
    c->ClickBodyMod(0);
    c->ClickPart(1);
    EXPECT_TRUE(preview->look.bodyMods.empty());
    EXPECT_EQ(preview->totalPrice, 0);
}

TEST_F(CustomizePageTest, AnotherCategoryRebuildsThePartStripOnceTheOldItemsAreGone) {
    Spawn();
    Page();
    Open();
    c->ClickBodyMod(1);  // the winch: None, Small, Big
    // The old items are on their way out: the strip holds none of them any more.
    EXPECT_TRUE(c->PartItems().empty());
    // The caption is checked straight after this call, but the labels only after the next frame,
    // when the new items have replaced the old ones.
    c->RefreshBottomPartMenu();
    EXPECT_EQ(c->modText->text, "WINCH");
    Engine::Step();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"OWNED", "$1000", "$2000"}));
    c->ClickPart(2);
    EXPECT_EQ(preview->look.bodyMods[1], 2);
    EXPECT_EQ(Chosen(), (std::vector<bool>{false, false, true}));
    // The bill is the price of winch part 2, 1000 * 2; the other categories stay on their free
    // part and add nothing.
    EXPECT_EQ(preview->totalPrice, 2000);
}

TEST_F(CustomizePageTest, TheRearTabRelabelsTheSameRimsAndNeverPassesTheRearList) {
    VehicleBuilder* b = Spawn();
    // Only the rear rim is stored as owned, so the same three items must read differently under
    // the two tabs: $300 for rim 2 in front, OWNED at the rear.
    SaveSystem::SetOwned(kSlot, "RearRims", 2);
    Page();
    Open();
    c->ClickMenuItem(2);
    Engine::Step();
    ASSERT_EQ(c->PartItems().size(), 3u);
    // A rim reads owned only once applied, whatever its price.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"$100", "$200", "$300"}));
    c->ClickRearRims();
    EXPECT_EQ(Labels(), (std::vector<std::string>{"$100", "$200", "OWNED"}));
    // The rear tab is still the current one, so the click goes to rearRims and not to the front
    // rims.
    c->ClickRim(2);
    EXPECT_EQ(preview->look.rearRims, 2);
    EXPECT_EQ(Chosen(), (std::vector<bool>{false, false, true}));
    // A rear list shorter than the strip: only its entries are relabelled.
    b->rearRimsL.resize(1);
    SaveSystem::SetOwned(kSlot, "RearRims", 0);
    c->ClickRearRims();
    // Item 0 changes from $100 to OWNED because rear rim 0 has just been stored. Items 1 and 2
    // keep the text of the earlier pass, since the rear list now ends after one entry and reading
    // further would run past the vector.
    EXPECT_EQ(Labels(), (std::vector<std::string>{"OWNED", "$200", "OWNED"}));
}

TEST_F(CustomizePageTest, OnlyACategoryWithAnAngleTurnsTheCamera) {
    VehicleBuilder* b = Spawn();
    // An angle above a full turn shows that the page reduces it: 450 - 360 gives the 90 expected
    // below.
    b->bodyMods[1]->gameObject()->AddComponent<CameraRotation>()->angle = 450;  // the winch
    Page();
    c->PositionCamera = page->AddComponent<PositionCamera>();
    // A marker value set before Open(), so that a write to the camera during opening would show.
    c->PositionCamera->targetAngle = 123;
    Open();
    EXPECT_EQ(c->PositionCamera->targetAngle, 123) << "the bumpers have no angle";
    c->ClickBodyMod(1);
    EXPECT_EQ(c->PositionCamera->targetAngle, 90);
    c->ClickBodyMod(2);
    // Category 2 has no CameraRotation, so the camera keeps the winch's 90 instead of going back
    // to a default.
    EXPECT_EQ(c->PositionCamera->targetAngle, 90);
}

TEST_F(CustomizePageTest, SnowTracksRefuseTheWheelMenus) {
    VehicleBuilder* b = Spawn();
    Page();
    Open();
    // Set after opening, so the page starts on menu 0 in the normal way and only the click meets
    // the tracks. The refusal must leave both the menu and its five items as they were.
    b->tracksEnabled = true;
    c->ClickMenuItem(3);
    EXPECT_EQ(c->selectedMenu, 0);
    EXPECT_EQ(c->OptionItems().size(), 5u);
}

TEST(CustomizeStrips, TheHolderWidensPast800Units) {
    // The extra width is items * spacing - 800, or 0 when that is negative: 5 * 140 = 700 gives 0,
    // 6 * 140 = 840 gives 40, and 10 * 140 = 1400 gives 600.
    const struct {
        int items;
        float spacing;
        float width;
    } cases[] = {{5, 140, 0}, {6, 140, 40}, {13, 60, 0}, {14, 60, 40}, {10, 140, 600}};
    for (const auto& k : cases) {
        engine::RectTransform rect;
        // With the anchors stretched from 0 to 1, sizeDelta.x is the width added to the parent's.
        // The pivot at x = 0 makes that width grow to the right only.
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.sizeDelta = {0, 0};
        rect.pivot = {0, 0.5f};
        CustomizeController::StretchScrollHorizontal(&rect, k.items, k.spacing);
        EXPECT_FLOAT_EQ(rect.sizeDelta.x, k.width) << k.items << " x " << k.spacing;
        EXPECT_FLOAT_EQ(rect.anchoredPosition.x, 0) << "the left edge stays";
    }
}

TEST(SliderPanels, TheLabelRoundsToTwoDecimalsHalvesToEven) {
    // 0.125 and 0.375 are exact in binary, so they are true halves: 0.125 goes down to the even
    // 0.12 and 0.375 up to the even 0.38. Trailing zeros are dropped, so 1.0 reads "1".
    const std::pair<float, const char*> cases[] = {
        {0.35f, "0.35"},  {1.0f, "1"},      {0.0f, "0"},  {2.5f, "2.5"},
        {0.125f, "0.12"}, {0.375f, "0.38"}, {10.0f, "10"}};
    for (auto [value, label] : cases) EXPECT_EQ(SliderLabel(value), label) << value;
}

TEST(SliderPanels, HoldingStepsOnThe10thFrameAndEvery5thAfter) {
    HoldRepeat hold;
    hold.pressed = true;
    std::vector<int> steps;
    // 22 frames cover the first wait and two repeats and end before the next step, due on frame
    // 25.
    for (int frame = 1; frame <= 22; ++frame)
        if (hold.Tick()) steps.push_back(frame);
    EXPECT_EQ(steps, (std::vector<int>{10, 15, 20}));
    // The counter is cleared by the Tick() after the release, so a new press waits the full ten
    // frames again.
    hold.pressed = false;
    EXPECT_FALSE(hold.Tick());
    EXPECT_EQ(hold.holdCounter, 0);
}

// The tint and wrap panels on the same page.
class SliderPanelTest : public CustomizePageTest {
protected:
    // The label is made a child of the slider. The tests do not assign sliderValue, so the panel
    // has to pick this label up by itself before they read it.
    engine::Slider* NewSlider(GameObject* parent) {
        GameObject* s = Child(parent, "Slider");
        Label(s, "Value");
        return s->AddComponent<engine::Slider>();
    }
};

TEST_F(SliderPanelTest, TintStepsStayWithinZeroAndOneAndStartFromADraggedValue) {
    Spawn();
    Page();
    Open();
    GameObject* holder = Child(page, "Tint");
    holder->SetActive(false);
    auto* windows = holder->AddComponent<Windows>();
    windows->vehicleParent = stage->transform();
    windows->slider = NewSlider(holder);
    holder->SetActive(true);
    Engine::Step();
    // The tint starts at 0, so a step down must stay there and not go negative.
    windows->ClickMinusButton();
    EXPECT_FLOAT_EQ(preview->look.windowTint, 0.0f);
    windows->slider->SetValue(0.5f);  // a drag: the label only
    EXPECT_FLOAT_EQ(preview->look.windowTint, 0.0f);
    EXPECT_EQ(windows->sliderValue->text, "0.5");
    // The step of 0.05 starts from the slider's 0.5, not from the 0 still held by the preview;
    // from the preview it would give 0.05.
    windows->ClickPlusButton();
    EXPECT_NEAR(preview->look.windowTint, 0.55f, 1e-6f);
    EXPECT_EQ(windows->sliderValue->text, "0.55");
    windows->slider->SetValue(1.0f);
    windows->ClickPlusButton();
    EXPECT_FLOAT_EQ(preview->look.windowTint, 1.0f);
}

TEST_F(SliderPanelTest, WrapStepsKeepTheirRangesAndNextWrapsAround) {
    Spawn();
    Page();
    Open();
    GameObject* panel = Child(page, "WrapPanel");
    panel->SetActive(false);
    auto* wraps = panel->AddComponent<Wraps>();
    wraps->vehicleParent = stage->transform();
    wraps->slider = NewSlider(panel);
    panel->SetActive(true);
    // Tab 0, the wrap: + stops at the last of the three; Next goes round to 0.
    for (int i = 0; i < 4; ++i) wraps->ClickPlusButton();
    EXPECT_EQ(preview->look.wrap, 2);
    wraps->ClickNext();
    EXPECT_EQ(preview->look.wrap, 0);
    wraps->ClickPrevious();
    EXPECT_EQ(preview->look.wrap, 2);
    // Tiling X: a drag writes the preview; + at 10 keeps 10.
    wraps->ClickButon(1);
    // Unlike the tint slider, this one writes to the look while it is dragged, so no button press
    // is needed before the check.
    wraps->slider->SetValue(10.0f);
    EXPECT_FLOAT_EQ(preview->look.wrapTileX, 10.0f);
    wraps->ClickPlusButton();
    EXPECT_FLOAT_EQ(preview->look.wrapTileX, 10.0f);
    EXPECT_EQ(wraps->sliderValue->text, "10");
    // Offset X: its range is 0 to 2.
    wraps->ClickButon(3);
    wraps->slider->SetValue(0.35f);
    EXPECT_FLOAT_EQ(preview->look.wrapOffsetX, 0.35f);
    EXPECT_EQ(wraps->sliderValue->text, "0.35");
    // The slider accepted 10 on the tiling tab, so changing tabs must also change the range: here
    // 5 is cut to 2.
    wraps->slider->SetValue(5.0f);
    EXPECT_FLOAT_EQ(preview->look.wrapOffsetX, 2.0f);
    // Wraps and tint are free.
    preview->RefreshEverything();
    // The total is worked out again just before this check, so the 0 covers the wrap and tiling
    // changes and is not left over from opening.
    EXPECT_EQ(preview->totalPrice, 0);
}

TEST_F(CustomizePageTest, TheBodyPanelWrapsAroundCategoriesAndParts) {
    Spawn();
    Page();
    Open();
    GameObject* panel = Child(page, "BodyPanel");
    panel->SetActive(false);
    auto* body = panel->AddComponent<Body>();
    body->vehicleParent = stage->transform();
    body->modText = Label(panel, "Mod");
    body->priceText = Label(panel, "Price");
    panel->SetActive(true);
    EXPECT_EQ(body->modText->text, "FRONT BUMPERS");
    // Stepping back from category 0 lands on the last one, index 4. The price below is a bare
    // number, without the dollar sign the strip labels carry.
    body->ClickPreviousMod();
    EXPECT_EQ(body->modText->text, "FENDERS");
    EXPECT_EQ(body->priceText->text, "0");  // the stock part, never bought
    body->ClickPreviousPart();
    // Part 0 goes back to part 2, the last of the fenders' three, priced 1000 * 2.
    EXPECT_EQ(body->activePart, 2);
    EXPECT_EQ(body->priceText->text, "2000");
    body->ClickNextPart();
    EXPECT_EQ(body->activePart, 0);
    // Index 4 confirms that the part was written to the fenders, the category reached by wrapping,
    // and not to category 0.
    EXPECT_EQ(preview->look.bodyMods[4], 0);
    body->ClickNextMod();
    EXPECT_EQ(body->modText->text, "FRONT BUMPERS");
}

}  // namespace
