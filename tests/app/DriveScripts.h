#pragma once
// Console lines that bring a fresh store to a drive: the Pickup bought on the first run, and on
// the next the way to the worlds page and Play on the first world.

#include <string>

namespace drive_scripts {

// The first run: past the welcome dialog, the Pickup bought.
inline constexpr const char* kBuy =
    "frames 21\nframes 15\ntap OK\ntap Dealership\nframes 60\ntap \"Buy for money\"\nframes 60\n";
// A later run: past the rate dialog, the Pickup selected on the garage page, the worlds page.
inline constexpr const char* kToWorlds =
    "frames 21\ntap \"No, thanks\"\ntap Later\ntap Garage\nframes 60\ntap Back\nframes 60\n"
    "tap Worlds\nframes 60\n";
// Play on the first world, and the interstitial that shows at once closed.
inline constexpr const char* kPlay =
    "tap Canvas/Pages/Worlds/Forest/DayNight/Play\nframes 3\ntap Close\nframes 30\n";

inline std::string ToDrive() {
    return std::string(kToWorlds) + kPlay;
}

}  // namespace drive_scripts
