#pragma once
// What the player chose to play, handed from the garage to the driving scene across the scene
// load. Never stored: a new process, and every engine reset, starts from these values.

#include <string>

class GamePlayData {
public:
    // 0 free roam, 1 public online room, 2 host a private room, 3 join a private room by name,
    // 4 career.
    static inline int mode = 0;
    // The world; its terrain scene is "Terrain" followed by terrain + 1.
    static inline int terrain = 0;
    // 0 day, 1 night.
    static inline int dayNight = 0;
    // The owned slot to drive.
    static inline int vehicle = 0;
    static inline std::string privateRoomName;
    // The career level, counted from 0, and the highest level number.
    static inline int level = 0;
    static inline int maxLevels = 9;

    // Back to the values above.
    static void Reset();
};
