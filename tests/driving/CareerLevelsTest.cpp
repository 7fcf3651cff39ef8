// Career levels on code-made courses: the terrain's holder switching between the career and
// free roam and enabling the chosen level, the vehicle put on the level's start, the naming of
// the checkpoints, the display of the one to pass and the next, passing them in order with the
// player's own vehicle only, and the pay and unlock of a completed level.

#include <string>
#include <vector>

#include "core/SaveSystem.h"
#include "driving/modes/CareerLevels.h"
#include "tests/driving/CareerFixture.h"
#include "tests/support/MemoryStore.h"

namespace drive_testing {
namespace {

using engine::GameObject;
using engine::Transform;

// Tests set the game mode and level first and then call Holder, because the holder reads both when
// it starts.
class CareerLevelsTest : public CareerTest {
protected:
    // The terrain's holder with two levels of two gates, and the free-roam holders; the career
    // holder active, as the drive makes it in career mode.
    void Holder() {
        // One test builds the holder again for each of its cases; pointers from the case before
        // refer to objects of a replaced scene.
        levels.clear();
        challenges = GameObject::Create("Challenges");
        crates = GameObject::Create("Crates");
        GameObject* go = GameObject::Create("Career");
        // Kept inactive while it is built, so the holder and its levels do not start before their
        // references are set; the activation at the end starts them.
        go->SetActive(false);
        for (int n = 0; n < 2; ++n) {
            // The levels pay 100 and 200, and their starts lie at x 0 and x 10, so a mix-up of the
            // two shows.
            CareerLevelController* level =
                Level(go->transform(), {"StartPosition", "Gate", "Gate"}, 100 * (n + 1));
            Transform* start = level->transform()->Find("StartPosition");
            start->SetPosition({10.0f * n, 2, -5});
            start->SetEulerAngles({0, 30.0f, 0});
            // Gives the start marker something visible, so that a test can see it being hidden.
            start->gameObject()->AddComponent<engine::MeshRenderer>();
            levels.push_back(level);
        }
        holder = go->AddComponent<CareerLevels>();
        holder->challenges = challenges;
        holder->crates = crates;
        go->SetActive(true);
    }
    GameObject* challenges = nullptr;
    GameObject* crates = nullptr;
    CareerLevels* holder = nullptr;
    std::vector<CareerLevelController*> levels;
};

TEST_F(CareerLevelsTest, TheCareerShowsOnlyTheChosenLevelAndFreeRoamOnlyItsChallengesAndCrates) {
    struct Case {
        GameMode mode;
        int level;
        bool career;
    };
    for (const Case c : {Case{GameMode::FreeRoam, 0, false}, Case{GameMode::Career, 1, true},
                         Case{GameMode::Career, 0, true}}) {
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.level);
        SetUp();
        GamePlayData::current.mode = c.mode;
        GamePlayData::current.level = c.level;
        Holder();
        engine::Engine::Step();
        EXPECT_EQ(holder->gameObject()->activeSelf(), c.career);
        EXPECT_EQ(challenges->activeSelf(), !c.career);
        EXPECT_EQ(crates->activeSelf(), !c.career);
        for (int n = 0; n < 2; ++n)
            EXPECT_EQ(levels[static_cast<size_t>(n)]->gameObject()->activeSelf(), n == c.level);
        Transform* start = levels[static_cast<size_t>(c.level)]->transform()->Find("StartPosition");
        EXPECT_EQ(holder->startPosition.Get(), start);
        EXPECT_FALSE(start->gameObject()->GetComponent<engine::MeshRenderer>()->enabled());
    }
}

TEST_F(CareerLevelsTest, TheVehicleIsPutOnTheStartOnceItIsSpawnedAndOnlyOnce) {
    GamePlayData::current.level = 1;
    player->transform()->SetParent(nullptr);  // not spawned yet
    Holder();
    engine::Engine::Steps(3);
    EXPECT_FALSE(holder->found);
    player->transform()->SetParent(vehicles);
    engine::Engine::Step();
    ASSERT_TRUE(holder->found);
    EXPECT_EQ(holder->vehicle.Get(), player->transform());
    EXPECT_LT((player->transform()->position() - engine::Vector3{10, 2, -5}).magnitude(), 1e-4f);
    EXPECT_NEAR(player->transform()->eulerAngles().y, 30.0f, 1e-3f);
    // Driven away, it stays where it went.
    player->transform()->SetPosition({50, 1, 50});
    engine::Engine::Steps(2);
    EXPECT_EQ(player->transform()->position().x, 50.0f);
}

TEST_F(CareerLevelsTest, ALevelNumberWithNoLevelEnablesNothingAndPlacesNothing) {
    GamePlayData::current.level = 2;
    Holder();
    engine::Engine::Steps(2);
    for (const CareerLevelController* level : levels)
        EXPECT_FALSE(level->gameObject()->activeSelf());
    EXPECT_EQ(holder->startPosition.Get(), nullptr);
    EXPECT_FALSE(holder->found);
    EXPECT_EQ(player->transform()->position().z, -500.0f);
}

TEST_F(CareerLevelsTest, CheckpointsSkipTheStartAndPrefabContainersInAnyCaseAndNumberTheRest) {
    // Numbers count checkpoints, not children: the first "Gate A" is child 3 but becomes
    // Checkpoint_1. The two children of the same name get different numbers.
    CareerLevelController* level = Level(nullptr, {"StartPosition", "Gate B", "Prefabs", "Gate A",
                                                   "startposition2", "LevelPREFABS", "Gate A"});
    level->GetCheckpoints();
    std::vector<std::string> names;
    for (int c = 0; c < level->transform()->childCount(); ++c)
        names.push_back(level->transform()->GetChild(c)->gameObject()->name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"StartPosition", "Checkpoint_0", "Prefabs", "Checkpoint_1",
                                        "startposition2", "LevelPREFABS", "Checkpoint_2"}));
    ASSERT_EQ(level->checkpoints.size(), 3u);
    EXPECT_EQ(level->checkpoints[1]->gameObject()->name, "Checkpoint_1");
    // Again: the same names.
    level->GetCheckpoints();
    // The list has to be rebuilt rather than extended: counting on from the first call would name
    // this one Checkpoint_5.
    EXPECT_EQ(level->checkpoints[2]->gameObject()->name, "Checkpoint_2");
}

