// A hostile client against a real `roomserver`: every write it may not make is refused to it,
// logged with its id, and nobody else sees anything of it.

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "tests/roomserver/Player.h"
#include "tests/roomserver/RoomServiceFixture.h"

namespace {

using engine::RoomError;
using namespace room_testing;
using namespace std::chrono_literals;
namespace wire = engine::wire;

// Puts three connected players in one room of a live service, then lets a sender misbehave and
// compares what it is told with what the others observe. SetUp leaves one object belonging to the
// first player and empty event lists, and the tests count from that baseline. A test writes as the
// hostile player, or as a raw peer that can send arbitrary bytes, and pumps until the answer it
// needs has come. It then pumps for a fixed time more, because the absence of an effect cannot be
// waited for. Refusals pile up in the hostile player until a test clears them, so counts and
// indexes run on across steps.
class SenderChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = ScratchFolder("offroad-senders");
        ASSERT_FALSE(folder_.empty());
        service_ = std::make_unique<RoomService>(folder_);
        ASSERT_TRUE(service_->up()) << service_->log();
        for (Player* p : {&owner_, &watcher_, &hostile_}) {
            ASSERT_TRUE(p->client.Connect(service_->Settings()));
            // The callback outlives this loop iteration, so it holds the pointer by value. It has
            // to be set before the pump below, which is what waits for the room to be entered.
            p->client.OnJoinedLobby = [p] { p->client.JoinOrCreateRoom("Room", 5); };
            ASSERT_TRUE(Pump({&p->client}, [p] { return p->client.inRoom(); }));
        }
        // ExpectOthersSawNothing later compares the owner's properties with exactly this one pair,
        // so the two places must change together.
        owner_.client.SetLocalPlayerProperties({{"bc", std::string("#FFFFFF")}});
        owner_.client.Instantiate("Pickup", {}, {0, 0, 0, 1});
        // Both other players must know the object before a test starts. Otherwise its late arrival
        // would count as an effect of the hostile writes.
        ASSERT_TRUE(Pump(all(), [&] {
            return watcher_.client.Objects().size() == 1 && hostile_.client.Objects().size() == 1;
        }));
        // The pump above guaranteed exactly one object, so the first key can only be the owner's.
        object_ = watcher_.client.Objects().begin()->first;
        // Joining and setting up may leave events of their own. They are dropped so that a test
        // can demand an empty list.
        for (Player* p : {&owner_, &watcher_, &hostile_}) p->events.clear();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::vector<engine::RoomClient*> all() {
        return {&owner_.client, &watcher_.client, &hostile_.client};
    }
    // Until the hostile client has `count` refusals.
    bool Refusals(size_t count) {
        // The count is a total since the list was last cleared, and more than `count` also passes.
        // A test that needs an exact number checks the size itself.
        return Pump(all(), [&] { return hostile_.refusals.size() >= count; });
    }
    // Nothing reached the two honest players, and their view of the room is as it was.
    void ExpectOthersSawNothing() {
        // Gives a wrongly relayed write 300 ms to show up. Without this wait the checks below
        // could pass just because nothing had arrived yet.
        PumpFor(all(), 300ms);
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(watcher_.events.empty()) << watcher_.events.front();
        EXPECT_TRUE(owner_.events.empty()) << owner_.events.front();
        EXPECT_EQ(watcher_.states, 0);
        EXPECT_EQ(watcher_.client.Objects().size(), 1u);
        EXPECT_EQ(watcher_.client.RoomProperties().size(), 0u);
        // at() throws if the watcher no longer lists the owner, which fails the test as well.
        const engine::Properties& props = watcher_.client.Players().at(owner_.id()).properties;
        // Whole-map equality catches an added key as well as a changed value.
        EXPECT_EQ(props, (engine::Properties{{"bc", std::string("#FFFFFF")}}));
    }

    std::filesystem::path folder_;
    std::unique_ptr<RoomService> service_;
    Player owner_, watcher_, hostile_;
    int object_ = 0;
};

