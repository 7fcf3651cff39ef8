#pragma once
// One timed free-roam challenge: a start marker (a mesh and a box trigger) whose direct children
// are the checkpoints of its course, in course order. While the player's vehicle stands in the
// marker the challenge hands its limits and rewards to the result screen, which runs the info
// panel, the countdown, the clock and the payout; the challenge shows the checkpoint to pass
// and a preview of the one after it. The two limits follow from the course length at
// speedToCoverLevel.

#include <memory>
#include <string>
#include <vector>

#include "driving/RewardTiers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Render.h"
#include "platform/physics.h"

class LevelController : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Transform>> checkpoints;  // the marker's children
    RewardTiers rewards;  // its limits follow from the course length
    int i = 0;            // position of the running loop over checkpoints
    int nextCheckpoint = 0;
    bool started = false;  // Play was pressed and the run is not reset yet
    int index = 0;
    bool trigger = false;             // the player's vehicle is inside the marker
    bool canClose = false;            // the info panel is to be hidden once the vehicle is gone
    float totalDistance = 0.0f;       // metres, checkpoint to checkpoint
    float speedToCoverLevel = 12.5f;  // metres per second (45 km/h)

    // The name a checkpoint takes from its position in a course.
    static std::string CheckpointName(int position);
    // Shows the checkpoint `next` of `course` with `current` and the one after it with
    // `preview`, and hides all others.
    static void ShowTwo(const std::vector<engine::Ref<engine::Transform>>& course, int next,
                        const std::shared_ptr<engine::Material>& current,
                        const std::shared_ptr<engine::Material>& preview);
    // Shows or hides every checkpoint of `course`.
    static void SetCourseActive(const std::vector<engine::Ref<engine::Transform>>& course,
                                bool active);
    // Switches a marker's mesh renderer and box collider on or off.
    static void SetMarkerShown(engine::GameObject* marker, bool shown);

    void GetCheckpoints();
    void CalculateTotalDistance();
    void HideCheckPoints();
    // Hands this challenge to the result screen, unless another one's run is under way.
    void ShowLevelInfo();
    void ShowFirstCheckpoints();
    void NextCheckpoint();
    void SetVisible();
    void SetInvisible();
    void StartLevel();
    void StopLevel();
    void ShowCheckpoints();
    // The info panel's Close: the panel stays closed until the vehicle has left the marker.
    void CloseInfo();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    // Whether the result screen's active challenge is another one with a run started.
    bool AnotherRunUnderWay() const;
    bool infoClosed_ = false;  // closed by the player while the vehicle is still in the marker
    // The player's colliders inside the marker: a vehicle may have several.
    std::vector<engine::Ref<engine::Collider>> inside_;
};
