#pragma once
// The frame-counted fade of the page switcher and the toast. A running phase advances
// `timePassed` by 0.01 each frame against `fadeDuration`; the frame that ends the fade-in also
// takes the first fade-out step, and both phases share `timePassed`. The owner holds the state
// under these names: canFadeIn, canFadeOut, timePassed, fadeDuration, originalColor and
// transparentColor.

#include "platform/engine/Math.h"

inline constexpr float kFadeStep = 0.01f;

// One frame. `paint` shows a colour; `fadedIn` runs when the fade-in ends, before the fade-out
// starts; `fadedOut` when the fade-out ends.
template <class Owner, class Paint, class FadedIn, class FadedOut>
void StepFade(Owner& o, Paint paint, FadedIn fadedIn, FadedOut fadedOut) {
    if (o.canFadeIn) {
        o.timePassed += kFadeStep;
        if (o.timePassed <= o.fadeDuration) {
            paint(engine::Color::Lerp(o.transparentColor, o.originalColor,
                                      o.timePassed / o.fadeDuration));
        } else {
            o.canFadeIn = false;
            o.timePassed = 0.0f;
            fadedIn();
            o.canFadeOut = true;
        }
    }
    if (o.canFadeOut) {
        o.timePassed += kFadeStep;
        if (o.timePassed <= o.fadeDuration) {
            paint(engine::Color::Lerp(o.originalColor, o.transparentColor,
                                      o.timePassed / o.fadeDuration));
        } else {
            fadedOut();
            o.canFadeOut = false;
            o.timePassed = 0.0f;
        }
    }
}
