/*
 * Runs one device's side of an online room: it connects, joins the public or the named private
 * room, asks for the player's own vehicle and keeps a local copy of each vehicle the room reports.
 * The client's callbacks record what happened, while Update does the work that must wait, such as
 * a model scene still loading. A creation thus goes from OnObjectCreated into pending_, and from
 * there into vehicles_, keyed by the room's object id. State records and removals then reach the
 * PlayerNetwork on each copy through that id. A failure before the room is joined leads back to
 * the garage, and OnDisable drops the client with everything it fed.
 */
#include "multiplayer/RoomNetworkManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/AppSettings.h"
#include "core/Dialogs.h"
#include "core/GamePlayData.h"
#include "core/Helper.h"
#include "core/SaveSystem.h"
#include "core/SceneNames.h"
#include "driving/VehicleSpawner.h"
#include "multiplayer/PlayerNetwork.h"
#include "multiplayer/StateRecord.h"
#include "platform/engine/Console.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Reflection.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "vehicle/VehicleBuilder.h"
#include "vehicle/VehicleObjectsScenes.h"

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

ENGINE_REFLECT(RoomNetworkManager, engine::Behaviour) {
    t.Field("VehicleSpawner", &RoomNetworkManager::VehicleSpawner);
    t.Field("roomName", &RoomNetworkManager::roomName);
    t.Field("maxPlayers", &RoomNetworkManager::maxPlayers);
    t.Field("spawnSpacing", &RoomNetworkManager::spawnSpacing);
    t.Field("joined", &RoomNetworkManager::joined);
    t.Field("spawnRequested", &RoomNetworkManager::spawnRequested);
}

namespace {

constexpr const char* kVehicleTag = "Vehicle";

// The public room, or a room joined by its name.
bool Online() {
    // In any other mode Start makes no client, so client_ stays null and Update returns at once.
    return GamePlayData::current.mode == GameMode::PublicRoom ||
           GamePlayData::current.mode == GameMode::JoinPrivateRoom;
}

// A scene that is known but still loading counts as not loaded, so callers can simply ask again
// next frame.
bool Loaded(const std::string& scene) {
    const engine::Scene* s = engine::SceneManager::GetSceneByName(scene);
    return s && s->isLoaded();
}

// A name the catalogue holds as a vehicle scene: nothing else is made from a peer's creation.
bool IsVehicleScene(const std::string& name) {
    // Without the catalogue every name is refused. Kinds are walked by number from 0 to Prebuilt,
    // so a kind numbered after Prebuilt would have its vehicles refused until this loop covers it.
    const VehicleObjectsScenes* scenes = VehicleObjectsScenes::instance.Get();
    if (!scenes) return false;
    for (int kind = 0; kind <= static_cast<int>(VehicleType::Prebuilt); ++kind)
        if (const auto* names = scenes->Names(static_cast<VehicleType>(kind)))
            if (std::find(names->begin(), names->end(), name) != names->end()) return true;
    return false;
}

std::string Fixed(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
    return buffer;
}

// The other players' vehicles as a player sees them in the drive: whose, where, and what shows.
std::vector<std::string> RemoteStatus() {
    // The report can be asked for while no room manager or client exists, hence the empty result
    // in both cases.
    RoomNetworkManager* manager = RoomNetworkManager::instance.Get();
    engine::RoomClient* client = manager ? manager->client() : nullptr;
    if (!client) return {};
    std::vector<std::string> lines;
    lines.push_back("room  " + (client->inRoom() ? client->roomName() : std::string("none")) +
                    "  players " + std::to_string(client->PlayerCount()));
    for (const auto& [id, object] : client->Objects()) {
        const PlayerNetwork* pn = manager->Vehicle(id);
        // Objects still waiting in pending_ have no copy yet and are skipped too, so there can be
        // fewer remote lines than vehicles in the room.
        if (!pn || pn->isMine) continue;
        const Vector3 p = pn->transform()->position();
        const auto* vb = pn->GetComponent<VehicleBuilder>();
        lines.push_back("remote  " + pn->gameObject()->name + "  player \"" + pn->playerName +
                        "\"  position " + Fixed(p.x) + " " + Fixed(p.y) + " " + Fixed(p.z) +
                        "  lights " + (vb && vb->isLightsOn ? "on" : "off") + "  police " +
                        (vb && vb->policeLightsOn ? "on" : "off") + "  dirty " +
                        (vb && vb->isDirty ? "yes" : "no") + "  trailer " +
                        std::to_string(pn->activeTrailer) + "  builds " +
                        std::to_string(pn->rebuilds));
    }
    return lines;
}

// The initializer runs during static initialization, before any manager exists; the bool is there
// just to give the registration something to initialize.
const bool registered = [] {
    engine::ConsoleFrontEnd::AddStatusReport(&RemoteStatus);
    return true;
}();

}  // namespace

