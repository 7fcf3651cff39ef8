// The room client against a real `roomserver` on loopback.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "tests/roomserver/Player.h"
#include "tests/roomserver/RoomServiceFixture.h"

namespace {

using engine::RoomError;
using namespace room_testing;
using namespace std::chrono_literals;

// Gives each test a scratch folder and the steps to a running service and to players in its lobby
// or room. Services and players are locals of the test body, so they are gone, processes included,
// before TearDown removes the folder with the logs.
class RoomServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = ScratchFolder("offroad-rooms");
        // A fatal failure here keeps the test body from running without a folder.
        ASSERT_FALSE(folder_.empty());
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The log is always roomserver.log, so a second service in the same test would need a name of
    // its own. The helpers use EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    std::unique_ptr<RoomService> Service(std::vector<std::string> extra = {}) {
        auto service = std::make_unique<RoomService>(folder_, std::move(extra));
        EXPECT_TRUE(service->up()) << service->log();
        return service;
    }

    // Connected and in the lobby.
    std::unique_ptr<Player> Arrive(const RoomService& service) {
        // Only the new player is pumped here. Those who came earlier get no service meanwhile and
        // hear of the newcomer at their next Pump.
        auto player = std::make_unique<Player>();
        EXPECT_TRUE(player->client.Connect(service.Settings()));
        Player* p = player.get();
        EXPECT_TRUE(Pump({&p->client}, [p] { return p->lobby; })) << p->disconnected;
        return player;
    }

    // In the room "Room".
    std::unique_ptr<Player> Join(const RoomService& service) {
        auto player = Arrive(service);
        Player* p = player.get();
        // Asks for "Room" but may end up elsewhere: once five are in it, the service opens "Room
        // 2".
        p->client.JoinOrCreateRoom("Room", 5);
        EXPECT_TRUE(Pump({&p->client}, [p] { return p->client.inRoom(); }))
            << static_cast<int>(p->failure) << " " << p->failureMessage;
        return player;
    }

    std::filesystem::path folder_;
};

TEST_F(RoomServiceTest, AGameOfAnotherVersionIsRefusedWithAReasonItCanShow) {
    auto service = Service();
    Player old;
    // Connect returning true means only that the attempt has begun; the refusal comes later, as a
    // disconnect with a reason.
    ASSERT_TRUE(old.client.Connect(service->Settings("0.9")));
    ASSERT_TRUE(Pump({&old.client}, [&] { return !old.disconnected.empty(); }));
    EXPECT_FALSE(old.lobby);
    // The reason has to name both versions, the service's and the client's.
    EXPECT_NE(old.disconnected.find("version 1"), std::string::npos) << old.disconnected;
    EXPECT_NE(old.disconnected.find("version 0.9"), std::string::npos) << old.disconnected;
    EXPECT_NE(service->log().find("refused game version \"0.9\""), std::string::npos);

    // A text of the client's cannot forge a line of the log.
    Player forger;
    ASSERT_TRUE(forger.client.Connect(service->Settings("2\n2027-01-01T00:00:00Z client 1: gone")));
    ASSERT_TRUE(Pump({&forger.client}, [&] { return !forger.disconnected.empty(); }));
    // The search text begins with the line break, so it would match only if the client's text had
    // started a line of its own. The break must be logged as "?", which gives
    // "2?2027-01-01T00:00:00Z client 1: gone".
    EXPECT_EQ(service->log().find("\n2027-01-01T00:00:00Z"), std::string::npos);
    EXPECT_NE(service->log().find("version \"2?2027-01-01T00:00:00Z client 1: gone\""),
              std::string::npos);

    Player current;
    ASSERT_TRUE(current.client.Connect(service->Settings("1")));
    ASSERT_TRUE(Pump({&current.client}, [&] { return current.lobby; }));
    EXPECT_TRUE(current.client.inLobby());
    EXPECT_GT(current.client.localPlayerId(), 0);
}

