// The online room end to end: a real `roomserver` on a loopback port of its own and games in it,
// each a separate `offroad` process on the console, playing as players would: the Online page's
// Play, the own vehicle on its place, the other player's vehicle as that player built it with
// the player's name, its pose, lights, police lights, dirt and trailer following the stream, a
// sixth player in a room of its own, a game killed in the middle of the stream, and joins that
// cannot be made.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "core/SaveSystem.h"
#include "platform/engine/Prefs.h"
#include "tests/app/GarageScripts.h"
#include "tests/app/OffroadFixture.h"
#include "tests/app/OnlineGames.h"
#include "tests/roomserver/Player.h"
#include "tests/roomserver/RoomServiceFixture.h"

namespace {

using namespace std::chrono_literals;
using offroad_testing::Has;
using offroad_testing::KeepPlaying;
using offroad_testing::OffroadTest;
using offroad_testing::OnlineGame;
using offroad_testing::Outcome;
using offroad_testing::Remote;
using offroad_testing::Remotes;

// From the main menu of a later run to the drive in the public room.
const std::string kToRoom = offroad_testing::kLaterRun + offroad_testing::Open("Online") +
                            "tap Canvas/Pages/Online/Room/DayNight/Play\nframes 3\ntap Close\n";
const std::string kOwn = "Vehicles/Pickup(Clone)_savedindex-0";

// What a player sees of a vehicle's build in `inspect`: which parts, wheels, axles and trailers
// show (paths from the vehicle down) and the body paint.
std::set<std::string> Build(const std::string& inspect, const std::string& root) {
    std::set<std::string> seen;
    std::istringstream lines(inspect);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(root + "/")) {
            const std::string path = line.substr(root.size() + 1);
            const bool shown = line.find("(inactive)") == std::string::npos;
            for (const char* part : {"body/BodyMods/", "Wheels/", "Trailers/", "Axle"})
                if (path.find(part) != std::string::npos)
                    seen.insert((shown ? "shown " : "hidden ") + path.substr(0, path.find("  ")));
        }
        const size_t paint = line.find("name: \"Vehicles/Materials/bodycolor_");
        if (paint != std::string::npos) seen.insert("paint " + line.substr(0, paint));
    }
    return seen;
}

class OnlineRoomTest : public OffroadTest {
protected:
    void SetUp() override {
        OffroadTest::SetUp();
        folder_ = room_testing::ScratchFolder("offroad-online");
    }
    void TearDown() override {
        games_.clear();
        std::filesystem::remove_all(folder_);
        OffroadTest::TearDown();
    }

    // A player with a bought Pickup and a name, and what the workshop would have fitted.
    OnlineGame& NewPlayer(
        const std::string& name, const std::function<void()>& fit = [] {}) {
        games_.push_back(std::make_unique<OnlineGame>(folder_, name));
        OnlineGame& game = *games_.back();
        const auto script = folder_ / (name + ".txt");
        offroad_testing::Write(script, offroad_testing::kBuy + offroad_testing::Open("Settings") +
                                           "type Canvas/Pages/Settings/Username " + name + "\n");
        const Outcome bought =
            Offroad({"--script", script.string(), "--prefs", game.store().string()});
        EXPECT_EQ(bought.exitCode, 0) << bought.err;
        auto store = engine::PreferencesStore::OpenFile(game.store().string());
        engine::PlayerPrefs::Use(store.get());
        fit();
        engine::PlayerPrefs::EndFrame();
        engine::PlayerPrefs::Use(nullptr);
        return game;
    }

    // Starts the game and plays it into the room until its own vehicle stands there.
    bool Join(
        OnlineGame& game, uint16_t port, const std::vector<OnlineGame*>& others,
        const std::function<void()>& serviced = [] {}) {
        if (!game.Start(port)) return false;
        game.Send(kToRoom + "status\n");
        std::vector<OnlineGame*> all = others;
        all.push_back(&game);
        return KeepPlaying(
            all, [&] { return Has(game.LastStatus(), "vehicle  " + kOwn + "  "); }, 60s, serviced);
    }

