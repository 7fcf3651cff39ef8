// Two room services sharing one lobby in a real redis-server: rooms of five filled from either
// service, and the rooms of a killed service gone from the lobby within its time-to-live.

#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <memory>
#include <set>

#include "tests/roomserver/Player.h"
#include "tests/roomserver/RoomServiceFixture.h"

namespace {

using namespace room_testing;
using namespace std::chrono_literals;

// Runs two room services, a_ and b_, against one redis-server and checks that players at either
// see a single lobby. Arrive brings a player as far as the lobby of a chosen service, and the
// tests then ask for rooms and pump the clients until their views agree. What a player at one
// service learns of the other's rooms has to pass through the shared lobby. This constant is given
// to both services as their time-to-live and also sets the limit in the test that kills one, so
// the two stay in step.
constexpr int kTtlMs = 2000;

class SharedLobbyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip still runs TearDown, with no service started and folder_ empty.
        if (!RedisService::Available())
            GTEST_SKIP() << "redis-server is not installed (scripts/install-deps.sh installs it)";
        folder_ = ScratchFolder("offroad-lobby");
        ASSERT_FALSE(folder_.empty());
        redis_ = std::make_unique<RedisService>(folder_);
        ASSERT_TRUE(redis_->up());
        // Both services must get the same address and time-to-live, or they would not share one
        // lobby. Only the last constructor argument tells them apart.
        const std::vector<std::string> shared = {"--lobby", redis_->url(), "--lobby-ttl",
                                                 std::to_string(kTtlMs)};
        a_ = std::make_unique<RoomService>(folder_, shared, "a");
        b_ = std::make_unique<RoomService>(folder_, shared, "b");
        ASSERT_TRUE(a_->up()) << a_->log();
        ASSERT_TRUE(b_->up()) << b_->log();
    }
    void TearDown() override {
        // The services go before the redis-server they use, and the folder goes last, when none of
        // the three runs in it any more.
        a_.reset();
        b_.reset();
        redis_.reset();
        // folder_ is empty after a skip or when no folder could be made, and then there is nothing
        // to remove.
        if (!folder_.empty()) std::filesystem::remove_all(folder_);
    }

    // Returns a player who is in the lobby but in no room. The checks are EXPECT because ASSERT
    // needs a function that returns void, so a player who failed to connect is still returned. The
    // player lives on the heap, so pointers to its client stay valid when the unique_ptr moves
    // into a vector.
    std::unique_ptr<Player> Arrive(RoomService& service) {
        auto player = std::make_unique<Player>();
        EXPECT_TRUE(player->client.Connect(service.Settings()));
        Player* p = player.get();
        EXPECT_TRUE(Pump({&p->client}, [p] { return p->lobby; }));
        return player;
    }

    // Looks only at the list the player last received; the caller must pump for it to change.
    static bool Lists(const Player& p, const std::string& room) {
        for (const auto& r : p.rooms)
            if (r.name == room) return true;
        return false;
    }

    std::filesystem::path folder_;
    std::unique_ptr<RedisService> redis_;
    std::unique_ptr<RoomService> a_, b_;
};