// Tries places in a row along z, starting at the spawn point, and returns the index of the first
// with no vehicle within half a spacing. Height is ignored. With spacing 6 and one vehicle at z +
// 2, place 0 is taken (2 < 3), place 1 at z + 6 is free (4 away), so the result is 1. When all are
// taken it returns `places`, the untested spot just past the row.
int RoomNetworkManager::FreePlace(const std::vector<Vector3>& taken, Vector3 spawn, float spacing,
                                  int places) {
    for (int k = 0; k < places; ++k) {
        const Vector3 at{spawn.x, spawn.y, spawn.z + spacing * static_cast<float>(k)};
        const bool free = std::none_of(taken.begin(), taken.end(), [&](const Vector3& v) {
            return std::hypot(v.x - at.x, v.z - at.z) < spacing * 0.5f;
        });
        if (free) return k;
    }
    return places;
}

void RoomNetworkManager::CreationPose(const engine::NetObject& object, Vector3 fallback,
                                      Vector3& position, engine::Quaternion& rotation) {
    // The same checks as a streamed pose's: what the record reader keeps, the creation keeps.
    VehicleStreamState pose;
    // The pose is filled with the fallback position and no rotation first, so a part of the
    // creation that the reader does not accept keeps these values.
    pose.position = {fallback.x, fallback.y, fallback.z};
    pose.rotation = {0, 0, 0, 1};
    engine::StateStream record;
    // Position before rotation: this must match the order in which state_record::Read takes them
    // from the stream.
    record.Write(object.position);
    record.Write(object.rotation);
    state_record::Read(record, false, pose);
    position = {pose.position.x, pose.position.y, pose.position.z};
    rotation = {pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w};
}

// Null for an unknown id, for a vehicle still pending and for a copy that has since been
// destroyed, so callers must test the result.
PlayerNetwork* RoomNetworkManager::Vehicle(int objectId) const {
    const auto it = vehicles_.find(objectId);
    GameObject* vehicle = it == vehicles_.end() ? nullptr : it->second.Get();
    return vehicle ? vehicle->GetComponent<PlayerNetwork>() : nullptr;
}

void RoomNetworkManager::Start() {
    if (Online()) Connect();
}