    // The output of `commands` alone, the others kept playing meanwhile.
    std::string Ask(OnlineGame& game, const std::string& commands,
                    const std::vector<OnlineGame*>& all) {
        const size_t from = game.out().size();
        game.Send(commands + "status\n");
        EXPECT_TRUE(KeepPlaying(
            all, [&] { return game.Idle(); }, 60s));
        return game.out().substr(from);
    }

    // Five bare players in "Room", which is then full; their clients, or fewer if one failed.
    static std::vector<engine::RoomClient*> FillRoom(
        room_testing::RoomService& service,
        std::vector<std::unique_ptr<room_testing::Player>>& players) {
        std::vector<engine::RoomClient*> clients;
        for (int i = 0; i < 5; ++i) {
            players.push_back(std::make_unique<room_testing::Player>());
            room_testing::Player& p = *players.back();
            clients.push_back(&p.client);
            if (!p.client.Connect(service.Settings()) ||
                !room_testing::Pump(clients, [&] { return p.lobby; }))
                return {};
            p.client.JoinOrCreateRoom("Room", 5);
            if (!room_testing::Pump(clients, [&] { return p.client.inRoom(); })) return {};
        }
        return clients;
    }

    // The one vehicle of another player that `game` last saw.
    static std::vector<Remote> Seen(const OnlineGame& game) { return Remotes(game.LastStatus()); }

    static float OwnZ(const std::string& status) {
        const size_t at = status.find("vehicle  " + kOwn);
        if (at == std::string::npos) return NAN;
        std::istringstream position(status.substr(status.find("position ", at) + 9));
        float x = 0, y = 0, z = 0;
        position >> x >> y >> z;
        return z;
    }

    std::filesystem::path folder_;
    std::vector<std::unique_ptr<OnlineGame>> games_;
};

