#pragma once
// What the player chose to play, handed from the garage to the driving scene across the scene
// load. Never stored: a new process, and every engine reset, starts from a default-constructed
// GamePlayData, so the initialisers below are the one list of starting values.
//
//   GamePlayData::current.mode = GameMode::Career;

#include <string>

// What a drive is; the numbers are the ones the game has always used for them.
enum class GameMode {
    FreeRoam = 0,
    PublicRoom = 1,
    HostPrivateRoom = 2,
    JoinPrivateRoom = 3,  // by the name in privateRoomName
    Career = 4,
};

struct GamePlayData {
    GameMode mode = GameMode::FreeRoam;
    // The world; its terrain scene is scenes::Terrain(terrain).
    int terrain = 0;
    // 0 day, 1 night.
    int dayNight = 0;
    // The owned slot to drive.
    int vehicle = 0;
    std::string privateRoomName;
    // The career level, counted from 0, and the highest level number.
    int level = 0;
    int maxLevels = 9;

    // The choice of this process.
    static GamePlayData current;

    // Back to a default-constructed choice.
    static void Reset() { current = GamePlayData{}; }
};

inline GamePlayData GamePlayData::current{};
