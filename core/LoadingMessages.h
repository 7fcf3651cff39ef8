#pragma once
// A loading screen's tip: one random text, with its picture when it has one.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"

class LoadingMessages : public engine::Behaviour {
public:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> message;
    // Entries may be empty; a tip without a picture hides it.
    std::vector<std::shared_ptr<engine::Sprite>> images;
    std::vector<std::string> messages;
    // The chosen tip.
    int m = 0;

    void Start() override;
    void ShowImage();
    void ShowMessage();
};