TEST_F(OnlineRoomTest, TwoPlayersSeeEachOthersVehiclesAsBuiltAndFollowTheirStream) {
    room_testing::RoomService service(folder_);
    ASSERT_TRUE(service.up());
    OnlineGame& alice = NewPlayer("Alice", [] {
        SaveSystem::OwnedVehicleSetBodyColor(0, "#2060C0");
        SaveSystem::OwnedVehicleSetCustomization(0, "FrontRims", 2);
        SaveSystem::OwnedVehicleSetCustomization(0, "RearRims", 1);
        SaveSystem::OwnedVehicleSetCustomization(0, "Roof_Lights", 2);  // the police bar
        SaveSystem::SetTrailer(0, 1);
        SaveSystem::SetVehicleDirty(0, 1);
    });
    OnlineGame& bob = NewPlayer("Bob");
    ASSERT_TRUE(Join(alice, service.port(), {})) << alice.out() << alice.err();
    ASSERT_TRUE(Join(bob, service.port(), {&alice})) << bob.out() << bob.err();
    const std::vector<OnlineGame*> both = {&alice, &bob};

    // Each sees the other's vehicle, rebuilt from its published build, with its name.
    ASSERT_TRUE(KeepPlaying(
        both,
        [&] {
            const auto a = Seen(alice), b = Seen(bob);
            return a.size() == 1 && b.size() == 1 && a[0].builds > 0 && b[0].builds > 0;
        },
        30s))
        << alice.LastStatus() << bob.LastStatus();
    EXPECT_EQ(Seen(alice)[0].player, "Bob");
    EXPECT_EQ(Seen(bob)[0].player, "Alice");
    EXPECT_TRUE(Has(bob.LastStatus(), "room  Room  players 2")) << bob.LastStatus();
    // Bob stands on the place after Alice's, 10 m further along the spawn point's z axis.
    EXPECT_NEAR(OwnZ(alice.LastStatus()), 0.0f, 1.0f);
    EXPECT_NEAR(OwnZ(bob.LastStatus()), 10.0f, 1.0f);
    EXPECT_NEAR(Seen(bob)[0].z, OwnZ(alice.LastStatus()), 0.5f);
    // Alice's dirt and trailer come with her vehicle; Bob's copy of it is clean of his own store.
    EXPECT_TRUE(Has(Seen(bob)[0].rest, "dirty yes  trailer 1")) << bob.LastStatus();
    EXPECT_TRUE(Has(Seen(alice)[0].rest, "dirty no  trailer 0")) << alice.LastStatus();
    // Bob's vehicle stands ahead of Alice's camera, with his name over it.
    const std::string shown = Ask(alice, "show\n", both);
    EXPECT_TRUE(Has(shown, "text  Canvas/Game/PlayerName")) << shown;
    EXPECT_TRUE(Has(shown, "\"Bob\"\n")) << shown;

    // The copy shows what the owner's vehicle shows: paint, parts, rims, axles, trailer.
    const auto own = Build(Ask(alice, "inspect " + kOwn + "\n", both), kOwn);
    const auto copy = Build(Ask(bob, "inspect other_player\n", both), "other_player");
    EXPECT_TRUE(own.contains("shown Wheels/WheelFL/Tuba-2")) << ::testing::PrintToString(own);
    EXPECT_TRUE(own.contains("shown Trailers/Trailer1")) << ::testing::PrintToString(own);
    std::vector<std::string> differ;
    std::set_symmetric_difference(own.begin(), own.end(), copy.begin(), copy.end(),
                                  std::back_inserter(differ));
    EXPECT_TRUE(differ.empty()) << ::testing::PrintToString(differ);

    // Lights and police lights follow.
    Ask(alice, "tap Canvas/Game/Lights\ntap Canvas/Game/PoliceLights\n", both);
    EXPECT_TRUE(KeepPlaying(
        both,
        [&] {
            const auto b = Seen(bob);
            return b.size() == 1 && Has(b[0].rest, "lights on  police on");
        },
        10s))
        << bob.LastStatus();

    // Another player comes in and touches the room: every copy is rebuilt from its owner's
    // build, and Alice's keeps the lights she has on.
    const int builds = Seen(bob)[0].builds;
    room_testing::Player third;
    ASSERT_TRUE(third.client.Connect(service.Settings()));
    const auto serviceThird = [&] { third.client.Service(); };
    ASSERT_TRUE(KeepPlaying(
        both, [&] { return third.lobby; }, 10s, serviceThird));
    third.client.JoinOrCreateRoom("Room", 5);
    ASSERT_TRUE(KeepPlaying(
        both, [&] { return third.client.inRoom(); }, 10s, serviceThird));
    third.client.SetRoomProperties({});
    EXPECT_TRUE(KeepPlaying(
        both,
        [&] {
            const auto b = Seen(bob);
            return b.size() == 1 && b[0].builds > builds;
        },
        10s, serviceThird))
        << bob.LastStatus();
    EXPECT_TRUE(Has(Seen(bob)[0].rest, "lights on  police on")) << bob.LastStatus();
    third.client.Disconnect();

    // Alice drives forward; Bob's copy goes the same way and stops where she stops.
    const float start = OwnZ(alice.LastStatus());
    Ask(alice, "hold Canvas/Game/Gas 3\ntap Canvas/Game/Handbrake\nwait 3\n", both);
    const float stop = OwnZ(alice.LastStatus());
    EXPECT_GT(stop - start, 1.5f) << alice.LastStatus();
    EXPECT_TRUE(KeepPlaying(
        both,
        [&] {
            const auto b = Seen(bob);
            return b.size() == 1 && std::fabs(b[0].z - OwnZ(alice.LastStatus())) < 0.3f;
        },
        10s))
        << alice.LastStatus() << bob.LastStatus();

    // Alice's game dies in the middle of the stream: her vehicle leaves Bob's screen within the
    // service's time-out (3 s) and a little for the notice to arrive.
    alice.Kill();
    const auto killed = std::chrono::steady_clock::now();
    EXPECT_TRUE(KeepPlaying(
        {&bob}, [&] { return Seen(bob).empty() && Has(bob.LastStatus(), "players 1"); }, 10s))
        << bob.LastStatus();
    EXPECT_LT(std::chrono::steady_clock::now() - killed, 5s);
    const std::string afterwards = Ask(bob, "show\nprefs\n", {&bob});
    EXPECT_FALSE(Has(afterwards, "\"Alice\"\n")) << afterwards;
    // Alice's copy never wrote Bob's store: his vehicle is not dirty, no other slot appeared.
    EXPECT_FALSE(Has(afterwards, "owned_vehicle_0_dirty int 1")) << afterwards;
    EXPECT_FALSE(Has(afterwards, "_-1")) << afterwards;
    EXPECT_TRUE(bob.Quit());
}

