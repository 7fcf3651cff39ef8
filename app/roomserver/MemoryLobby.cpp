/*
 * Keeps the rooms of a single service in a map from room name to player count and size. A join
 * takes a seat by raising the count, and Leave lowers it and removes the room with its last
 * player. Nothing is locked, so calls have to come from one thread, as they do from the room
 * server's loop.
 */
#include <algorithm>

#include "app/roomserver/Lobby.h"

namespace roomserver {

std::string NumberedRoom(const std::string& name, int number) {
    return number <= 1 ? name : name + " " + std::to_string(number);
}

namespace {

class MemoryLobby : public Lobby {
public:
    Placement JoinOrCreate(const std::string& name, int maxPlayers, bool mayCreate,
                           bool overflow) override {
        // Ends at the first name with a free seat or no room: with "Room" at 4 of 4 and "Room 2"
        // at 1 of 4, the caller gets "Room 2", now at 2.
        for (int number = 1;; ++number) {
            const std::string room = NumberedRoom(name, number);
            auto it = rooms_.find(room);
            if (it == rooms_.end()) {
                if (!mayCreate) return {Placement::Result::NoRoomFree, room, {}};
                // The count starts at 1 because the creator's seat is taken in the same step.
                rooms_[room] = {room, 1, maxPlayers};
                return {Placement::Result::Here, room, {}};
            }
            if (it->second.playerCount < it->second.maxPlayers) {
                ++it->second.playerCount;
                return {Placement::Result::Here, room, {}};
            }
            if (!overflow) return {Placement::Result::Full, room, {}};
        }
    }

    Placement Join(const std::string& name) override {
        auto it = rooms_.find(name);
        if (it == rooms_.end()) return {Placement::Result::NotFound, name, {}};
        if (it->second.playerCount >= it->second.maxPlayers)
            return {Placement::Result::Full, name, {}};
        ++it->second.playerCount;
        return {Placement::Result::Here, name, {}};
    }

    void Leave(const std::string& room) override {
        auto it = rooms_.find(room);
        // An unknown name is ignored.
        if (it != rooms_.end() && --it->second.playerCount <= 0) rooms_.erase(it);
    }

    std::vector<engine::RoomInfo> Rooms() override {
        std::vector<engine::RoomInfo> list;
        for (const auto& [name, room] : rooms_) list.push_back(room);
        return list;
    }

    // No other service can take a room here, so there is nothing to renew or lose.
    std::vector<std::string> Renew(const std::vector<engine::RoomInfo>&) override { return {}; }
    bool shared() const override { return false; }

private:
    std::map<std::string, engine::RoomInfo> rooms_;
};

}  // namespace

std::unique_ptr<Lobby> MakeMemoryLobby() {
    return std::make_unique<MemoryLobby>();
}

}  // namespace roomserver