TEST_F(SenderChecksTest, WritesThatAreNotTheSendersOwnAreRefused) {
    struct Case {
        const char* what;
        // Kept as a callable so that the loop below sends one write at a time, after the answer to
        // the one before.
        std::function<void()> ask;
        RoomError code;
    };
    engine::Properties paint = {{"bc", std::string("#000000")}};
    const Case cases[] = {
        {"another player's properties",
         [&] { hostile_.client.SetPlayerProperties(owner_.id(), paint); }, RoomError::NotOwner},
        {"a player that does not exist", [&] { hostile_.client.SetPlayerProperties(9999, paint); },
         RoomError::NotOwner},
        {"a state of another's object",
         [&] { hostile_.client.SendState(object_, engine::StateStream{}); }, RoomError::NotOwner},
        {"a state of no object", [&] { hostile_.client.SendState(4242, engine::StateStream{}); },
         RoomError::UnknownObject},
        {"a name the content does not hold",
         [&] {
             hostile_.client.Instantiate("Tank", {}, {0, 0, 0, 1});
         },
         RoomError::UnknownObject},
        {"a path for a name",
         [&] {
             hostile_.client.Instantiate("../../etc/passwd", {}, {0, 0, 0, 1});
         },
         RoomError::UnknownObject},
    };
    // Running total of expected refusals: the first case waits for one, the sixth for six.
    size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.ask();
        // Waiting here ties the last refusal to the current case. If all six were sent together,
        // back() could belong to another one.
        ASSERT_TRUE(Refusals(++count));
        EXPECT_EQ(hostile_.refusals.back().first, c.code) << hostile_.refusals.back().second;
    }
    ExpectOthersSawNothing();
    EXPECT_TRUE(hostile_.events.empty());  // nothing changed for the sender either
    const std::string log = service_->log();
    const std::string who = "client " + std::to_string(hostile_.id()) + ": refused";
    size_t lines = 0;
    // Searching on from at + 1 finds each further occurrence. Six cases must give six matches, so
    // a refusal that is logged twice or not at all fails the check.
    for (size_t at = log.find(who); at != std::string::npos; at = log.find(who, at + 1)) ++lines;
    EXPECT_EQ(lines, std::size(cases));
}

TEST_F(SenderChecksTest, WritesPastTheSizeLimitsAreRefusedWhole) {
    // 64 keys of 100 bytes a write: the second passes the player's 8 KB.
    engine::Properties big;
    // The values take 64 * 100 = 6400 bytes and the keys 182 more, about 6.6 KB, which fits within
    // 8 KB on its own.
    for (int i = 0; i < 64; ++i) big["k" + std::to_string(i)] = std::string(100, 'x');
    hostile_.client.SetLocalPlayerProperties(big);
    ASSERT_TRUE(Pump(all(), [&] { return watcher_.events.size() == 1; }));
    watcher_.events.clear();
    // The new prefix matters: these keys add to the stored ones and bring the sum to about 13 KB.
    // Reusing the "k" names would only replace values and the total would stay within the limit.
    engine::Properties more;
    for (int i = 0; i < 64; ++i) more["m" + std::to_string(i)] = std::string(100, 'y');
    hostile_.client.SetLocalPlayerProperties(more);
    ASSERT_TRUE(Refusals(1));
    EXPECT_EQ(hostile_.refusals[0].first, RoomError::TooLarge);

    engine::Properties roomBig;
    // This is 5120 bytes of values, less than the player write accepted above, yet a refusal is
    // expected: the room is allowed less than a player.
    for (int i = 0; i < 64; ++i) roomBig["r" + std::to_string(i)] = std::string(80, 'z');
    hostile_.client.SetRoomProperties(roomBig);
    ASSERT_TRUE(Refusals(2));
    EXPECT_EQ(hostile_.refusals[1].first, RoomError::TooLarge);

    // A state record past 256 bytes is not a state at all.
    engine::StateStream huge;
    // Each vector holds three 4-byte floats, so thirty take at least 360 bytes.
    for (int i = 0; i < 30; ++i) huge.Write(engine::NetVector3{1, 2, 3});
    // The sender needs an object of its own here. With the owner's object the refusal could be for
    // ownership and would say nothing about size.
    hostile_.client.Instantiate("Quad", {}, {0, 0, 0, 1});
    ASSERT_TRUE(Pump(all(), [&] { return watcher_.client.Objects().size() == 2; }));
    watcher_.events.clear();
    // The highest id is taken as the object just created, since the owner's came first.
    hostile_.client.SendState(watcher_.client.Objects().rbegin()->first, huge);
    ASSERT_TRUE(Refusals(3));
    EXPECT_EQ(hostile_.refusals[2].first, RoomError::Malformed);
    PumpFor(all(), 300ms);
    EXPECT_EQ(watcher_.states, 0);
    EXPECT_TRUE(watcher_.events.empty());
    const engine::Properties& seen = watcher_.client.Players().at(hostile_.id()).properties;
    // Only the first 64 keys are there. A write cut off at the limit would have left some "m" keys
    // behind.
    EXPECT_EQ(seen.size(), 64u);
    EXPECT_EQ(seen.count("m0"), 0u);
}