TEST_F(OnlineRoomTest, TheSixthPlayerGetsARoomOfItsOwn) {
    room_testing::RoomService service(folder_);
    ASSERT_TRUE(service.up());
    std::vector<std::unique_ptr<room_testing::Player>> five;
    const std::vector<engine::RoomClient*> clients = FillRoom(service, five);
    ASSERT_EQ(clients.size(), 5u);
    OnlineGame& sixth = NewPlayer("Carol");
    const auto service5 = [&] {
        for (auto* c : clients) c->Service();
    };
    ASSERT_TRUE(Join(sixth, service.port(), {}, service5)) << sixth.out() << sixth.err();
    EXPECT_TRUE(Has(sixth.LastStatus(), "room  Room 2  players 1")) << sixth.LastStatus();
    // Alone in its room: it stands on the spawn point and sees no one.
    EXPECT_NEAR(OwnZ(sixth.LastStatus()), 0.0f, 1.0f);
    EXPECT_TRUE(Seen(sixth).empty());
    EXPECT_TRUE(sixth.Quit());
}

// A join that cannot be made leaves the loading screen for the garage, which says so.
TEST_F(OnlineRoomTest, AJoinThatFailsEndsInTheGarageWithTheRoomNotFoundDialog) {
    room_testing::RoomService service(folder_, {"--max-rooms", "1"});
    ASSERT_TRUE(service.up());
    std::vector<std::unique_ptr<room_testing::Player>> five;
    const std::vector<engine::RoomClient*> clients = FillRoom(service, five);
    ASSERT_EQ(clients.size(), 5u);
    struct Case {
        const char* what;
        uint16_t port;
    } const cases[] = {
        {"every room full and none free", service.port()},
        {"no service at the address", room_testing::FreePort(SOCK_DGRAM)},
    };
    OnlineGame& player = NewPlayer("Dave");
    for (const Case& c : cases) {
        std::atomic<bool> done = false;
        std::thread keep([&] {
            while (!done) {
                for (auto* client : clients) client->Service();
                std::this_thread::sleep_for(2ms);
            }
        });
        const auto script = folder_ / "join.txt";
        offroad_testing::Write(script, kToRoom + "wait 8\nshow\n");
        const Outcome run =
            Offroad({"--script", script.string(), "--prefs", player.store().string(),
                     "--room-server", "127.0.0.1:" + std::to_string(c.port)});
        done = true;
        keep.join();
        EXPECT_EQ(run.exitCode, 0) << c.what << run.err;
        EXPECT_TRUE(Has(run.out,
                        "text  Canvas/Dialogs/Dialog/Text  \"No room with that name "
                        "was found.\""))
            << c.what << run.out;
        EXPECT_TRUE(Has(run.out, "Canvas/Pages/MainMenu/")) << c.what << run.out;
        EXPECT_FALSE(Has(run.out, "Canvas/Loading/Text")) << c.what;
    }
}