TEST_F(CareerLevelsTest, ALevelStartsLiveShowingTheCheckpointToPassAndTheNextInTheirLooks) {
    screen->materialCheckpoint = Look("Current");
    screen->materialCheckpointNext = Look("Next");
    CareerLevelController* level = Course(3, 700);
    engine::Engine::Step();
    EXPECT_EQ(screen->rewards.tier1.money, 700);
    ASSERT_EQ(level->checkpoints.size(), 3u);
    const auto& cp = level->checkpoints;
    EXPECT_TRUE(Shown(cp[0].Get()));
    EXPECT_TRUE(Shown(cp[1].Get()));
    EXPECT_FALSE(Shown(cp[2].Get()));
    EXPECT_EQ(LookOf(cp[0].Get()), "Current");
    EXPECT_EQ(LookOf(cp[1].Get()), "Next");
    EXPECT_EQ(cp[1]->gameObject()->GetComponent<CheckpointCareer>()->index, 1);
}

TEST_F(CareerLevelsTest, WithoutTheResultScreensLooksTheCheckpointsKeepTheirOwn) {
    // The fixture sets no checkpoint looks on the screen. The gates then keep their material
    // instead of losing it to an empty one.
    CareerLevelController* level = Course(2);
    engine::Engine::Step();
    EXPECT_TRUE(Shown(level->checkpoints[0].Get()));
    EXPECT_EQ(LookOf(level->checkpoints[0].Get()), "Own");
    EXPECT_EQ(LookOf(level->checkpoints[1].Get()), "Own");
}

TEST_F(CareerLevelsTest, CheckpointsArePassedInOrderAndTheLastPaysTheLevelAndUnlocksTheNext) {
    GamePlayData::current.terrain = 1;
    GamePlayData::current.level = 3;
    CareerLevelController* level = Course(3, 1200);
    engine::Engine::Step();
    const int before = SaveSystem::GetCurrentMoney();
    // The previewed one first: nothing, and it stays.
    DriveInto(player, level, 1);
    EXPECT_EQ(level->nextCheckpoint, 0);
    EXPECT_TRUE(Shown(level->checkpoints[1].Get()));
    DriveInto(player, level, 0);
    EXPECT_EQ(level->nextCheckpoint, 1);
    EXPECT_FALSE(Shown(level->checkpoints[0].Get()));
    EXPECT_TRUE(Shown(level->checkpoints[2].Get()));
    // Still inside the one passed before: the current one has to be entered again.
    DriveInto(player, level, 1);
    EXPECT_EQ(level->nextCheckpoint, 2);
    EXPECT_FALSE(screen->careerCompleted->activeSelf());
    DriveInto(player, level, 2);
    EXPECT_EQ(level->nextCheckpoint, 3);
    EXPECT_TRUE(screen->careerCompleted->activeSelf());
    EXPECT_TRUE(screen->isLevelCompleted);
    EXPECT_EQ(screen->careerMoneyWon->text, "1200");
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), before + 1200);
    EXPECT_TRUE(SaveSystem::IsLevelUnlocked(4, 1));
    EXPECT_FALSE(SaveSystem::IsLevelUnlocked(4, 0));
}

