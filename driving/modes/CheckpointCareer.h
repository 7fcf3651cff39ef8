#pragma once
// A checkpoint of a career level. Its number is the first run of digits in its name, which its
// level gives it before it is first shown. The local player's vehicle passes it once, and only
// when it is the level's next checkpoint; a checkpoint reached out of order stays.

#include "platform/engine/GameObject.h"
#include "platform/physics.h"

class CareerLevelController;

class CheckpointCareer : public engine::Behaviour {
public:
    engine::Ref<::CareerLevelController> CareerLevelController;  // the level it belongs to
    bool triggered = false;                                      // passed since it was last enabled
    int index = 0;

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider* other) override;
};
