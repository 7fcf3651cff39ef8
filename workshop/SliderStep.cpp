/*
 * Times the repeats of a held button and shortens slider values for their labels.
 */
#include "workshop/SliderStep.h"

#include <cmath>
#include <cstdio>

bool HoldRepeat::Tick() {
    if (pressed) {
        ++holdCounter;
        return holdCounter % 5 == 0 && holdCounter >= threshold;
    }
    if (holdCounter > 0) holdCounter = 0;
    return false;
}

std::string SliderLabel(float value) {
    const double rounded = std::nearbyint(static_cast<double>(value) * 100.0) / 100.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", rounded);
    std::string s = text;
    // The point ends the trimming, so 10.00 becomes 10 and not 1.
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    // A value such as -0.001 prints as -0.00 and trims to -0.
    return s == "-0" ? "0" : s;
}
