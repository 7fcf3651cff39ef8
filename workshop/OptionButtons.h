#pragma once
// The option buttons of the workshop's pages: the button a tap came from, and the chosen option
// tinted apart from the rest.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

// The button of the control the player just tapped (the event system's selected control); null
// when none is selected or it is no button.
engine::Button* TappedButton();

// Tints the image of button k `chosenColor` when k is `chosen`, else `otherColor`.
void TintOptions(const std::vector<engine::Ref<engine::Button>>& buttons, int chosen,
                 engine::Color chosenColor, engine::Color otherColor);