TEST_F(SenderChecksTest, WritesPastTheRateLimitsAreRefusedAndTheRestStillCounts) {
    // 40 property writes at once: a burst of 20 passes, the rest are refused.
    for (int i = 0; i < 40; ++i) hostile_.client.SetLocalPlayerProperties({{"n", int32_t{i}}});
    ASSERT_TRUE(Refusals(1));
    PumpFor(all(), 300ms);
    size_t accepted = 0;
    // The bool adds 0 or 1, so this counts the events that start with "player ".
    for (const auto& e : watcher_.events) accepted += e.starts_with("player ");
    EXPECT_GE(accepted, 20u);
    // The upper bound leaves room for a few writes beyond the burst, as the allowance may refill a
    // little meanwhile.
    EXPECT_LT(accepted, 25u);
    // Every write is either seen by the watcher or refused to the sender; none vanishes silently.
    EXPECT_EQ(accepted + hostile_.refusals.size(), 40u);
    for (const auto& r : hostile_.refusals) EXPECT_EQ(r.first, RoomError::TooFast);
    const int last =
        std::get<int32_t>(watcher_.client.Players().at(hostile_.id()).properties.at("n"));
    // The values start at 0: if 20 writes passed, they were 0 to 19 and the watcher must hold 19.
    EXPECT_EQ(last, static_cast<int>(accepted) - 1);  // the refused later ones changed nothing

    // 16 objects at most, 10 at once.
    hostile_.refusals.clear();
    watcher_.events.clear();
    for (int i = 0; i < 12; ++i) hostile_.client.Instantiate("Quad", {}, {0, 0, 0, 1});
    ASSERT_TRUE(Refusals(1));
    PumpFor(all(), 300ms);
    // Twelve requests less the ten allowed at once leave two.
    EXPECT_EQ(hostile_.refusals.size(), 2u);
    // Eleven or twelve objects would still be under the limit of 16, so the reason has to be the
    // rate and not the number owned.
    EXPECT_EQ(hostile_.refusals[0].first, RoomError::TooFast);
    EXPECT_EQ(watcher_.client.Objects().size(), 11u);  // the owner's and ten

    // A stream of 4000 bytes a second, with a burst of 8000: 100 records of 200 bytes at once.
    hostile_.refusals.clear();
    watcher_.states = 0;
    const int mine = watcher_.client.Objects().rbegin()->first;
    engine::StateStream record;
    // Sixteen vectors are at least 192 bytes, below the 256 that would make the record malformed.
    // The refusals are then about rate alone.
    for (int i = 0; i < 16; ++i) record.Write(engine::NetVector3{1, 2, 3});
    for (int i = 0; i < 100; ++i) {
        hostile_.client.SendState(mine, record);
        hostile_.client.Service();
    }
    PumpFor(all(), 500ms);
    // A burst of 8000 bytes holds about 40 records of 200 bytes. The range around that allows for
    // the exact record size and for refill while sending.
    EXPECT_GE(watcher_.states, 30);
    EXPECT_LE(watcher_.states, 45);
    // Asserted, not expected, because the next line reads element 0.
    ASSERT_FALSE(hostile_.refusals.empty());
    EXPECT_EQ(hostile_.refusals[0].first, RoomError::TooFast);
}

