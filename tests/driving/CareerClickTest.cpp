// The career panels' buttons: retry, the next level (past the last one, the garage) and the
// garage, each after 1.5 s of real time even in the nearly stopped game of a time-up, and taps
// that come while a change is on its way.

#include <string>

#include "driving/Pause.h"
#include "driving/modes/CareerClick.h"
#include "driving/modes/CareerInterface.h"
#include "tests/driving/DriveFixture.h"

namespace drive_testing {
namespace {

class CareerClickTest : public DriveTest {
protected:
    void SetUp() override {
        DriveTest::SetUp();
        GamePlayData::current.mode = GameMode::Career;
        engine::SceneManager::LoadScene("Game");
        engine::Engine::Step();
        engine::GameObject* host = engine::GameObject::Create("CareerClick");
        click = host->AddComponent<CareerClick>();
        click->loading = engine::GameObject::Create("Loading", host->transform());
        click->loading->SetActive(false);
        engine::Time::SetTimeScale(CareerInterface::kTimesUpScale);
        engine::Engine::Step();
    }
    // The drive of the test is still there: a load, even of "Game", replaces it.
    static bool SameDrive() { return engine::GameObject::Find("CareerClick") != nullptr; }
    CareerClick* click = nullptr;
};

TEST_F(CareerClickTest, EachButtonChangesSceneAfterOneAndAHalfSecondsOfRealTime) {
    struct Case {
        const char* name;
        void (*tap)(CareerClick&);
        int level;
        const char* scene;  // loaded in place of the drive
        int levelAfter;
    };
    const auto next = [](CareerClick& c) { c.ClickNextLevel(); };
    const auto restart = [](CareerClick& c) { c.ClickRestart(); };
    const auto garage = [](CareerClick& c) { c.ClickGoToGarage(); };
    for (const Case c :
         {Case{"next", next, 8, "Game", 9}, Case{"next past the last", next, 9, "Garage", 9},
          Case{"restart", restart, 4, "Game", 4}, Case{"garage", garage, 4, "Garage", 4}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        GamePlayData::current.level = c.level;
        c.tap(*click);
        EXPECT_TRUE(click->loading->activeSelf());
        RealSeconds(1.4f);
        EXPECT_TRUE(SameDrive());
        RealSeconds(0.2f);
        EXPECT_FALSE(SameDrive());
        EXPECT_EQ(Loaded(c.scene), 1);
        EXPECT_EQ(Loaded(std::string(c.scene) == "Game" ? "Garage" : "Game"), 0);
        EXPECT_EQ(GamePlayData::current.level, c.levelAfter);
    }
}

TEST_F(CareerClickTest, TapsWhileAChangeIsOnItsWayAreIgnored) {
    GamePlayData::current.level = 3;
    click->ClickNextLevel();
    click->ClickNextLevel();
    click->ClickRestart();
    click->ClickGoToGarage();
    EXPECT_EQ(GamePlayData::current.level, 4);
    RealSeconds(1.6f);
    EXPECT_EQ(Loaded("Game"), 1);
    EXPECT_EQ(Loaded("Garage"), 0);
    EXPECT_EQ(GamePlayData::current.level, 4);
    RealSeconds(2.0f);
    EXPECT_EQ(Loaded("Game"), 1);
    EXPECT_EQ(Loaded("Garage"), 0);
}

TEST_F(CareerClickTest, AnExitFromThePauseOnItsWayTakesNoCareerButton) {
    auto* pause = engine::GameObject::Create("Pause")->AddComponent<Pause>();
    engine::Engine::Step();
    pause->ClickExit();
    GamePlayData::current.level = 3;
    click->ClickNextLevel();
    EXPECT_EQ(GamePlayData::current.level, 3);
    EXPECT_FALSE(click->loading->activeSelf());
    RealSeconds(1.6f);
    EXPECT_EQ(Loaded("Garage"), 1);
}

}  // namespace
}  // namespace drive_testing