// Callbacks are all set before the connection starts, so no early event is missed. They capture
// `this`, so the client must not outlive this manager; OnDisable sees to that. The chain is lobby,
// then room, then the own vehicle's scene.
void RoomNetworkManager::Connect() {
    client_ = std::make_unique<engine::RoomClient>();
    engine::RoomClient& c = *client_;
    c.OnJoinedLobby = [this] { JoinRoom(); };
    c.OnJoinedRoom = [this] {
        joined = true;
        // The name goes first, so that every device labels the vehicle that follows.
        client_->SetLocalPlayerName(SaveSystem::GetUsername());
        // The own vehicle's scene loads now; the vehicle is made once it and the terrain are in.
        VehicleSpawner::LoadAdditive(VehicleSpawner::GetSceneName());
    };
    c.OnJoinRoomFailed = [this](engine::RoomError code, const std::string& message) {
        engine::Debug::Log("Failed to join room: " + std::to_string(static_cast<int>(code)) + " " +
                           message);
        Fail("no room to join");
    };
    c.OnDisconnected = [this](const std::string& reason) {
        // Before the room is joined a lost connection is a failure and ends in the garage. After
        // it the drive goes on alone: the other players' copies are destroyed, the own vehicle
        // stays.
        if (!joined) {
            Fail("the room service is not reachable: " + reason);
            return;
        }
        engine::Debug::LogWarning("The room service was lost: " + reason);
        for (auto& [id, vehicle] : vehicles_)
            if (GameObject* v = vehicle.Get())
                if (auto* pn = v->GetComponent<PlayerNetwork>(); pn && !pn->isMine)
                    engine::Destroy(v);
    };
    c.OnObjectCreated = [this](const engine::NetObject& object) {
        if (!IsVehicleScene(object.name)) {
            engine::Debug::LogWarning("The room made an object that is no vehicle: " + object.name);
            return;
        }
        if (!Loaded(object.name)) VehicleSpawner::LoadAdditive(object.name);
        // The object is queued even when its scene is loaded already, so every vehicle is built in
        // one place, MakePendingVehicles.
        pending_.push_back(object);
    };
    c.OnObjectDestroyed = [this](const engine::NetObject& object) { Remove(object.id); };
    c.OnPlayerLeft = [this](const engine::NetPlayer& player) { RemoveOwnedBy(player.id); };
    c.OnRoomPropertiesChanged = [this](const engine::Properties&) {
        // The callback's argument is not used; each copy is told to refresh and looks up its
        // owner's build itself.
        for (auto& [id, vehicle] : vehicles_)
            if (GameObject* v = vehicle.Get())
                if (auto* pn = v->GetComponent<PlayerNetwork>()) pn->RefreshCustomProperties();
    };
    c.OnState = [this](const engine::NetObject& object, engine::StateStream& state) {
        // A record is applied when the object's present owner is the one the copy was made for;
        // otherwise it is dropped, as is a record for a vehicle not built yet.
        if (PlayerNetwork* pn = Vehicle(object.id); pn && pn->ownerId == object.owner)
            pn->ReadState(state);
    };
    c.OnWriteState = [this](const engine::NetObject& object, engine::StateStream& state) {
        if (PlayerNetwork* pn = Vehicle(object.id); pn && pn->isMine) pn->WriteState(state);
    };
    c.OnRefused = [](engine::RoomError code, const std::string& message) {
        engine::Debug::LogWarning("The room refused: " + std::to_string(static_cast<int>(code)) +
                                  " " + message);
    };

    engine::RoomClientSettings settings;
    settings.host = AppSettings::roomServerHost();
    settings.port = static_cast<uint16_t>(AppSettings::roomServerPort());
    settings.gameVersion = AppSettings::version();
    if (!c.Connect(settings)) Fail("the room service " + AppSettings::roomServer() + " is unknown");
}

// A private room must exist already, so a wrong name ends in OnJoinRoomFailed; the public room is
// created when nobody has opened it.
void RoomNetworkManager::JoinRoom() {
    if (!client_) return;
    if (GamePlayData::current.mode == GameMode::JoinPrivateRoom)
        client_->JoinRoom(GamePlayData::current.privateRoomName);
    else
        client_->JoinOrCreateRoom(roomName, maxPlayers);
}

// May be called from inside a client callback, so it just sets the flag and the dialog, and Update
// leaves the scene later. The first reason wins: a second call changes nothing.
void RoomNetworkManager::Fail(const std::string& why) {
    if (failed_) return;
    failed_ = true;
    engine::Debug::LogWarning("The online room ends: " + why);
    Dialogs::pendingDialog = Dialogs::kRoomNotFound;
}

