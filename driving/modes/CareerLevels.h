#pragma once
// The terrain's career holder. In career mode it turns the free-roam challenges and crates off
// and enables the chosen level (its child at GamePlayData::current.level); otherwise it turns them
// on and itself off. Once the player's vehicle is spawned it puts it on the level's start position.

#include <vector>

#include "platform/engine/GameObject.h"

class CareerLevels : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> challenges;  // the free-roam challenges' holder
    engine::Ref<engine::GameObject> crates;      // the crate holder
    bool found = false;                          // the vehicle has been placed
    engine::Ref<engine::Transform> startPosition;
    std::vector<engine::Ref<engine::GameObject>> otherSceneObject;  // the drive scene's roots
    engine::Ref<engine::Transform> vehicle;

    // Activates the child at GamePlayData::current.level and deactivates the others.
    void EnableLevel();
    // One try at placing the vehicle; nothing until it is spawned.
    void SetVehiclePosition();

    void Start() override;
    void Update() override;
};