TEST_F(CareerLevelsTest, TheLastLevelOfAWorldPaysAndUnlocksNothingAndAnEmptyLevelCompletesAtOnce) {
    GamePlayData::current.terrain = 1;
    GamePlayData::current.level = 9;
    Course(0, 300);
    engine::Engine::Step();
    EXPECT_TRUE(screen->careerCompleted->activeSelf());
    EXPECT_EQ(SaveSystem::GetCurrentMoney(), 300);
    EXPECT_FALSE(SaveSystem::IsLevelUnlocked(10, 1));
}

// Each level but the last opens the one after it: the first, the ninth (which opens the tenth,
// the last of a world) and the tenth itself.
TEST_F(CareerLevelsTest, AWonLevelOpensTheNextUpToTheLastOfTheWorld) {
    const struct {
        int level;
        bool opensNext;
    } cases[] = {{0, true}, {7, true}, {8, true}, {9, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        SetUp();
        const test_support::MemoryStore store;
        GamePlayData::current.terrain = 2;
        GamePlayData::current.level = c.level;
        engine::Engine::Step();
        screen->ShowCareerCompleted();
        EXPECT_EQ(SaveSystem::IsLevelUnlocked(c.level + 1, 2), c.opensNext);
        EXPECT_FALSE(SaveSystem::IsLevelUnlocked(c.level + 1, 1));
    }
}

// A completion reported twice, with the panel up or already hidden again (or no panel at all),
// pays the level once.
TEST_F(CareerLevelsTest, AWonLevelIsPaidOnceHoweverOftenItsCompletionIsReported) {
    for (const int panel : {0, 1, 2}) {  // left up, hidden in between, none
        SCOPED_TRACE(panel);
        SetUp();
        const test_support::MemoryStore store;
        engine::Engine::Step();  // the result screen starts
        screen->rewards.tier1.money = 700;
        if (panel == 2) screen->careerCompleted = nullptr;
        screen->ShowCareerCompleted();
        EXPECT_EQ(SaveSystem::GetCurrentMoney(), 700);
        if (panel == 1) screen->careerCompleted->SetActive(false);
        screen->ShowCareerCompleted();
        screen->ShowCareerCompleted();
        EXPECT_EQ(SaveSystem::GetCurrentMoney(), 700);
        EXPECT_TRUE(screen->isLevelCompleted);
    }
}

TEST_F(CareerLevelsTest, OnlyTheLocalPlayersVehiclePassesACheckpoint) {
    CareerLevelController* level = Course(2);
    engine::VehicleController* other = Car("Other");  // another player's, tagged the same
    engine::VehicleController* untagged = Car("Untagged");
    untagged->transform()->Find("body")->gameObject()->tag = "Untagged";
    // Splits the two conditions: the other car has the tag but is not the player's vehicle, and
    // this one is the player's but its collider lacks the tag. Each fails on one count alone.
    screen->vc = untagged;
    engine::Engine::Step();
    DriveInto(other, level, 0);
    DriveInto(untagged, level, 0);
    EXPECT_EQ(level->nextCheckpoint, 0);
    EXPECT_TRUE(Shown(level->checkpoints[0].Get()));
    // No player's vehicle known: nobody passes.
    screen->vc = nullptr;
    DriveInto(player, level, 0);
    EXPECT_EQ(level->nextCheckpoint, 0);
    screen->vc = player;
    // A checkpoint reacts to being entered, and the player is already inside gate 0. Moving out
    // for a few frames lets physics see it leave, so the next drive in is a new entry.
    player->transform()->SetPosition({0, 1, -500});
    engine::Engine::Steps(3);
    DriveInto(player, level, 0);
    EXPECT_EQ(level->nextCheckpoint, 1);
}

TEST_F(CareerLevelsTest, AVehicleWithTwoTaggedCollidersPassesACheckpointOnce) {
    // The root carries the "Vehicle" tag as well, so this second collider enters the gate together
    // with the one on the body.
    player->gameObject()->AddComponent<engine::BoxCollider>()->size = {2, 1, 4};
    // Three gates keep a double count visible: it would give 2 here, still short of the end of the
    // course.
    CareerLevelController* level = Course(3);
    engine::Engine::Step();
    DriveInto(player, level, 0);
    EXPECT_EQ(level->nextCheckpoint, 1);
}

}  // namespace
}  // namespace drive_testing
