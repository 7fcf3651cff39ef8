#pragma once
// The console steps that reach the garage's pages, shared by the scripts of the app tests: the
// splash's frames, the welcome dialog of a first run, the rate dialog of a later run, and a page
// switch with its fade.

#include <string>

namespace offroad_testing {

// The splash's 20 frames and the main menu's first.
inline const std::string kToMainMenu = "frames 21\n";
// A page switch fades for 61 frames; `tap` runs the first of them.
inline const std::string kSwitch = "frames 60\n";
// The welcome dialog of a first run shows 16 frames after the main menu; OK closes it.
inline const std::string kWelcome = "frames 15\ntap OK\n";
// A later run offers the rate dialog at once; "No, thanks" and Later close it.
inline const std::string kRateLater = "tap \"No, thanks\"\ntap Later\n";
// The main menu of a first run, past the welcome dialog; of a later run, past the rate dialog.
inline const std::string kFirstRun = kToMainMenu + kWelcome;
inline const std::string kLaterRun = kToMainMenu + kRateLater;

// Taps a button (its path or label).
inline std::string Tap(const std::string& button) {
    return "tap " + button + "\n";
}

// Taps a button (its path or label) that opens a page, and lets the switch end.
inline std::string Open(const std::string& button) {
    return Tap(button) + kSwitch;
}

// An object's line in `inspect`: shown, or marked inactive.
inline std::string Shown(const std::string& path, bool shown) {
    return "\n" + path + (shown ? "\n" : "  (inactive)\n");
}

// The first run: past the welcome dialog, the Pickup bought.
inline const std::string kBuy =
    kFirstRun + Open("Dealership") + "tap \"Buy for money\"\n" + kSwitch;
// A later run: past the rate dialog, with the Pickup on the main menu, the worlds page.
inline const std::string kToWorlds = kLaterRun + Open("Worlds");

}  // namespace offroad_testing