// The Online page's join by name, against the lobby's room list of a real service holding the
// room "Private" (a bare client keeps it open).
TEST_F(OnlineRoomTest, JoinByNameLoadsTheDriveOnlyForARoomOfTheLobbysList) {
    room_testing::RoomService service(folder_);
    ASSERT_TRUE(service.up());
    room_testing::Player host;
    ASSERT_TRUE(host.client.Connect(service.Settings()));
    ASSERT_TRUE(room_testing::Pump({&host.client}, [&] { return host.lobby; }));
    host.client.JoinOrCreateRoom("Private", 5);
    ASSERT_TRUE(room_testing::Pump({&host.client}, [&] { return host.client.inRoom(); }));

    struct Case {
        const char* name;
        bool joins;
    } const cases[] = {
        {"Private", true}, {"private", false},  // names are matched exactly
        {"Priv", false},   {"Nowhere", false}, {"", false},
    };
    OnlineGame& player = NewPlayer("Erin");
    for (const Case& c : cases) {
        ASSERT_TRUE(player.Start(service.port())) << c.name;
        player.Send(offroad_testing::kLaterRun + offroad_testing::Open("Online"));
        // The page's lobby client connects and receives the room list while the game plays.
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!Has(player.out(), "lobby  rooms 1\n") && std::chrono::steady_clock::now() < end) {
            player.Send("frames 2\nstatus\n");
            host.client.Service();
            std::this_thread::sleep_for(20ms);
        }
        ASSERT_TRUE(Has(player.out(), "lobby  rooms 1\n")) << c.name << player.err();
        const size_t from = player.out().size();
        const std::string field = "Canvas/Pages/Online/Join/RoomName";
        player.Send((*c.name ? "type " + field + " " + c.name + "\n" : std::string()) +
                    "tap Canvas/Pages/Online/Join/Join\nframes 3\nshow\nquit\n");
        for (int i = 0; i < 500 && player.running(); ++i) {
            host.client.Service();
            std::this_thread::sleep_for(10ms);
        }
        ASSERT_FALSE(player.running()) << c.name;
        const std::string shown = player.out().substr(from);
        const std::string dialog =
            "text  Canvas/Dialogs/Dialog/Text  \"No room with that name was found.\"";
        EXPECT_EQ(Has(shown, dialog), !c.joins) << c.name << shown;
        // A name not in the list leaves the player on the page, with no drive loading.
        EXPECT_EQ(Has(shown, "Canvas/Pages/Online/Join/"), !c.joins) << c.name << shown;
        EXPECT_EQ(Has(player.err(), "Loading Game: mode 3,"), c.joins) << c.name << player.err();
    }
}

// A room joined by its name from the Online page is played as the public room is: the joining
// player's vehicle stands beside the other's, and each sees the other's.
TEST_F(OnlineRoomTest, ARoomJoinedByNameIsPlayedBesideItsPlayers) {
    room_testing::RoomService service(folder_);
    ASSERT_TRUE(service.up());
    OnlineGame& alice = NewPlayer("Alice");
    OnlineGame& bob = NewPlayer("Bob");
    ASSERT_TRUE(Join(alice, service.port(), {})) << alice.out() << alice.err();
    ASSERT_TRUE(bob.Start(service.port()));
    bob.Send(offroad_testing::kLaterRun + offroad_testing::Open("Online"));
    // Bob is fed by hand: a page of the garage prints no drive status for KeepPlaying to wait on.
    auto next = std::chrono::steady_clock::now();
    std::string commands = "frames 2\n";
    const auto feedBob = [&] {
        if (std::chrono::steady_clock::now() < next) return;
        next = std::chrono::steady_clock::now() + 250ms;
        bob.Send(commands);
    };
    ASSERT_TRUE(KeepPlaying(
        {&alice}, [&] { return Has(bob.out(), "lobby  rooms 1\n"); }, 30s,
        [&] {
            commands = "frames 2\nstatus\n";
            feedBob();
        }))
        << bob.out() << bob.err();
    bob.Send(
        "type Canvas/Pages/Online/Join/RoomName Room\ntap Canvas/Pages/Online/Join/Join\n"
        "frames 3\ntap Close\n");
    commands = "wait 0.2\nstatus\n";
    ASSERT_TRUE(KeepPlaying(
        {&alice},
        [&] {
            const auto a = Seen(alice), b = Seen(bob);
            return Has(bob.LastStatus(), "vehicle  " + kOwn + "  ") && a.size() == 1 &&
                   b.size() == 1;
        },
        60s, feedBob))
        << bob.out() << bob.err();
    EXPECT_TRUE(Has(bob.err(), "Loading Game: mode 3,")) << bob.err();
    EXPECT_TRUE(Has(bob.LastStatus(), "room  Room  players 2")) << bob.LastStatus();
    EXPECT_EQ(Seen(bob)[0].player, "Alice");
    EXPECT_EQ(Seen(alice)[0].player, "Bob");
    EXPECT_NEAR(OwnZ(bob.LastStatus()), 10.0f, 1.0f);
}

}  // namespace