void RoomNetworkManager::Update() {
    if (!client_) return;
    if (failed_) {
        // Out of the client's own calls: the garage's load ends this scene and the client.
        if (!leaving_) {
            leaving_ = true;
            engine::SceneManager::LoadScene(scenes::Garage);
        }
        return;
    }
    PaceToRealTime();
    client_->Service();
    // Service can run callbacks that call Fail; without this second test a vehicle could still be
    // requested in the frame that failed.
    if (failed_) return;
    if (joined && !spawnRequested) SpawnOwnVehicle();
    MakePendingVehicles();
}

// Holds the game clock to the wall clock by sleeping off any lead. If the game has advanced 2.0 s
// since the first call and real time 1.9 s, it sleeps 0.1 s. A negative paceStart_ means no start
// has been taken yet.
void RoomNetworkManager::PaceToRealTime() {
    using Clock = std::chrono::steady_clock;
    const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (paceStart_ < 0.0) {
        paceStart_ = now;
        paceGameStart_ = engine::Time::unscaledTime();
        return;
    }
    const double ahead = (engine::Time::unscaledTime() - paceGameStart_) - (now - paceStart_);
    // The cap of 0.25 s bounds the stall in one frame; a larger lead is worked off over the
    // following frames.
    if (ahead > 0.0)
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(ahead, 0.25)));
}

// Called each frame until the request is made: every early return leaves spawnRequested false, so
// the next frame tries again. Once all is ready the flag is set before the request, which keeps it
// to a single vehicle.
void RoomNetworkManager::SpawnOwnVehicle() {
    ::VehicleSpawner* spawner = VehicleSpawner.Get();
    const std::string scene = VehicleSpawner::GetSceneName();
    // The vehicle waits for the ground it stands on, and for its own model.
    if (!spawner || scene.empty() || !Loaded(VehicleSpawner::GetTerrainScene()) || !Loaded(scene))
        return;
    const int terrain = GamePlayData::current.terrain;
    if (terrain < 0 || terrain >= static_cast<int>(spawner->spawningPosition.size())) return;
    Transform* point = spawner->spawningPosition[static_cast<size_t>(terrain)].Get();
    if (!point) return;
    spawnRequested = true;

    // Where the vehicles of the room stand now, or were made when this device has no copy yet.
    std::vector<Vector3> taken;
    for (const auto& [id, object] : client_->Objects()) {
        if (const PlayerNetwork* pn = Vehicle(id))
            taken.push_back(pn->transform()->position());
        else
            taken.push_back({object.position.x, object.position.y, object.position.z});
    }
    const Vector3 spawn = point->position();
    // Twice as many places as players are tested, since vehicles may have been driven into the
    // row; max keeps at least two when maxPlayers is 0 or less. With maxPlayers 8 that is places 0
    // to 15.
    const int place = FreePlace(taken, spawn, spawnSpacing, std::max(maxPlayers, 1) * 2);
    const Vector3 at{spawn.x, spawn.y, spawn.z + spawnSpacing * static_cast<float>(place)};
    const engine::Quaternion r = point->rotation();
    // This asks the room for the object; the local copy is made by MakePendingVehicles like any
    // other, through its `mine` branch.
    client_->Instantiate(scene, {at.x, at.y, at.z}, {r.x, r.y, r.z, r.w}, 0);
}

