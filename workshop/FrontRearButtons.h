#pragma once
// The front and rear tab pair of the wheel pages: the chosen tab takes the active background
// and label colour, the other the inactive ones.

#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

class FrontRearButtons : public engine::Behaviour {
public:
    engine::Ref<engine::Button> front;
    engine::Ref<engine::Button> rear;
    std::shared_ptr<engine::Sprite> activeBg;
    std::shared_ptr<engine::Sprite> inactiveBg;
    engine::Color activeTextColor = engine::Color::white();
    engine::Color inactiveTextColor = engine::Color::gray();
    // The buttons' images and child labels, found when started.
    engine::Ref<engine::Image> frontImage, rearImage;
    engine::Ref<engine::Text> frontText, rearText;

    void Start() override;
    void ClickFront();
    void ClickRear();

private:
    void Show(bool frontChosen);
};
