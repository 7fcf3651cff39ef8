#pragma once
// Where rooms live: which service holds each room and how many seats it has taken. One service
// keeps that in its own memory; several share it in Redis (RedisLobby).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/multiplayer.h"

namespace roomserver {

struct Placement {
    enum class Result { Here, Elsewhere, Full, NotFound, NoRoomFree, Unavailable };
    Result result = Result::Unavailable;
    std::string room;
    std::string address;  // Elsewhere: "host:port" of the service that holds the room
};

class Lobby {
public:
    virtual ~Lobby() = default;
    // Takes a seat in the room of that name, creating it here when it does not exist (and
    // `mayCreate`); when it is full and `overflow`, the rooms numbered after it ("Room 2",
    // "Room 3", ...) in turn. A room of another service is not taken: Elsewhere names it.
    // Atomic: no two callers create one room or take its last seat twice.
    virtual Placement JoinOrCreate(const std::string& name, int maxPlayers, bool mayCreate,
                                   bool overflow) = 0;
    // Takes a seat in an existing room only.
    virtual Placement Join(const std::string& name) = 0;
    // Gives a seat of a room held here back; the room goes when its last seat does.
    virtual void Leave(const std::string& room) = 0;
    virtual std::vector<engine::RoomInfo> Rooms() = 0;
    // Once a second: the rooms held here, with their player counts and sizes. Names the rooms
    // another service took meanwhile.
    virtual std::vector<std::string> Renew(const std::vector<engine::RoomInfo>& held) = 0;
    // Whether the list can change without this service (other services share it).
    virtual bool shared() const = 0;
};

std::unique_ptr<Lobby> MakeMemoryLobby();
// url: "redis://host:port". Null, with a message, when Redis cannot be reached.
std::unique_ptr<Lobby> MakeRedisLobby(const std::string& url, const std::string& selfAddress,
                                      int ttlMs, std::string& error);

// "Room", "Room 2", "Room 3", ...
std::string NumberedRoom(const std::string& name, int number);

}  // namespace roomserver
