#pragma once
// The online room of the driving scene "Game" (play mode 1, or 3 for a room joined by its name).
// When the scene starts it connects to the room service, joins the public room "Room" of five
// (the service goes on to "Room 2" and after when it is full) or the room of that name, and,
// once the terrain is there, creates the player's vehicle as a networked object on the first
// free place along the spawn point's z axis, 10 m apart. It makes
// every networked vehicle of the room on this device (the own one and the other players'
// copies, each with a PlayerNetwork), takes away those whose players left, hands the stream's
// records to and from them and tells them when a build was published.
//
// A join that fails, or a service that cannot be reached or refuses the game, ends the drive:
// back in the garage the room-not-found dialog says so. When the scene ends it leaves the
// service, in every mode. Reached through `instance`.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Singleton.h"
#include "platform/multiplayer.h"

class PlayerNetwork;
class VehicleSpawner;

class RoomNetworkManager : public engine::SceneSingleton<RoomNetworkManager> {
public:
    engine::Ref<::VehicleSpawner> VehicleSpawner;
    std::string roomName = "Room";
    int maxPlayers = 5;
    float spawnSpacing = 10.0f;  // metres along the spawn point's z axis between places

    bool joined = false;
    bool spawnRequested = false;

    void Start() override;
    void Update() override;
    void OnDisable() override;

    void JoinRoom();
    // The client of this drive; null outside the online room.
    engine::RoomClient* client() const { return client_.get(); }
    // The networked vehicles made on this device, by object id.
    PlayerNetwork* Vehicle(int objectId) const;
    // The first place from the spawn point on whose 10 m no vehicle of the room stands.
    static int FreePlace(const std::vector<engine::Vector3>& taken, engine::Vector3 spawn,
                         float spacing, int places);

    // Where a networked vehicle is made: the pose its creator gave, or `fallback`'s position for
    // one that is no place in the world and no turn for a rotation that is no rotation.
    static void CreationPose(const engine::NetObject& object, engine::Vector3 fallback,
                             engine::Vector3& position, engine::Quaternion& rotation);

private:
    void Connect();
    void Fail(const std::string& why);
    void SpawnOwnVehicle();
    void MakePendingVehicles();
    void Remove(int objectId);
    void RemoveOwnedBy(int playerId);
    // Keeps the game's clock from running ahead of the wall clock, so that a scripted drive
    // (whose frames have no wait of their own) streams at the rate the room expects.
    void PaceToRealTime();

    std::unique_ptr<engine::RoomClient> client_;
    std::vector<engine::NetObject> pending_;
    std::map<int, engine::Ref<engine::GameObject>> vehicles_;
    bool failed_ = false;
    bool leaving_ = false;
    double paceStart_ = -1.0;
    float paceGameStart_ = 0.0f;
};