TEST_F(RoomServiceTest, TheServiceRefusesUnusableOptionsNamingThem) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The Redis case uses a port that was just closed again, so nothing should be listening there.
    // The folder "none" is not created anywhere in the test.
    const Case cases[] = {
        {{"--port", "70000"}, "--port '70000' is out of range"},
        {{"--max-rooms", "0"}, "--max-rooms '0' is out of range"},
        {{"--colour", "red"}, "unknown option '--colour'"},
        {{"--lobby", "http://127.0.0.1:1"}, "is not a redis://HOST:PORT address"},
        {{"--lobby", "redis://127.0.0.1:" + std::to_string(FreePort(SOCK_STREAM))},
         "cannot reach Redis at 127.0.0.1:"},
        {{"--content", (folder_ / "none").string()}, "cannot read the vehicle catalogue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The case's options follow "--port 0", so the first case passes --port twice, and the
        // second value, 70000, has to be checked as well.
        std::vector<std::string> args = {ROOMSERVER_BINARY, "--port", "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // A new Process for each case: the old one is killed and reaped at the end of the pass,
        // and Start empties the shared log.
        Process process;
        ASSERT_TRUE(process.Start(args, folder_ / "refused.log"));
        // Works for a service that has already exited too, as WaitForLog reads the log again after
        // the end of the process.
        EXPECT_TRUE(process.WaitForLog(c.message, 5s)) << process.log();
        EXPECT_EQ(process.log().find("listening on"), std::string::npos);
    }
}

TEST_F(RoomServiceTest, NoServiceAtTheAddressIsReportedAsUnreachable) {
    Player lonely;
    engine::RoomClientSettings settings;
    // A UDP port, since ENet runs over UDP. With no one there to answer, Connect still succeeds
    // and the failure comes through the time-out, here 1000 ms, well inside the 10 s limit.
    settings.port = FreePort(SOCK_DGRAM);
    settings.gameVersion = "1";
    settings.timeoutMs = 1000;
    ASSERT_TRUE(lonely.client.Connect(settings));
    ASSERT_TRUE(Pump(
        {&lonely.client}, [&] { return !lonely.disconnected.empty(); }, 10s));
    EXPECT_NE(lonely.disconnected.find("cannot be reached"), std::string::npos);
    // A name that cannot be resolved fails in Connect itself, with nothing to wait for.
    EXPECT_FALSE(lonely.client.Connect({.host = "no such host.invalid", .gameVersion = "1"}));
}

TEST_F(RoomServiceTest, FivePlayersFillTheRoomTheSixthGetsTheNextAndTheLobbySeesBoth) {
    auto service = Service();
    auto watcher = Arrive(*service);  // stays in the lobby
    std::vector<std::unique_ptr<Player>> players;
    // Join returns once the player is in, so the seats fill in index order: 0 to 4 take "Room",
    // and 5 finds it full.
    for (int i = 0; i < 6; ++i) players.push_back(Join(*service));
    std::vector<engine::RoomClient*> all = Clients(players);
    all.push_back(&watcher->client);
    // Waits for both views, the member's count and the watcher's list, because they arrive in
    // separate messages to separate clients.
    ASSERT_TRUE(Pump(
        all, [&] { return players[0]->client.PlayerCount() == 5 && watcher->rooms.size() == 2; }));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(players[i]->client.roomName(), "Room");
        EXPECT_EQ(players[i]->client.PlayerCount(), 5) << i;
        EXPECT_EQ(players[i]->client.maxPlayers(), 5);
    }
    EXPECT_EQ(players[5]->client.roomName(), "Room 2");
    EXPECT_EQ(players[5]->client.PlayerCount(), 1);
    EXPECT_EQ(watcher->rooms[0].name, "Room");
    EXPECT_EQ(watcher->rooms[0].playerCount, 5);
    EXPECT_EQ(watcher->rooms[1].name, "Room 2");
    EXPECT_EQ(watcher->rooms[1].playerCount, 1);
    // The first player saw the four after it enter, in order.
    std::vector<std::string> entered;
    for (const auto& e : players[0]->events)
        if (e.starts_with("entered")) entered.push_back(e);
    // Four lines, not five: a player gets no "entered" line for itself.
    ASSERT_EQ(entered.size(), 4u);
    // entered[0] belongs to players[1], the second to join, and so on up to entered[3] and
    // players[4].
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(entered[i - 1], "entered " + std::to_string(players[i]->id()));

    // A seat freed in the first room is the next arrival's.
    players[2]->client.LeaveRoom();
    // The first player seeing four shows that the service has handled the leave; without this wait
    // the next Join could still find the room full.
    ASSERT_TRUE(Pump(all, [&] { return players[0]->client.PlayerCount() == 4; }));
    auto late = Join(*service);
    // "Room 2" has free seats as well, but the room asked for by name comes first.
    EXPECT_EQ(late->client.roomName(), "Room");
}