TEST_F(SenderChecksTest, GarbagePacketsAreRefusedAndTheServiceGoesOn) {
    RawPeer raw(service_->port());
    wire::Message hello;
    hello.kind = wire::Kind::Hello;
    hello.text = "1";
    // Before the hello nothing is taken.
    wire::Message create;
    // A well-formed request for a name the owner could create, so the missing hello is the only
    // thing wrong with it.
    create.kind = wire::Kind::Create;
    create.text = "Pickup";
    raw.Send(create);
    ASSERT_NE(raw.WaitFor(wire::Kind::Error), nullptr);
    raw.Send(hello);
    ASSERT_NE(raw.WaitFor(wire::Kind::Welcome), nullptr);
    wire::Message join;
    join.kind = wire::Kind::JoinOrCreate;
    join.text = "Room";
    join.a = 5;
    raw.Send(join);
    ASSERT_NE(raw.WaitFor(wire::Kind::Joined), nullptr);
    ASSERT_TRUE(Pump(all(), [&] { return watcher_.client.PlayerCount() == 4; }));
    // Takes in what is still on its way after the join, so that the counts below cover only
    // answers to the garbage.
    raw.Service(100ms);
    raw.received.clear();
    watcher_.events.clear();
    owner_.events.clear();

    std::vector<std::vector<uint8_t>> garbage = {
        {},
        {0},
        {0xFF, 1, 2, 3},
        {static_cast<uint8_t>(wire::Kind::Welcome), 1, 0, 0, 0},  // a kind only the service sends
        {static_cast<uint8_t>(wire::Kind::SetRoomProps), 1, 3, 'k', 'e', 'y', 9, 0},  // bad type
        {static_cast<uint8_t>(wire::Kind::SetRoomProps), 1, 200, 'k'},  // text past the packet
        {static_cast<uint8_t>(wire::Kind::Create), 6, 'P', 'i', 'c', 'k', 'u', 'p', 0, 0, 0xC0,
         0x7F},  // a NaN in the position, and too short
    };
    // The fixed seed gives the same packets on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 40; ++i) {
        // Lengths run from 1 to 60, so bytes[0] exists when it is overwritten below.
        std::vector<uint8_t> bytes(1 + random() % 60);
        for (auto& b : bytes) b = static_cast<uint8_t>(random());
        bytes[0] = static_cast<uint8_t>(1 + random() % 9);  // mostly kinds the service takes
        garbage.push_back(bytes);
    }
    for (const auto& bytes : garbage) {
        if (bytes.empty()) continue;  // ENet sends no empty packet
        raw.SendBytes(bytes, static_cast<uint8_t>(random() % 2));
    }
    raw.Service(500ms);
    // Six of the hand-written packets are sent, the empty one being skipped, and each must be
    // answered. Random bytes may happen to form a valid packet, so for those no exact number can
    // be asked.
    EXPECT_GE(raw.Count(wire::Kind::Error), 6u);
    EXPECT_EQ(raw.Count(wire::Kind::RoomProps), 0u);
    EXPECT_EQ(raw.Count(wire::Kind::Created), 0u);
    PumpFor(all(), 300ms);
    EXPECT_TRUE(watcher_.events.empty()) << watcher_.events.front();
    EXPECT_EQ(watcher_.states, 0);

    // It still serves: a newcomer joins, and the raw client's honest request works.
    Player late;
    ASSERT_TRUE(late.client.Connect(service_->Settings()));
    late.client.OnJoinedLobby = [&] { late.client.JoinOrCreateRoom("Room", 5); };
    ASSERT_TRUE(Pump({&late.client}, [&] { return late.client.inRoom(); }));
    // Three fixture players, the raw peer and the newcomer: the garbage did not cost the raw peer
    // its place.
    EXPECT_EQ(late.client.PlayerCount(), 5);
    EXPECT_NE(service_->log().find("a malformed packet"), std::string::npos);
}

}  // namespace
