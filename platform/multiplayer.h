#pragma once
// The room service's client: connect to a `roomserver` with the game's version, sit in its
// lobby (which pushes the room list), join or create a room of at most a few players, write
// player and room properties, create networked objects by their content name, and stream each
// owned object's state to the others in the room.
//
// Nothing runs behind the game's back: Service() (once a frame) sends what was asked, reads what
// arrived and calls the callbacks from inside itself, in the order the service sent them.
// Properties and creations travel reliably and in order; states travel unreliably and
// sequenced per object, so a late older state is dropped and never replaces a newer one.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct NetVector3 {
    float x = 0, y = 0, z = 0;
};
// x, y, z, w.
struct NetQuaternion {
    float x = 0, y = 0, z = 0, w = 0;
};

// A property value: a boolean, a 32-bit integer, a 32-bit float or a text.
using PropertyValue = std::variant<bool, int32_t, float, std::string>;
// Custom properties of a player or a room; keys are texts.
using Properties = std::map<std::string, PropertyValue>;

struct RoomInfo {
    std::string name;
    int playerCount = 0;
    int maxPlayers = 0;
};

struct NetPlayer {
    int id = 0;
    std::string name;
    Properties properties;
};

struct NetObject {
    int id = 0;
    int owner = 0;  // the owning player's id
    std::string name;
    NetVector3 position;
    NetQuaternion rotation;
    int group = 0;
};

// One record of an object's state: typed values in order, without names. Writing appends;
// reading takes the next value, and fails (returns false) at the end of the record, leaving the
// position, or on a value of another type, which is then consumed. Rotations travel as unit
// quaternions to within about 3e-5 per component.
class StateStream {
public:
    void Write(const NetVector3& value);
    void Write(const NetQuaternion& value);
    void Write(bool value);
    void Write(float value);

    bool Read(NetVector3& value);
    bool Read(NetQuaternion& value);
    bool Read(bool& value);
    bool Read(float& value);

    bool empty() const { return bytes_.empty(); }
    size_t valueCount() const;
    // The encoded values, as they go on the wire.
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    static StateStream FromBytes(std::vector<uint8_t> bytes);

private:
    // The type tag at the read position, consumed with its value by the readers.
    bool Next(uint8_t& tag, const uint8_t*& value);
    std::vector<uint8_t> bytes_;
    size_t readPos_ = 0;
};

struct RoomClientSettings {
    std::string host = "127.0.0.1";
    uint16_t port = 5055;
    std::string gameVersion;
    // A service that stops answering for this long is taken as gone.
    uint32_t timeoutMs = 3000;
    // How often OnWriteState is asked for each owned object.
    float sendRate = 10;
};

// Why a join failed or a write was refused.
enum class RoomError : int32_t {
    None = 0,
    RoomFull = 1,
    RoomNotFound = 2,
    NoRoomFree = 3,  // the service holds as many rooms as it may
    NotInRoom = 4,
    NotOwner = 5,       // another player's properties or objects
    UnknownObject = 6,  // a name the content does not hold, or an object that does not exist
    TooLarge = 7,
    TooFast = 8,
    Malformed = 9,
    LobbyUnavailable = 10,
    AlreadyInRoom = 11,
};

class RoomClient {
public:
    RoomClient();
    ~RoomClient();  // disconnects
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    // Starts connecting; OnJoinedLobby follows, or OnDisconnected with the reason (a game of
    // another version is refused with the service's reason). False when no connection can
    // even be started (an unknown host).
    bool Connect(const RoomClientSettings& settings);
    // Leaves the room and the service; OnDisconnected does not follow.
    void Disconnect();
    // Sends, receives and calls back; once a frame.
    void Service();

    bool connected() const;
    bool inLobby() const;
    bool inRoom() const;
    int localPlayerId() const;

    // The room list the lobby pushed last (while not in a room).
    const std::vector<RoomInfo>& RoomList() const;

    // Joins the room of that name, creating it when it does not exist; when it is full, the
    // rooms numbered after it ("Room 2", "Room 3", ...) are tried in order.
    void JoinOrCreateRoom(const std::string& name, int maxPlayers);
    // Joins an existing room only.
    void JoinRoom(const std::string& name);
    // Back to the lobby.
    void LeaveRoom();

    const std::string& roomName() const;
    int maxPlayers() const;
    // The room's players, this one included, by id.
    const std::map<int, NetPlayer>& Players() const;
    int PlayerCount() const { return static_cast<int>(Players().size()); }
    const Properties& RoomProperties() const;
    // The room's objects, by id, in creation order of their ids.
    const std::map<int, NetObject>& Objects() const;

    void SetLocalPlayerName(const std::string& name);
    // Writes the properties of the player with that id; the service accepts only the local
    // player's own. Every member is told (OnPlayerPropertiesChanged), the writer too.
    void SetPlayerProperties(int playerId, const Properties& properties);
    void SetLocalPlayerProperties(const Properties& properties) {
        SetPlayerProperties(localPlayerId(), properties);
    }
    // Every member is told (OnRoomPropertiesChanged), the writer too, even of an empty write.
    void SetRoomProperties(const Properties& properties);

    // Creates a networked object here and on every device of the room, owned by this player;
    // OnObjectCreated reports it on every device, this one included.
    void Instantiate(const std::string& name, const NetVector3& position,
                     const NetQuaternion& rotation, int group = 0);
    // Sends one state record of an owned object now.
    void SendState(int objectId, const StateStream& state);

    // Statistics of the connections since this client was made: ENet's bytes (its headers
    // included, UDP's and IP's not) and datagrams.
    uint64_t bytesSent() const;
    uint64_t bytesReceived() const;
    uint64_t packetsSent() const;
    uint64_t packetsReceived() const;

    std::function<void()> OnJoinedLobby;
    std::function<void(const std::vector<RoomInfo>& rooms)> OnRoomListUpdate;
    std::function<void()> OnJoinedRoom;
    std::function<void(RoomError code, const std::string& message)> OnJoinRoomFailed;
    std::function<void()> OnLeftRoom;
    std::function<void(const NetPlayer& player)> OnPlayerEntered;
    std::function<void(const NetPlayer& player)> OnPlayerLeft;
    std::function<void(const NetPlayer& player, const Properties& changed)>
        OnPlayerPropertiesChanged;
    std::function<void(const Properties& changed)> OnRoomPropertiesChanged;
    std::function<void(const NetObject& object)> OnObjectCreated;
    std::function<void(const NetObject& object)> OnObjectDestroyed;
    // A state of an object arrived from its owner.
    std::function<void(const NetObject& object, StateStream& state)> OnState;
    // Asked sendRate times a second for each owned object; a record left empty is not sent.
    std::function<void(const NetObject& object, StateStream& state)> OnWriteState;
    // The service refused something this client asked.
    std::function<void(RoomError code, const std::string& message)> OnRefused;
    std::function<void(const std::string& reason)> OnDisconnected;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
