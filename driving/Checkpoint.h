#pragma once
// A checkpoint of a challenge's course. Passed when the player's vehicle enters it while it is
// the one the challenge waits for; the previewed next one ignores the vehicle.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/physics.h"

class LevelController;

class Checkpoint : public engine::Behaviour {
public:
    engine::Ref<::LevelController> LevelController;  // the challenge it belongs to
    bool triggered = false;                          // passed since it was last enabled
    int index = 0;                                   // its position in the course, from its name

    // The first run of decimal digits in `name`; 0 when there is none or it does not fit.
    static int IndexFromName(const std::string& name);

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider* other) override;
};
