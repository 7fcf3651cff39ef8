#pragma once
// The console steps that reach a drive on the first world, shared by the drive's scripts.

namespace offroad_testing {

// The first run: past the welcome dialog, the Pickup bought.
constexpr const char* kBuy =
    "frames 21\nframes 15\ntap OK\ntap Dealership\nframes 60\ntap \"Buy for money\"\nframes 60\n";
// The second run: past the rate dialog, the Pickup selected on the garage page, Play on the
// first world, and the interstitial that shows at once closed.
constexpr const char* kToDrive =
    "frames 21\ntap \"No, thanks\"\ntap Later\ntap Garage\nframes 60\ntap Back\nframes 60\n"
    "tap Worlds\nframes 60\ntap Canvas/Pages/Worlds/Forest/DayNight/Play\nframes 3\n"
    "tap Close\nframes 30\n";

}  // namespace offroad_testing
