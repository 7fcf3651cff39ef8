#pragma once
// The console scripts that reach a drive on the first world with a bought Pickup (after the
// garage's steps), and the driven vehicle's `status` lines read back.

#include <sstream>
#include <string>
#include <vector>

#include "tests/app/GarageScripts.h"

namespace offroad_testing {

// Play on the first world, and the interstitial that shows at once closed.
constexpr const char* kPlay =
    "tap Canvas/Pages/Worlds/Forest/DayNight/Play\nframes 3\ntap Close\nframes 30\n";
// The second run: Play on the first world with the Pickup.
inline const std::string kToDrive = kToWorlds + kPlay;

// One `status` line of the driven vehicle.
struct Status {
    float speed = 0.0f;
    int gear = 0;
    float x = 0.0f, y = 0.0f, z = 0.0f;  // y: the height it stands at
    std::vector<std::string> wheels;     // each wheel's ground preset
};

inline std::vector<Status> Statuses(const std::string& out) {
    std::vector<Status> all;
    std::istringstream lines(out);
    bool wheelsFollow = false;
    for (std::string line; std::getline(lines, line);) {
        if (wheelsFollow && line.starts_with("wheel  ")) {
            all.back().wheels.push_back(line.substr(line.rfind("  ") + 2));
            continue;
        }
        wheelsFollow = line.starts_with("vehicle  Vehicles/Pickup(Clone)_savedindex-0  ");
        if (!wheelsFollow) continue;
        Status s;
        s.speed = std::stof(line.substr(line.find("speed ") + 6));
        // The gear's name: "R", "N" or its number.
        const std::string gear = line.substr(line.find("gear ") + 5, 1);
        s.gear = gear == "R" ? -1 : gear == "N" ? 0 : std::stoi(gear);
        std::istringstream position(line.substr(line.find("position ") + 9));
        position >> s.x >> s.y >> s.z;
        all.push_back(s);
    }
    return all;
}

}  // namespace offroad_testing
