/*
 * Follows the way from a world tile or a level button to the drive: whether the world or level is
 * open, what a click writes into GamePlayData, which dialog stops it and how many loads of "Game"
 * are waiting. WorldTilesTest builds bare pages and tiles in code, and LevelPageTest adds a page
 * of ten level buttons. The selected vehicle, the chosen drive and the saved balances are shared
 * state, so tests set what they rely on before the click. Loads are counted but not carried out,
 * and a test that starts one ends with Engine::Reset.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Data.h"
#include "core/GamePlayData.h"
#include "core/GaragePages.h"
#include "core/SaveSystem.h"
#include "core/SceneController.h"
#include "garage/LevelUIController.h"
#include "garage/PlayLoad.h"
#include "garage/ShowLocked.h"
#include "garage/TerrainSelector.h"
#include "platform/engine.h"
#include "tests/garage/HubFixture.h"

using engine::Engine;
using engine::GameObject;

namespace {

constexpr int kLevelsPage = GaragePage::CareerLevels;

// The number of scenes named "Game" waiting to load.
int GameLoads() {
    int loads = 0;
    for (int i = 0; i < engine::SceneManager::sceneCount(); ++i) {
        const engine::Scene* scene = engine::SceneManager::GetSceneAt(i);
        // A scene that has finished loading is left out, so the count covers requested loads
        // alone.
        if (scene->name() == "Game" && !scene->isLoaded()) ++loads;
    }
    return loads;
}

class WorldTilesTest : public garage_testing::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        GameObject* switcher = GameObject::Create("Pages");
        // The switcher stays inactive until its list of pages is complete.
        switcher->SetActive(false);
        pages = switcher->AddComponent<SceneController>();
        // Without fades a page switch is over when the call returns, so tests can read activeScene
        // straight after a click.
        pages->enableFadeEffects = false;
        // The bound is inclusive because the levels page itself has to exist at index kLevelsPage.
        for (int i = 0; i <= kLevelsPage; ++i)
            pages->scenes.emplace_back(GameObject::Create("Page" + std::to_string(i)));
        switcher->SetActive(true);
        // The truck goes into slot 0, the selected one, so Play has a valid vehicle unless a test
        // changes the selection.
        Buy(VehicleType::Truck, 0);
        Data::current.selectedVehicle = 0;
    }
    // A started tile of world `terrain` with its Day and Night toggles, Day on.
    ShowLocked* Tile(int terrain, int xp, int gold, bool career = false,
                     const std::string& dayName = "Day") {
        GameObject* tileObject = GameObject::Create("Tile" + std::to_string(terrain));
        // The tile is filled in while inactive and then run for one frame, so callers get it with
        // its lock already decided from the XP and unlocks saved at that time. Balances that
        // should open it must be set before this call.
        tileObject->SetActive(false);
        ShowLocked* tile = tileObject->AddComponent<ShowLocked>();
        tile->SceneController = pages;
        tile->terrainNumber = terrain;
        tile->xpToUnlock = xp;
        tile->goldPrice = gold;
        tile->isCareer = career;
        tile->showLocked = GameObject::Create("Locked", tileObject->transform());
        GameObject* chooser = GameObject::Create("DayNight", tileObject->transform());
        tile->dayNight = chooser;
        auto* group = chooser->AddComponent<engine::ToggleGroup>();
        // The order matters: Choice finds the day toggle as child 0 and the night toggle as child
        // 1.
        for (const std::string& name : {dayName, std::string("Night")}) {
            auto* toggle =
                GameObject::Create(name, chooser->transform())->AddComponent<engine::Toggle>();
            // The starting state is set without the change event, so building a tile does not
            // count as a player's choice.
            toggle->SetIsOnWithoutNotify(name == dayName);
            toggle->SetGroup(group);
        }
        tile->xpPrice =
            GameObject::Create("XP", tileObject->transform())->AddComponent<engine::Text>();
        tile->goldPriceText =
            GameObject::Create("Gold", tileObject->transform())->AddComponent<engine::Text>();
        tileObject->SetActive(true);
        Engine::Step();
        return tile;
    }
    static engine::Toggle* Choice(ShowLocked* tile, int k) {
        return tile->dayNight->transform()
            ->GetChild(k)
            ->gameObject()
            ->GetComponent<engine::Toggle>();
    }
    static bool Open(ShowLocked* tile) {
        // Both halves are needed, since an open tile hides its lock and shows its toggles. A false
        // result does not say which half failed, so a test that cares about the lock checks it
        // separately.
        return !tile->showLocked->activeSelf() && tile->dayNight->activeSelf();
    }
    SceneController* pages = nullptr;
};

TEST_F(WorldTilesTest, AWorldOpensByItselfAtItsXP) {
    SaveSystem::AddXP(500, true);
    // The threshold itself is enough: 500 XP opens a world that asks for 500, and one that asks
    // for 501 stays locked. No click is involved; starting the tile also stores the unlock.
    ShowLocked* reached = Tile(1, 500, 5);
    EXPECT_TRUE(Open(reached));
    EXPECT_TRUE(SaveSystem::IsWorldUnlocked(1));
    EXPECT_EQ(reached->xpPrice->text, "500XP");
    EXPECT_EQ(reached->goldPriceText->text, "5");
    ShowLocked* short_ = Tile(2, 501, 5);
    EXPECT_FALSE(Open(short_));
    EXPECT_TRUE(short_->showLocked->activeSelf());
    EXPECT_FALSE(SaveSystem::IsWorldUnlocked(2));
}

TEST_F(WorldTilesTest, GoldOpensAWorldAtOnceOrAsksForMore) {
    SaveSystem::AddGold(49, true);
    ShowLocked* tile = Tile(1, 1000, 50);
    tile->UnlockWorld();
    EXPECT_EQ(DialogShown(), 0);
    // With 49 gold against a price of 50 the dialog comes up and the balance stays whole.
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 49);
    EXPECT_FALSE(Open(tile));
    // With true the amount replaces the balance instead of adding to it: the tile is bought with
    // 50, not 49 + 50 = 99, and so 0 is left.
    SaveSystem::AddGold(50, true);
    tile->UnlockWorld();
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 0);
    EXPECT_TRUE(Open(tile));
    EXPECT_TRUE(SaveSystem::IsWorldUnlocked(1));
    tile->UnlockWorld();  // already open: nothing more is spent
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 0);
}

// The choice is written before the vehicle is looked at, so with none selected it shows without
// a load.
TEST_F(WorldTilesTest, PlayWritesDayOrNightFromTheActiveTogglesName) {
    // Only the toggle's name decides: "Day" in either spelling gives 0, and another name, "Night"
    // or "Dusk", gives 1. The "Dusk" row picks the first toggle and still gets 1, so the position
    // plays no part.
    const struct {
        const char* dayName;
        int pick;  // the toggle turned on before Play
        int dayNight;
    } cases[] = {{"Day", 0, 0}, {"DAY", 0, 0}, {"Day", 1, 1}, {"Dusk", 0, 1}};
    Data::current.selectedVehicle = -1;
    // Each row gets a world number of its own, so a terrain value left by the row before cannot
    // pass for a fresh one.
    int terrain = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dayName) + " " + std::to_string(c.pick));
        // A different mode is put in first, so FreeRoam below must have been written by this
        // click.
        GamePlayData::current.mode = GameMode::JoinPrivateRoom;
        ShowLocked* tile = Tile(terrain, 0, 0, false, c.dayName);
        // For pick 0 the toggle is on already and this changes nothing, so ClickPlay has to look
        // at the active toggle and not rely on a change event.
        Choice(tile, c.pick)->SetIsOn(true);
        tile->ClickPlay();
        EXPECT_EQ(GamePlayData::current.dayNight, c.dayNight);
        EXPECT_EQ(GamePlayData::current.terrain, terrain);
        EXPECT_EQ(GamePlayData::current.mode, GameMode::FreeRoam);
        EXPECT_EQ(GamePlayData::current.vehicle, -1);
        EXPECT_EQ(GameLoads(), 0);
        ++terrain;
    }
}

TEST_F(WorldTilesTest, PlayLoadsTheDriveOnce) {
    GamePlayData::current.mode = GameMode::JoinPrivateRoom;
    ShowLocked* tile = Tile(2, 0, 0);
    ShowLocked* other = Tile(0, 0, 0);
    tile->ClickPlay();
    EXPECT_EQ(GamePlayData::current.terrain, 2);
    EXPECT_EQ(GamePlayData::current.vehicle, 0);
    EXPECT_EQ(GamePlayData::current.mode, GameMode::FreeRoam);
    EXPECT_EQ(GameLoads(), 1);
    EXPECT_TRUE(loadingGame->activeSelf());
    // A second tap before the load, on this tile or another, changes nothing.
    tile->ClickPlay();
    other->ClickPlay();
    EXPECT_EQ(GameLoads(), 1);
    // The other tile is world 0, so a second click that still wrote its choice would show here.
    EXPECT_EQ(GamePlayData::current.terrain, 2);
    Engine::Reset();  // the fixture has no "Game" to load
}

TEST_F(WorldTilesTest, WithNoToggleOnAndNoEarlierChoicePlayDoesNothing) {
    ShowLocked* tile = Tile(0, 0, 0);
    tile->group->SetAllTogglesOff(false);
    // A toggle group normally keeps one toggle on; this allows a state with none.
    tile->group->allowSwitchOff = true;
    Choice(tile, 0)->SetIsOnWithoutNotify(false);
    // The 7 is a marker that matches no tile here: it survives only if Play returns before it
    // writes the terrain.
    GamePlayData::current.terrain = 7;
    tile->ClickPlay();
    EXPECT_EQ(GamePlayData::current.terrain, 7);
    EXPECT_EQ(GameLoads(), 0);
}

TEST_F(WorldTilesTest, ACareerTileOpensTheLevelPageWithoutLoading) {
    ShowLocked* tile = Tile(1, 0, 0, true);
    tile->ClickPlay();
    EXPECT_EQ(GamePlayData::current.mode, GameMode::Career);
    // A career click stores its mode and opens the level page; the load is left to a level button
    // there.
    EXPECT_EQ(pages->activeScene, kLevelsPage);
    EXPECT_EQ(GameLoads(), 0);
}

// A locked tile hides its toggles; with a day or night choice kept from before, Play gets past
// the choice and stops at the lock: no drive, no level page, no dialog.
TEST_F(WorldTilesTest, ALockedWorldIgnoresPlay) {
    for (const bool career : {false, true}) {
        SCOPED_TRACE(career ? "career" : "free roam");
        // The two passes use worlds 1 and 2, so the terrain checked below cannot be left over from
        // the first pass.
        ShowLocked* tile = Tile(career ? 2 : 1, 10, 5, career);
        ASSERT_FALSE(Open(tile));
        // The hidden toggles offer no choice, so without this kept value Play would stop at the
        // missing choice and the lock would not be tested.
        tile->dayNightValue = "night";
        tile->ClickPlay();
        EXPECT_EQ(GamePlayData::current.terrain, career ? 2 : 1) << "stopped before the lock";
        EXPECT_EQ(GamePlayData::current.dayNight, 1);
        EXPECT_EQ(GameLoads(), 0);
        EXPECT_EQ(DialogShown(), -1);
        EXPECT_FALSE(pages->loading);
        EXPECT_FALSE(pages->scenes[kLevelsPage]->activeSelf());
    }
}

// The fixture's build list holds Terrain1 to Terrain3: world 3 has no ground to drive on, so
// neither its gold price nor the interstitial before its drive is taken.
TEST_F(WorldTilesTest, AWorldWithoutItsTerrainSceneTakesNoGoldAndLoadsNothing) {
    SaveSystem::AddGold(100, true);
    // The price of 50 is covered by the 100 gold, so a refusal here cannot come from the balance.
    ShowLocked* locked = Tile(3, 1000, 50);
    locked->UnlockWorld();
    EXPECT_EQ(SaveSystem::GetCurrentGold(), 100);
    EXPECT_FALSE(SaveSystem::IsWorldUnlocked(3));
    EXPECT_FALSE(Open(locked));
    for (bool career : {false, true}) {
        SCOPED_TRACE(career);
        // With 0 XP to reach, this tile opens by itself, so Play gets past the lock and has to
        // stop at the missing terrain.
        ShowLocked* open = Tile(3, 0, 0, career);
        ASSERT_TRUE(Open(open));
        open->ClickPlay();
        EXPECT_EQ(GameLoads(), 0);
        EXPECT_FALSE(loadingGame->activeSelf());
        EXPECT_EQ(pages->activeScene, 0);
    }
    // World numbers start at 0, so 2 is the last of the three scenes and stands for Terrain3; -1
    // names none.
    EXPECT_TRUE(PlayLoad::HasTerrain(2));
    EXPECT_FALSE(PlayLoad::HasTerrain(-1));
}

// Play with nothing to drive says so and loads nothing: no selection, a selection past the
// owned slots, and a slot whose stored kind names no model.
TEST_F(WorldTilesTest, PlayWithoutAValidVehicleShowsTheNoVehicleDialog) {
    ShowLocked* tile = Tile(0, 0, 0);
    // Slot 0 comes last because its stored kind is overwritten for that pass. Slot 1 is the first
    // past the single owned vehicle.
    for (int slot : {-1, 1, 0}) {
        SCOPED_TRACE(slot);
        if (slot == 0) engine::PlayerPrefs::SetString("owned_vehicle_type_0", "Hovercraft");
        Data::current.selectedVehicle = slot;
        tile->ClickPlay();
        EXPECT_EQ(DialogShown(), 6);
        EXPECT_EQ(GameLoads(), 0);
        // Hidden by hand, so that each pass has to bring up the dialog itself.
        dialogCanvas->SetActive(false);
    }
}

TEST_F(WorldTilesTest, TheFirstTilesTogglesWriteDayOrNight) {
    ShowLocked* tile = Tile(0, 0, 0);
    GameObject* holder = GameObject::Create("Selector");
    holder->SetActive(false);
    auto* selector = holder->AddComponent<TerrainSelector>();
    // The list takes the day toggle first and the night toggle second, and is set while the holder
    // is inactive so that it is complete when the selector starts.
    selector->terrain1Toggle = {Choice(tile, 0), Choice(tile, 1)};
    holder->SetActive(true);
    Engine::Step();
    // Play is not clicked in this test: the change of the toggle alone must write the choice.
    Choice(tile, 1)->SetIsOn(true);
    EXPECT_EQ(GamePlayData::current.dayNight, 1);
    Choice(tile, 0)->SetIsOn(true);
    EXPECT_EQ(GamePlayData::current.dayNight, 0);
}

// Adds a page of ten level buttons to the tile setup. The page is left inactive, so a test can
// save its unlocked levels first and then open the page, which labels and marks the buttons from
// them.
class LevelPageTest : public WorldTilesTest {
protected:
    void SetUp() override {
        WorldTilesTest::SetUp();
        // Both sprites are empty; they serve only to be told apart by pointer when a button's
        // background is checked.
        locked = std::make_shared<engine::Sprite>();
        unlocked = std::make_shared<engine::Sprite>();
        pageObject = GameObject::Create("Levels");
        pageObject->SetActive(false);
        page = pageObject->AddComponent<LevelUIController>();
        // Page 1 is the second block of ten: its buttons stand for levels 10 to 19, counted from
        // 0.
        page->levelPage = 1;
        page->bgLocked = locked;
        page->bgUnlocked = unlocked;
        for (int k = 0; k < 10; ++k) {
            GameObject* b = GameObject::Create("Level", pageObject->transform());
            b->AddComponent<engine::Image>();
            b->AddComponent<engine::Button>();
            GameObject::Create("Label", b->transform())->AddComponent<engine::Text>();
        }
        GamePlayData::current.terrain = 3;
        GamePlayData::current.mode = GameMode::Career;
    }
    engine::Transform* Button(int k) const { return pageObject->transform()->GetChild(k); }
    std::string Label(int k) const {
        return Button(k)->gameObject()->GetComponentInChildren<engine::Text>()->text;
    }
    // The listeners are called directly, without a pointer event, so a press on a locked level has
    // to be refused by the page's own logic.
    void Press(int k) { Button(k)->gameObject()->GetComponent<engine::Button>()->onClick.Invoke(); }
    std::shared_ptr<engine::Sprite> locked, unlocked;
    GameObject* pageObject = nullptr;
    LevelUIController* page = nullptr;
};

TEST_F(LevelPageTest, TheSecondBlockNumbersElevenToTwentyAndMarksTheLockedOnes) {
    // The level comes first and the world second, the same world 3 that SetUp selects. It is saved
    // before the page opens, because the marks are set on opening.
    SaveSystem::SetLevelUnlocked(10, 3);
    pageObject->SetActive(true);
    ASSERT_EQ(page->levelButtons.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        // Labels count from 1 and stored levels from 0: button 0 reads "11" and starts level 10,
        // button 9 reads "20".
        EXPECT_EQ(Label(k), std::to_string(11 + k));
        EXPECT_EQ(Button(k)->gameObject()->GetComponent<engine::Image>()->sprite,
                  k == 0 ? unlocked : locked)
            << k;
    }
    Press(1);  // level 11 is locked
    EXPECT_EQ(GameLoads(), 0);
    Press(0);
    EXPECT_EQ(GamePlayData::current.level, 10);
    EXPECT_EQ(GameLoads(), 1);
    EXPECT_EQ(GamePlayData::current.mode, GameMode::Career);
    Engine::Reset();
}

TEST_F(LevelPageTest, OpenedManyTimesAButtonStartsTheDriveOnce) {
    SaveSystem::SetLevelUnlocked(10, 3);
    // With the opening after the loop the page is enabled four times, and the button must still
    // have one listener; if each opening added another, one press would run the start several
    // times.
    for (int i = 0; i < 3; ++i) {
        pageObject->SetActive(true);
        pageObject->SetActive(false);
    }
    pageObject->SetActive(true);
    EXPECT_EQ(
        Button(0)->gameObject()->GetComponent<engine::Button>()->onClick.GetRuntimeListenerCount(),
        1);
    Press(0);
    Press(0);
    EXPECT_EQ(GameLoads(), 1);
    Engine::Reset();
}

TEST_F(LevelPageTest, ALevelWithoutAValidVehicleShowsTheNoVehicleDialog) {
    SaveSystem::SetLevelUnlocked(10, 3);
    // The level is unlocked, so the press gets past the lock and the missing vehicle is what stops
    // it.
    Data::current.selectedVehicle = -1;
    pageObject->SetActive(true);
    Press(0);
    EXPECT_EQ(DialogShown(), 6);
    EXPECT_EQ(GameLoads(), 0);
}

}  // namespace