TEST_F(RoomServiceTest, AFailedJoinReportsItsReason) {
    auto service = Service({"--max-rooms", "1"});
    // These five hold every seat of the one room allowed, so they must stay alive through all the
    // cases.
    std::vector<std::unique_ptr<Player>> five;
    for (int i = 0; i < 5; ++i) five.push_back(Join(*service));
    struct Case {
        const char* what;
        std::function<void(engine::RoomClient&)> ask;
        RoomError code;
    };
    // Asking for "Room" would normally open "Room 2"; with one room allowed it fails with
    // NoRoomFree. The last case has two reasons to fail, no room free and six seats, and the size
    // is the one that must be reported.
    const Case cases[] = {
        {"a room that does not exist", [](auto& c) { c.JoinRoom("Nowhere"); },
         RoomError::RoomNotFound},
        {"a full room by name", [](auto& c) { c.JoinRoom("Room"); }, RoomError::RoomFull},
        {"a room past the service's rooms", [](auto& c) { c.JoinOrCreateRoom("Room", 5); },
         RoomError::NoRoomFree},
        {"a room of six", [](auto& c) { c.JoinOrCreateRoom("Big", 6); }, RoomError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new player for each case, so `failure` starts at None and the wait cannot end on an
        // earlier answer.
        auto p = Arrive(*service);
        c.ask(p->client);
        ASSERT_TRUE(Pump({&p->client}, [&] { return p->failure != RoomError::None; }));
        EXPECT_EQ(p->failure, c.code);
        EXPECT_FALSE(p->failureMessage.empty());
        EXPECT_FALSE(p->client.inRoom());
    }
    // The refused joins must not have cost or added a seat.
    ASSERT_TRUE(Pump(Clients(five), [&] { return five[0]->client.PlayerCount() == 5; }));
}

TEST_F(RoomServiceTest, APropertyWriteReachesEveryMemberTheWriterToo) {
    auto service = Service();
    auto a = Join(*service);
    auto b = Join(*service);
    // One value of each type that a property can hold.
    const engine::Properties build = {
        {"t", true}, {"bc", std::string("#FF8800")}, {"wt", 0.25f}, {"fr", int32_t{3}}};
    a->client.SetLocalPlayerProperties(build);
    // Built with the same PropsText as the players' own lines, so the two match word for word, as
    // in "wt=float 0.250000".
    const std::string line = "player " + std::to_string(a->id()) + PropsText(build);
    // The writer waits for its own line too, which shows that the change is reported to it like to
    // the others.
    ASSERT_TRUE(Pump({&a->client, &b->client}, [&] { return a->Has(line) && b->Has(line); }));
    const engine::Properties& seen = b->client.Players().at(a->id()).properties;
    // Compares the variants themselves, so an int that came back as a float would fail even if the
    // numbers were equal.
    EXPECT_EQ(seen, build);  // types and values as written

    // A room write with nothing in it still tells everyone.
    b->client.SetRoomProperties({});
    // Has compares whole lines, so this "room" can only come from the empty write.
    ASSERT_TRUE(Pump({&a->client, &b->client}, [&] { return a->Has("room") && b->Has("room"); }));
    b->client.SetRoomProperties({{"weather", std::string("rain")}});
    ASSERT_TRUE(Pump({&a->client, &b->client},
                     [&] { return a->client.RoomProperties().count("weather") == 1; }));
    a->client.SetLocalPlayerName("Rider");
    ASSERT_TRUE(Pump({&a->client, &b->client},
                     [&] { return b->client.Players().at(a->id()).name == "Rider"; }));
    // A late joiner finds the room's properties and the names set before it came.
    auto c = Join(*service);
    // There is no Pump after Join, so the properties and names must already be there when the
    // client counts as in the room.
    EXPECT_EQ(std::get<std::string>(c->client.RoomProperties().at("weather")), "rain");
    EXPECT_EQ(c->client.Players().at(a->id()).name, "Rider");
    EXPECT_EQ(c->client.Players().at(a->id()).properties, build);
}

TEST_F(RoomServiceTest, ALateJoinerGetsThePlayersPropertiesThenTheCreationsInOrder) {
    auto service = Service();
    auto a = Join(*service);
    a->client.SetLocalPlayerProperties({{"bc", std::string("#112233")}});
    a->client.Instantiate("Pickup", {1, 2, 3}, {0, 0, 0, 1});
    a->client.Instantiate("Quad", {4, 5, 6}, {0, 0.7071f, 0, 0.7071f});
    // Both objects have come back to their owner before the second player connects, so they are
    // part of what a late joiner must be given.
    ASSERT_TRUE(Pump({&a->client}, [&] { return a->client.Objects().size() == 2; }));
    EXPECT_TRUE(a->Has("created Pickup of " + std::to_string(a->id())));

    // Join is not used here, because the callback has to be replaced before the room is entered.
    auto b = std::make_unique<Player>();
    ASSERT_TRUE(b->client.Connect(service->Settings()));
    ASSERT_TRUE(Pump({&b->client}, [&] { return b->lobby; }));
    bool propertiesBeforeObjects = false;
    // Takes the place of the Player's own handler, so the line is "joined" without the room's
    // name. It looks at the client at that very moment: the properties must be there and the
    // objects must not.
    b->client.OnJoinedRoom = [&] {
        b->events.push_back("joined");
        propertiesBeforeObjects = b->client.Objects().empty() &&
                                  b->client.Players().at(a->id()).properties.count("bc") == 1;
    };
    b->client.JoinOrCreateRoom("Room", 5);
    ASSERT_TRUE(Pump({&a->client, &b->client}, [&] { return b->client.Objects().size() == 2; }));
    EXPECT_TRUE(propertiesBeforeObjects);
    const std::string owner = std::to_string(a->id());
    // The whole list is compared: what existed before the join must not show up as "entered" or
    // "player" lines.
    const std::vector<std::string> expected = {"joined", "created Pickup of " + owner,
                                               "created Quad of " + owner};
    EXPECT_EQ(b->events, expected);
    // The last entry of Objects() is the later creation.
    const engine::NetObject& quad = b->client.Objects().rbegin()->second;
    EXPECT_EQ(quad.name, "Quad");
    EXPECT_FLOAT_EQ(quad.position.y, 5);
    EXPECT_FLOAT_EQ(quad.rotation.y, 0.7071f);

    // The owner goes, and its objects with it.
    a->client.LeaveRoom();
    // "left" is the last of the three lines, so once it is there the destructions have been
    // reported as well.
    ASSERT_TRUE(Pump({&a->client, &b->client}, [&] { return b->Has("left " + owner); }));
    EXPECT_TRUE(b->client.Objects().empty());
    const std::vector<std::string> after = {"destroyed Pickup of " + owner,
                                            "destroyed Quad of " + owner, "left " + owner};
    EXPECT_EQ(std::vector<std::string>(b->events.end() - 3, b->events.end()), after);
    EXPECT_TRUE(a->Has("back in the lobby"));
    EXPECT_TRUE(a->client.inLobby());
}

// A record as the game sends it: pose, three flags, four wheels, the trailer's pose.
engine::StateStream VehicleState(float x) {
    // Eleven values: position, rotation, three flags, four wheels, and the trailer's position and
    // rotation. `x` marks the record, so a receiver can tell which one it got. The reading order
    // in the tests has to follow this one.
    engine::StateStream s;
    s.Write(engine::NetVector3{x, 0.5f, -2});
    s.Write(engine::NetQuaternion{0, 0.3826834f, 0, 0.9238795f});
    s.Write(true);
    s.Write(false);
    s.Write(true);
    for (int i = 0; i < 4; ++i) s.Write(engine::NetQuaternion{0.5f, 0.5f, 0.5f, 0.5f});
    s.Write(engine::NetVector3{x, 0, -8});
    s.Write(engine::NetQuaternion{0, 0, 0, 1});
    return s;
}

TEST_F(RoomServiceTest, TheOwnersStateReachesTheOthersValueByValue) {
    auto service = Service();
    auto a = Join(*service);
    auto b = Join(*service);
    a->client.Instantiate("Pickup", {}, {0, 0, 0, 1});
    ASSERT_TRUE(Pump({&a->client, &b->client}, [&] { return b->client.Objects().size() == 1; }));
    float x = 0;
    a->client.OnWriteState = [&](const engine::NetObject&, engine::StateStream& s) {
        // `x` grows by one with each record written, so it is both the record's number and the
        // count of records sent.
        s = VehicleState(x += 1);
    };
    ASSERT_TRUE(Pump({&a->client, &b->client}, [&] { return b->states >= 5; }));
    EXPECT_EQ(a->states, 0);  // an owner is not sent its own states
    engine::StateStream& s = b->received.back();
    EXPECT_EQ(s.valueCount(), 11u);
    engine::NetVector3 position;
    engine::NetQuaternion rotation;
    // Each flag starts as the opposite of what is expected, so a Read that left it alone would be
    // noticed.
    bool dirty = false, lights = true, police = false;
    ASSERT_TRUE(s.Read(position));
    ASSERT_TRUE(s.Read(rotation));
    ASSERT_TRUE(s.Read(dirty) && s.Read(lights) && s.Read(police));
    // At least five records arrived and they count up from 1, so the newest carries 5 or more.
    EXPECT_GT(position.x, 4);
    EXPECT_FLOAT_EQ(position.z, -2);
    EXPECT_NEAR(rotation.y, 0.3826834f, 1e-4);
    EXPECT_NEAR(rotation.w, 0.9238795f, 1e-4);
    EXPECT_TRUE(dirty);
    EXPECT_FALSE(lights);
    EXPECT_TRUE(police);
    // At 10 records a second a room of two carries each record once each way.
    const int sent = static_cast<int>(x);
    // The margin of two also covers a record still on its way when the pump stopped. More states
    // than were sent would mean that one was delivered twice.
    EXPECT_GE(b->states, sent - 2);  // loopback loses next to nothing
    EXPECT_LE(b->states, sent);
}

TEST_F(RoomServiceTest, AnOlderStateArrivingLateIsDropped) {
    auto service = Service();
    auto watcher = Join(*service);
    // The owner is a RawPeer because the test has to choose the sequence numbers itself.
    RawPeer owner(service->port());
    engine::wire::Message m;
    m.kind = engine::wire::Kind::Hello;
    m.text = "1";
    owner.Send(m);
    ASSERT_NE(owner.WaitFor(engine::wire::Kind::Welcome), nullptr);
    // Cleared before each use, so that no field of the previous message goes along.
    m = {};
    m.kind = engine::wire::Kind::JoinOrCreate;
    m.text = "Room";
    m.a = 5;
    owner.Send(m);
    m = {};
    m.kind = engine::wire::Kind::Create;
    m.text = "Pickup";
    m.rotation = {0, 0, 0, 1};
    // Sent without waiting for the answer to the join: both go over the reliable channel 0, which
    // keeps their order.
    owner.Send(m);
    const engine::wire::Message* created = owner.WaitFor(engine::wire::Kind::Created);
    ASSERT_NE(created, nullptr);
    // Copied out, since `created` points into a vector that later receiving may move.
    const int object = created->a;
    // The watcher must know the object before its states begin to arrive.
    ASSERT_TRUE(Pump({&watcher->client}, [&] { return watcher->client.Objects().size() == 1; }));

    // 10, then 9 (late), then 11, then 65535 (far behind), then 12.
    for (int sequence : {10, 9, 11, 65535, 12}) {
        engine::wire::Message state;
        state.kind = engine::wire::Kind::State;
        state.a = object;
        state.b = sequence;
        // The sequence number doubles as x, so the positions received tell which records got
        // through. A plain "greater than" would take 65535 for newer than 11 and then drop 12; the
        // expected 10, 11, 12 rules that out.
        state.state = VehicleState(static_cast<float>(sequence)).bytes();
        owner.Send(state, engine::wire::kStateChannel);
        // The pause lets each record arrive before the next is sent, as the state channel itself
        // promises no order.
        Pump(
            {&watcher->client}, [] { return false; }, 50ms);
    }
    // Gives a record that should have been dropped time to turn up. The test does not tell whether
    // the service or the watcher's client drops it.
    PumpFor({&watcher->client}, 200ms);
    std::vector<float> xs;
    for (auto& s : watcher->received) {
        engine::NetVector3 p;
        ASSERT_TRUE(s.Read(p));
        xs.push_back(p.x);
    }
    EXPECT_EQ(xs, (std::vector<float>{10, 11, 12}));
}

TEST_F(RoomServiceTest, LeavingAndDisconnectingTellTheOthers) {
    auto service = Service();
    auto a = Join(*service);
    auto b = Join(*service);
    auto c = Join(*service);
    const std::vector<engine::RoomClient*> all = {&a->client, &b->client, &c->client};
    b->client.LeaveRoom();
    ASSERT_TRUE(Pump(all, [&] {
        // Three separate effects are awaited: the line at one member, the count at the other, and
        // a room list at the one who left.
        return a->Has("left " + std::to_string(b->id())) && c->client.PlayerCount() == 2 &&
               !b->rooms.empty();
    }));
    EXPECT_EQ(b->rooms[0].playerCount, 2);  // back in the lobby, with the list
    // Taken before Disconnect, so the check does not depend on what the client keeps of its id.
    const int gone = c->id();
    c->client.Disconnect();
    EXPECT_FALSE(c->client.connected());
    // The client that left is no longer pumped, so Disconnect itself must have told the service.
    // The 2 s limit lies below the 3000 ms after which a silent client is dropped, so a departure
    // noticed only through silence would fail here.
    ASSERT_TRUE(Pump(
        {&a->client, &b->client}, [&] { return a->Has("left " + std::to_string(gone)); }, 2s));
    EXPECT_EQ(a->client.PlayerCount(), 1);
    EXPECT_TRUE(c->disconnected.empty());  // a disconnect asked for is not reported
}

TEST_F(RoomServiceTest, AClientKilledMidStreamIsDroppedWithinTheTimeOut) {
    auto service = Service();
    auto watcher = Join(*service);
    // The pipe tells the parent when the child has begun to stream.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The streaming player, in a process of its own.
        close(ready[0]);
        engine::RoomClient client;
        // The callbacks lead from one step to the next: lobby, join, creation, and then states
        // written for the new object.
        client.OnJoinedLobby = [&] { client.JoinOrCreateRoom("Room", 5); };
        client.OnJoinedRoom = [&] { client.Instantiate("Pickup", {}, {0, 0, 0, 1}); };
        client.OnWriteState = [&](const engine::NetObject&, engine::StateStream& s) {
            s = VehicleState(1);
            // The state is filled in on each call, but the byte is written only on the first; -1
            // marks the pipe as done.
            if (ready[1] < 0) return;
            const char byte = 1;
            [[maybe_unused]] ssize_t n = write(ready[1], &byte, 1);
            close(ready[1]);
            ready[1] = -1;
        };
        client.Connect(service->Settings());
        // A limit of its own, so a child left behind by a failed assertion in the parent still
        // ends.
        const auto end = Clock::now() + 30s;
        while (Clock::now() < end) {
            client.Service();
            usleep(2000);
        }
        // Skips the destructors of what fork copied. The child's copy of `service` would otherwise
        // kill the real roomserver, whose pid it holds.
        _exit(0);
    }
    // With the parent's write end closed, a child that dies early makes the read below return 0
    // instead of blocking forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // The stream must be flowing before the kill, so that the drop happens in the middle of it.
    ASSERT_TRUE(Pump({&watcher->client}, [&] { return watcher->states >= 3; }))
        << ::testing::PrintToString(watcher->events) << service->log();
    ASSERT_EQ(watcher->client.PlayerCount(), 2);

    // SIGKILL cannot be handled, so the client gets no chance to say goodbye and the service is
    // left with silence.
    kill(child, SIGKILL);
    // Reaped before the clock is read, so the time is counted from when the child is really gone.
    waitpid(child, nullptr, 0);
    const auto killed = Clock::now();
    ASSERT_TRUE(Pump(
        {&watcher->client}, [&] { return watcher->client.PlayerCount() == 1; }, 10s));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed);
    // The service drops a client silent for 3 s; its objects go with it.
    // Its last packet came a little before the kill.
    EXPECT_GE(took, 2000ms);
    EXPECT_LE(took, 4500ms);  // ENet's own time-out alone would take up to 6 s
    EXPECT_TRUE(watcher->client.Objects().empty());
    EXPECT_NE(service->log().find(": silent for 3000 ms, dropped"), std::string::npos);
}

TEST_F(RoomServiceTest, AServiceThatStopsAnsweringIsReportedLostWithinTheTimeOut) {
    auto service = Service();
    auto player = Join(*service);
    // Kill returns once the process has ended; the service's destructor then finds nothing left to
    // kill.
    service->process().Kill(SIGKILL);
    const auto killed = Clock::now();
    ASSERT_TRUE(Pump(
        {&player->client}, [&] { return !player->disconnected.empty(); }, 10s));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed);
    // The same window as for a silent client, but here the player's own client has to notice, with
    // the default time-out of its settings.
    EXPECT_GE(took, 2000ms);
    EXPECT_LE(took, 4500ms);
    // Another text than the "cannot be reached" of a connection that was never made.
    EXPECT_NE(player->disconnected.find("lost"), std::string::npos);
    EXPECT_FALSE(player->client.connected());
    EXPECT_FALSE(player->client.inRoom());
    // What the client knew of the room goes with the connection.
    EXPECT_TRUE(player->client.Players().empty());
}

}  // namespace
