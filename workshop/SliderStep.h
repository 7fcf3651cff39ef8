#pragma once
// What every slider page of the workshop shares: + and - held repeat their step, and the value
// label reads the slider's value rounded to two decimals.

#include <string>

// + and - held: a step on the 10th held frame and on every 5th after it.
struct HoldRepeat {
    bool pressed = false;
    bool pressedPlus = false;
    int holdCounter = 0;
    int threshold = 10;
    // Counts one frame; true when a step is due.
    bool Tick();
};

// The value label's text: rounded to two decimals, halves to even, in its shortest form.
std::string SliderLabel(float value);
