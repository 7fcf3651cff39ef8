#pragma once
// The names of the scenes the game loads by name, one place for every loader:
//   engine::SceneManager::LoadScene(scenes::Garage);

#include <string>

namespace scenes {

// The hub: main menu, garage row, dealership, workshop and selection pages.
inline constexpr char Garage[] = "Garage";
// The drive, into which a terrain and the vehicle's own scene are loaded.
inline constexpr char Game[] = "Game";

// The terrain scene of world `terrain` (counted from 0): "Terrain1" for the first.
inline std::string Terrain(int terrain) {
    return "Terrain" + std::to_string(terrain + 1);
}

}  // namespace scenes
