#pragma once
// One career level: a child of the terrain's career holder whose children are its start marker
// ("StartPosition"), any containers named with "Prefabs", and its checkpoints in course order.
// The course is live as soon as the level starts: it names and hides its checkpoints, hands its
// money to the result screen and shows the first two; passing the last one pays the level
// through the result screen, unless the career countdown has already run out.

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/physics.h"

class CareerLevelController : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> checkpoints;
    float time1 = 0.0f;  // not used by the career: its limit is the countdown
    float time2 = 0.0f;
    int money1 = 0;  // the level's reward
    int i = 0;       // position of the running loop over checkpoints
    int nextCheckpoint = 0;
    bool started = false;  // never set by the career
    int index = 0;
    bool trigger = false;  // the player's vehicle is inside the level's own trigger volume
    bool canClose = false;
    float totalDistance = 0.0f;
    float speedToCoverLevel = 12.5f;

    // Whether `other` is a tagged collider of the local player's vehicle (the one the result
    // screen drives); other players' vehicles never count.
    static bool IsPlayerVehicle(const engine::Collider* other);

    // Names the checkpoints "Checkpoint_0", "Checkpoint_1" ... in child order, skipping the
    // start marker and "Prefabs" containers.
    void GetCheckpoints();
    void HideCheckPoints();
    void ShowCheckpoints();
    void ShowLevelInfo();
    // Shows the checkpoint to pass and the one after it; past the last one the level is done.
    void ShowFirstCheckpoints();
    void NextCheckpoint();
    void SetVisible();
    void SetInvisible();
    void StartLevel();
    void StopLevel();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};
