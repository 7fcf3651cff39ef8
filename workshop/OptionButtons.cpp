/*
 * Finds the tapped button through the event system's selection and tints a set of buttons; it
 * keeps no state, so the caller passes buttons and choice each time.
 */
#include "workshop/OptionButtons.h"

#include "platform/engine/UI.h"

engine::Button* TappedButton() {
    engine::EventSystem* events = engine::EventSystem::current();
    engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    return selected ? selected->GetComponent<engine::Button>() : nullptr;
}

void TintOptions(const std::vector<engine::Ref<engine::Button>>& buttons, int chosen,
                 engine::Color chosenColor, engine::Color otherColor) {
    // A `chosen` that matches no index, such as -1, leaves all the images in `otherColor`.
    for (size_t k = 0; k < buttons.size(); ++k)
        if (buttons[k])
            if (auto* image = buttons[k]->GetComponent<engine::Image>())
                image->color = static_cast<int>(k) == chosen ? chosenColor : otherColor;
}
