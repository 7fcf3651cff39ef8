#pragma once
// The Back key (Escape) ends the application.

#include "platform/engine/GameObject.h"

class QuitOnEscapeOrBack : public engine::Behaviour {
public:
    void Update() override;
};