void RoomNetworkManager::MakePendingVehicles() {
    ::VehicleSpawner* spawner = VehicleSpawner.Get();
    for (size_t i = 0; i < pending_.size();) {
        // Taken by value because the erase below would leave a reference pointing at the next
        // entry.
        const engine::NetObject object = pending_[i];
        engine::Scene* scene = engine::SceneManager::GetSceneByName(object.name);
        const auto roots =
            scene && scene->isLoaded() ? scene->GetRootGameObjects() : std::vector<GameObject*>{};
        if (roots.empty()) {
            // The index moves on just for entries that must wait. After an erase the next entry
            // has slid into place i, so advancing there would skip it.
            ++i;
            continue;
        }
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        // The room still holds it: a creation reported after its player left makes nothing.
        if (!client_->Objects().contains(object.id) || vehicles_.contains(object.id)) continue;

        const bool mine = object.owner == client_->localPlayerId();
        Vector3 position;
        engine::Quaternion rotation;
        Transform* point = nullptr;
        if (spawner && GamePlayData::current.terrain >= 0 &&
            GamePlayData::current.terrain < static_cast<int>(spawner->spawningPosition.size()))
            point =
                spawner->spawningPosition[static_cast<size_t>(GamePlayData::current.terrain)].Get();
        // The terrain's spawn point stands in for a position the reader rejects; without such a
        // point, a default Vector3 does.
        CreationPose(object, point ? point->position() : Vector3{}, position, rotation);
        Transform* parent = mine && spawner ? spawner->vehiclesParent.Get() : nullptr;
        GameObject* copy = engine::Instantiate(roots.front(), position, rotation, parent);
        auto* pn = copy->AddComponent<PlayerNetwork>();
        // Ids, ownership and pose are set before SetActive(true), so the component already knows
        // whose vehicle it is when it starts.
        pn->objectId = object.id;
        pn->ownerId = object.owner;
        pn->isMine = mine;
        pn->SetSpawnPose(position, rotation);
        vehicles_[object.id] = copy;
        // Remote copies stop here: the camera, canvases, tag and sound below belong to the vehicle
        // driven on this device.
        if (!mine) {
            // It takes its fixed name as it starts, once its parts have woken under the model's.
            copy->SetActive(true);
            continue;
        }
        if (spawner) {
            if (spawner->tempCamera) spawner->tempCamera->SetActive(false);
            if (spawner->loadingCanvas) spawner->loadingCanvas->SetActive(false);
            if (spawner->gameCanvas) spawner->gameCanvas->SetActive(true);
        }
        copy->name = Helper::SavedIndexName(copy->name, GamePlayData::current.vehicle);
        copy->tag = kVehicleTag;
        if (Transform* body = copy->transform()->Find("body"))
            body->gameObject()->tag = kVehicleTag;
        // Replaces the first idle clip, or adds one to an empty list, and leaves further clips
        // alone. It comes before SetActive(true), so the vehicle wakes with the right sound.
        if (SaveSystem::OwnedVehicleExhaustTypeGet(GamePlayData::current.vehicle) == 1 && spawner &&
            spawner->dieselEngineSound)
            if (auto* vc = copy->GetComponent<engine::VehicleController>()) {
                auto& clips = vc->engine.idleSound.clips;
                if (clips.empty())
                    clips.push_back(spawner->dieselEngineSound);
                else
                    clips.front() = spawner->dieselEngineSound;
            }
        pn->VehicleSpawner = spawner;
        copy->SetActive(true);
    }
}

// Does nothing for an id without a copy. A creation still pending needs no removal here, as
// MakePendingVehicles discards it once the room no longer lists it.
void RoomNetworkManager::Remove(int objectId) {
    const auto it = vehicles_.find(objectId);
    if (it == vehicles_.end()) return;
    if (GameObject* vehicle = it->second.Get()) engine::Destroy(vehicle);
    vehicles_.erase(it);
}

void RoomNetworkManager::RemoveOwnedBy(int playerId) {
    // The ids are gathered first because Remove erases from vehicles_, which would invalidate the
    // iterator of the loop above.
    std::vector<int> gone;
    for (const auto& [id, vehicle] : vehicles_)
        if (GameObject* v = vehicle.Get())
            if (auto* pn = v->GetComponent<PlayerNetwork>(); pn && pn->ownerId == playerId)
                gone.push_back(id);
    for (int id : gone) Remove(id);
}

void RoomNetworkManager::OnDisable() {
    // Disconnecting comes first, while the client and the vehicle map still exist; the copies
    // themselves are not destroyed here.
    if (client_) client_->Disconnect();
    client_.reset();
    pending_.clear();
    vehicles_.clear();
}
