/*
 * Turns what a RoomClient reports into plain data that a test can compare. The Player constructor
 * hooks the client's callbacks: room events become text lines in one list, in order of arrival,
 * while lobby arrival, room lists, join failures, refusals, states and the reason of a disconnect
 * go to fields of their own. A test pumps the clients, then looks for an exact line or reads those
 * fields.
 */
#pragma once
// A room client with every callback written down as a line, for tests that check what a player
// was told and in which order.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/multiplayer.h"

namespace room_testing {

// The type is part of the text, so an int 3 and a float 3 give different lines. Floats get the six
// decimals of std::to_string: 0.25f becomes "float 0.250000".
inline std::string ValueText(const engine::PropertyValue& v) {
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (const int32_t* i = std::get_if<int32_t>(&v)) return "int " + std::to_string(*i);
    if (const float* f = std::get_if<float>(&v)) return "float " + std::to_string(*f);
    return "text " + std::get<std::string>(v);
}

// Each pair brings its own leading space, so an empty set adds nothing: a room change without
// properties is logged as plain "room".
inline std::string PropsText(const engine::Properties& props) {
    std::string text;
    for (const auto& [key, value] : props) text += " " + key + "=" + ValueText(value);
    return text;
}

struct Player {
    engine::RoomClient client;
    std::vector<std::string> events;
    std::vector<engine::RoomInfo> rooms;
    std::vector<std::pair<engine::RoomError, std::string>> refusals;
    engine::RoomError failure = engine::RoomError::None;
    std::string failureMessage;
    std::string disconnected;
    bool lobby = false;
    int states = 0;
    std::vector<engine::StateStream> received;

    // The callbacks hold `this`, so a Player has to stay at one address while its client lives. A
    // test may replace a callback afterwards, and then loses the record it made.
    Player() {
        client.OnJoinedLobby = [this] { lobby = true; };
        client.OnRoomListUpdate = [this](const auto& list) { rooms = list; };
        client.OnJoinedRoom = [this] { events.push_back("joined " + client.roomName()); };
        client.OnJoinRoomFailed = [this](engine::RoomError code, const std::string& message) {
            failure = code;
            failureMessage = message;
        };
        client.OnLeftRoom = [this] { events.push_back("back in the lobby"); };
        client.OnPlayerEntered = [this](const engine::NetPlayer& p) {
            events.push_back("entered " + std::to_string(p.id));
        };
        client.OnPlayerLeft = [this](const engine::NetPlayer& p) {
            events.push_back("left " + std::to_string(p.id));
        };
        client.OnPlayerPropertiesChanged = [this](const engine::NetPlayer& p,
                                                  const engine::Properties& changed) {
            events.push_back("player " + std::to_string(p.id) + PropsText(changed));
        };
        client.OnRoomPropertiesChanged = [this](const engine::Properties& changed) {
            events.push_back("room" + PropsText(changed));
        };
        client.OnObjectCreated = [this](const engine::NetObject& o) {
            events.push_back("created " + o.name + " of " + std::to_string(o.owner));
        };
        client.OnObjectDestroyed = [this](const engine::NetObject& o) {
            events.push_back("destroyed " + o.name + " of " + std::to_string(o.owner));
        };
        client.OnState = [this](const engine::NetObject&, engine::StateStream& state) {
            ++states;
            // A copy is kept, so a test can read the values after the callback has returned.
            received.push_back(state);
        };
        client.OnRefused = [this](engine::RoomError code, const std::string& message) {
            refusals.emplace_back(code, message);
        };
        client.OnDisconnected = [this](const std::string& reason) { disconnected = reason; };
    }

    int id() const { return client.localPlayerId(); }
    // Compares whole lines: "room" does not match "room weather=text rain".
    bool Has(const std::string& event) const {
        for (const auto& e : events)
            if (e == event) return true;
        return false;
    }
    bool Refused(engine::RoomError code) const {
        for (const auto& r : refusals)
            if (r.first == code) return true;
        return false;
    }
};

// The players' clients, to pump together.
inline std::vector<engine::RoomClient*> Clients(
    const std::vector<std::unique_ptr<Player>>& players) {
    // The pointers are borrowed and hold as long as the Players do.
    std::vector<engine::RoomClient*> clients;
    for (const auto& p : players) clients.push_back(&p->client);
    return clients;
}

}  // namespace room_testing
