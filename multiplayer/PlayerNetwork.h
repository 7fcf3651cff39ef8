#pragma once
// A vehicle of the online room, on every device of the room: the own vehicle (driven here, by
// the player of this device) or a remote copy of another player's. Added by RoomNetworkManager
// to each networked vehicle it creates.
//
// The own vehicle is wired to the drive as a spawned one is; on its 11th frame it gets its front
// lights and exhaust smoke and publishes its build, and from then on it writes its state into
// the stream. A remote copy is named "other_player", keeps away from the driving controls and
// the store, carries its player's name on screen, stops its own physics on its 11th frame, is
// rebuilt from its owner's published build, and is eased every frame toward the state last
// received (0.1 of the way per frame).

#include <array>
#include <string>

#include "multiplayer/StateRecord.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/UI.h"
#include "platform/multiplayer.h"
#include "platform/vehicle_physics.h"

class Suspension;
class VehicleBuilder;
class VehicleSpawner;

class PlayerNetwork : public engine::Behaviour {
public:
    engine::Ref<::VehicleSpawner> VehicleSpawner;  // the own vehicle's only
    engine::Ref<::VehicleBuilder> VehicleBuilder;
    engine::Ref<::Suspension> Suspension;
    engine::Ref<engine::VehicleController> VehicleController;
    engine::Vector3 realPosition;
    engine::Quaternion realRotation;
    std::array<engine::Quaternion, 4> wheelRotations;  // wheels 0 to 3 (FL, FR, RL, RR)
    // The networked object: its id, its owner's player id, and whether it is this device's.
    int objectId = 0;
    int ownerId = 0;
    bool isMine = false;
    int counter = 0;
    int ticksMax = 10;
    engine::Ref<::VehicleBuilder> vb;
    bool tracksEnabled = false;
    float tracksAnimationSpeed = 0.0f;
    bool tracksEnabledToSend = false;
    bool lastDirty = false, isDirty = false;
    bool lastLightsOn = false, isLightsOn = false;
    bool lastPoliceLightsOn = false, policeLightsOn = false;
    bool usernameSet = false;
    std::string playerName;
    engine::Ref<engine::Text> userName;  // the name label, on the drive's canvas
    engine::Vector3 realTrailerPosition;
    engine::Quaternion realTrailerRotation;
    int activeTrailer = 0;
    std::array<engine::Quaternion, 4> wheelRotationTrailer;
    int rebuilds = 0;  // how often a remote copy was rebuilt from its owner's build

    // The creation pose: a remote copy is eased toward it until the first record arrives.
    void SetSpawnPose(engine::Vector3 position, engine::Quaternion rotation);

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    void DisableWheelControllers();
    void SetupVehicle();
    void SetupUsername();
    void SetupLights();
    void GetTracksEnabled();
    void DisableOtherPlayers();

    // The published build (the own vehicle's), and a remote copy's rebuild from its owner's.
    void SetupCustomProperties();
    void RefreshCustomProperties();
    // Rebuilds this remote copy from its owner's properties; false (and nothing changed) when
    // they hold no build yet.
    bool Rebuild(const engine::Properties& build);

    // The state stream: the own vehicle writes a record, a remote copy reads one.
    void WriteState(engine::StateStream& stream);
    void ReadState(engine::StateStream& stream);

    static constexpr float kEasing = 0.1f;
    static constexpr const char* kRemoteName = "other_player";

private:
    void EaseRemote();
    void ApplyReceivedFlags();
    // The trailer shown now, and its own controller (null for the placeholder of none).
    engine::Transform* ActiveTrailer(const ::VehicleBuilder* builder, int trailer) const;
    engine::Ref<engine::Transform> nameAnchor_;
};