TEST_F(SharedLobbyTest, PlayersArrivingAtEitherServiceFillTheSameRoomsOfFive) {
    // Twelve players, every other one at each service, all asking at once.
    std::vector<std::unique_ptr<Player>> players;
    // Even numbers go to a_ and odd ones to b_, six players each, so neither service could fill
    // two rooms of five from its own arrivals.
    for (int i = 0; i < 12; ++i) players.push_back(Arrive(i % 2 ? *b_ : *a_));
    // All twelve requests are made before any of the clients is pumped again, so the services have
    // to settle them side by side.
    for (auto& p : players) p->client.JoinOrCreateRoom("Room", 5);
    const auto clients = Clients(players);
    ASSERT_TRUE(Pump(
        clients,
        [&] {
            // Being in a room is not enough, as a member may not have heard of the latest arrival.
            // The pump ends when each player's own count equals the number of players found in
            // that room, such as five members who all report 5.
            std::map<std::string, int> seen;
            for (auto& p : players) {
                if (!p->client.inRoom()) return false;
                ++seen[p->client.roomName()];
            }
            for (auto& p : players)
                if (p->client.PlayerCount() != seen[p->client.roomName()]) return false;
            return true;
        },
        10s));
    std::map<std::string, std::set<int>> ids;  // the ids each room's members see
    std::map<std::string, int> members;
    for (auto& p : players) {
        EXPECT_EQ(p->failure, engine::RoomError::None) << p->failureMessage;
        ++members[p->client.roomName()];
        std::set<int> seen;
        for (const auto& [id, player] : p->client.Players()) seen.insert(id);
        // emplace stores the first member's set and leaves it alone for later ones, so every
        // further member is compared with the first.
        auto [it, first] = ids.emplace(p->client.roomName(), seen);
        EXPECT_EQ(it->second, seen) << "the members of one room see one room";
    }
    // Twelve players fill two rooms and leave two for a third. A room opened too early would show
    // up as a smaller count or an extra name.
    const std::map<std::string, int> expected = {{"Room", 5}, {"Room 2", 5}, {"Room 3", 2}};
    EXPECT_EQ(members, expected);
    // Some were sent on: both services hold rooms, and each room is on one service only.
    const std::string logs = a_->log() + b_->log();
    EXPECT_NE(logs.find("\" is at 127.0.0.1:"), std::string::npos);
    // The closing quote is part of the search, so "Room" does not also match "Room 2". Both logs
    // are searched as one, so a room opened at each service would count twice.
    for (const char* room : {"\"Room\" opened", "\"Room 2\" opened", "\"Room 3\" opened"}) {
        size_t opened = 0;
        for (size_t at = logs.find(room); at != std::string::npos; at = logs.find(room, at + 1))
            ++opened;
        EXPECT_EQ(opened, 1u) << room;
    }

    // A player in either lobby sees the three rooms with their counts.
    auto watcher = Arrive(*b_);
    // The twelve are pumped along with the watcher, so they stay in their rooms while the list is
    // awaited.
    auto all = clients;
    all.push_back(&watcher->client);
    ASSERT_TRUE(Pump(
        all, [&] { return watcher->rooms.size() == 3; }, 3s));
    EXPECT_EQ(watcher->rooms[0].name, "Room");
    EXPECT_EQ(watcher->rooms[0].playerCount, 5);
    EXPECT_EQ(watcher->rooms[2].playerCount, 2);
}

TEST_F(SharedLobbyTest, AStoppedServicesRoomsLeaveTheLobbyWithinItsTimeToLive) {
    auto first = Arrive(*a_);
    auto second = Arrive(*a_);
    first->client.JoinOrCreateRoom("Room", 5);
    second->client.JoinOrCreateRoom("Room", 5);
    auto watcher = Arrive(*b_);
    std::vector<engine::RoomClient*> all = {&first->client, &second->client, &watcher->client};
    // The watcher must have seen the room with both players first. Otherwise its absence after the
    // kill would prove nothing.
    ASSERT_TRUE(Pump(all, [&] {
        return second->client.PlayerCount() == 2 && !watcher->rooms.empty() &&
               watcher->rooms[0].playerCount == 2;
    }));

    // SIGKILL cannot be caught, so the service has no chance to withdraw its rooms and only expiry
    // can remove them.
    a_->process().Kill(SIGKILL);
    const auto killed = Clock::now();
    // Waits far longer than the limit checked below, so a late removal is reported with its
    // measured time.
    ASSERT_TRUE(Pump(
        {&watcher->client}, [&] { return !Lists(*watcher, "Room"); }, 10s));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed);
    // The time-to-live, plus the second between two list refreshes.
    EXPECT_LE(took, std::chrono::milliseconds(kTtlMs + 1500));

    // The name is free again: the next player opens it at the service that is left.
    watcher->client.JoinOrCreateRoom("Room", 5);
    ASSERT_TRUE(Pump({&watcher->client}, [&] { return watcher->client.inRoom(); }));
    EXPECT_EQ(watcher->client.roomName(), "Room");
    // A count of one shows a new room, not the old one with its two members.
    EXPECT_EQ(watcher->client.PlayerCount(), 1);
}

TEST_F(SharedLobbyTest, JoiningByNameFindsARoomOfTheOtherService) {
    auto host = Arrive(*a_);
    host->client.JoinOrCreateRoom("Room", 5);
    ASSERT_TRUE(Pump({&host->client}, [&] { return host->client.inRoom(); }));
    auto guest = Arrive(*b_);
    guest->client.JoinRoom("Room");
    // The host's count matters: a second "Room" opened at b_ would let the guest in but leave the
    // host alone.
    ASSERT_TRUE(Pump({&host->client, &guest->client},
                     [&] { return guest->client.inRoom() && host->client.PlayerCount() == 2; }));
    EXPECT_EQ(guest->client.Players().count(host->id()), 1u);
    auto lost = Arrive(*b_);
    // Joining by name does not create a room, so a name held by neither service must come back as
    // a failure.
    lost->client.JoinRoom("Elsewhere");
    ASSERT_TRUE(Pump({&lost->client}, [&] { return lost->failure != engine::RoomError::None; }));
    EXPECT_EQ(lost->failure, engine::RoomError::RoomNotFound);
}

}  // namespace
