#pragma once
// The room service's wire format, shared by the client (platform/multiplayer) and the service
// (app/roomserver). Every packet starts with its kind; numbers are little-endian, floats are
// IEEE 32-bit, texts are a byte of length and that many bytes. Reliable packets go on channel
// 0; object states on channel 1, unreliable, each carrying a 16-bit sequence number per object.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/multiplayer.h"

namespace engine::wire {

constexpr uint8_t kReliableChannel = 0;
constexpr uint8_t kStateChannel = 1;
constexpr uint8_t kChannelCount = 2;

// Limits both ends keep to; the service refuses what passes them.
constexpr size_t kMaxText = 255;
constexpr size_t kMaxKey = 32;
constexpr size_t kMaxRoomName = 64;
constexpr size_t kMaxObjectName = 64;
constexpr size_t kMaxPropertiesPerWrite = 64;
constexpr size_t kMaxStateBytes = 256;
constexpr size_t kMaxRoomsListed = 1000;

enum class Kind : uint8_t {
    // client to service
    Hello = 1,         // text: game version
    JoinOrCreate = 2,  // text: room, a: max players
    Join = 3,          // text: room
    Leave = 4,
    SetName = 5,         // text: name
    SetPlayerProps = 6,  // a: player, props
    SetRoomProps = 7,    // props
    Create = 8,          // text: name, position, rotation, a: group
    State = 9,           // a: object, b: sequence, state
    // service to client
    Welcome = 64,        // a: player id
    Refused = 65,        // text: reason (then the service disconnects)
    RoomList = 66,       // rooms
    Joined = 67,         // text: room, a: max players, props: the room's
    JoinFailed = 68,     // a: code, text: message
    Left = 69,           // back in the lobby
    PlayerEntered = 70,  // a: player, text: name, props
    PlayerLeft = 71,     // a: player
    PlayerNamed = 72,    // a: player, text: name
    PlayerProps = 73,    // a: player, props (the changed ones)
    RoomProps = 74,      // props (the changed ones)
    Created = 75,        // a: object, b: owner, text: name, position, rotation, c: group
    Destroyed = 76,      // a: object
    StateRelay = 77,     // a: object, b: sequence, state
    Redirect = 78,       // text: host, a: port, text2: room, b: max players (0: join only)
    Error = 79,          // a: code, text: message
};

// Type tags of state values.
enum class StateTag : uint8_t { False = 1, True = 2, Float = 3, Vector3 = 4, Quaternion = 5 };
// Bytes after the tag.
size_t StateValueSize(uint8_t tag);  // 0 for an unknown tag
// Rotations: the largest component's index and sign in one byte, the other three as 16-bit
// fractions of 1/sqrt(2).
constexpr size_t kPackedQuaternionSize = 7;
void PackQuaternion(const NetQuaternion& q, uint8_t* out);
NetQuaternion UnpackQuaternion(const uint8_t* in);
// Whether bytes are a sequence of whole, well-formed state values.
bool ValidState(const uint8_t* data, size_t size);

// One decoded packet; the fields a kind does not use stay empty.
struct Message {
    Kind kind = Kind::Hello;
    int32_t a = 0, b = 0, c = 0;
    std::string text, text2;
    Properties props;
    std::vector<RoomInfo> rooms;
    NetVector3 position;
    NetQuaternion rotation;
    std::vector<uint8_t> state;
};

// A packet for the message's kind.
std::vector<uint8_t> Encode(const Message& message);
// False on anything malformed: an unknown kind, a short or overlong packet, a text past its
// limit, an unknown property type, a non-finite number, a state that is not whole values.
bool Decode(const uint8_t* data, size_t size, Message& out);

// Sequence numbers wrap: a is newer than b when it is less than half the range ahead.
inline bool SequenceNewer(uint16_t a, uint16_t b) {
    return static_cast<int16_t>(static_cast<uint16_t>(a - b)) > 0;
}

// Between two readings of ENet's millisecond clock, which wraps; 0 when `then` is later.
inline uint32_t MillisecondsSince(uint32_t now, uint32_t then) {
    const uint32_t d = now - then;
    return d > 0x80000000u ? 0 : d;
}

// Properties' size on the wire (keys and values), for the service's limits.
size_t PropertiesSize(const Properties& props);

}  // namespace engine::wire
