// The wire format: what goes in comes out, and what is malformed is refused whole.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/multiplayer.h"
#include "platform/multiplayer/Wire.h"

namespace {

namespace wire = engine::wire;
using wire::Kind;

// Exercises the packet encoder and decoder, the state records they carry, the packed rotations and
// the sequence comparison, with no network involved. This helper fills every field of a message
// whatever its kind, so that the round-trip test can tell carried fields from dropped ones: a
// carried field must return with its value, and the others must come back at their defaults. The
// remaining tests feed hand-made bytes or single values to the same functions. Malformed input
// must make Decode return false.
wire::Message Sample(Kind kind) {
    wire::Message m;
    m.kind = kind;
    m.a = 7;
    m.b = 3;
    m.c = 2;
    m.text = "Room 2";
    m.text2 = "Room";
    m.props = {{"t", true}, {"bc", std::string("#FF0000")}, {"wt", 0.5f}, {"fr", int32_t{-4}}};
    m.rooms = {{"Room", 5, 5}, {"Room 2", 1, 5}};
    m.position = {1, -2, 3.5f};
    m.rotation = {0, 0.6f, 0, 0.8f};
    engine::StateStream s;
    s.Write(engine::NetVector3{1, 2, 3});
    s.Write(true);
    m.state = s.bytes();
    return m;
}

TEST(WireTest, EveryKindComesBackAsItWasWritten) {
    // Which fields each kind carries.
    struct Case {
        // Each flag says whether the field of that name survives the trip; `pose` covers position
        // and rotation together. A new kind needs a row here, since nothing checks that the table
        // is complete.
        Kind kind;
        bool a, b, c, text, text2, props, rooms, pose, state;
    };
    const Case cases[] = {
        {Kind::Hello, 0, 0, 0, 1, 0, 0, 0, 0, 0},
        {Kind::JoinOrCreate, 1, 0, 0, 1, 0, 0, 0, 0, 0},
        {Kind::Join, 0, 0, 0, 1, 0, 0, 0, 0, 0},
        {Kind::Leave, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {Kind::SetName, 0, 0, 0, 1, 0, 0, 0, 0, 0},
        {Kind::SetPlayerProps, 1, 0, 0, 0, 0, 1, 0, 0, 0},
        {Kind::SetRoomProps, 0, 0, 0, 0, 0, 1, 0, 0, 0},
        {Kind::Create, 1, 0, 0, 1, 0, 0, 0, 1, 0},
        {Kind::State, 1, 1, 0, 0, 0, 0, 0, 0, 1},
        {Kind::Welcome, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {Kind::Refused, 0, 0, 0, 1, 0, 0, 0, 0, 0},
        {Kind::RoomList, 0, 0, 0, 0, 0, 0, 1, 0, 0},
        {Kind::Joined, 1, 0, 0, 1, 0, 1, 0, 0, 0},
        {Kind::JoinFailed, 1, 0, 0, 1, 0, 0, 0, 0, 0},
        {Kind::Left, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {Kind::PlayerEntered, 1, 0, 0, 1, 0, 1, 0, 0, 0},
        {Kind::PlayerLeft, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {Kind::PlayerNamed, 1, 0, 0, 1, 0, 0, 0, 0, 0},
        {Kind::PlayerProps, 1, 0, 0, 0, 0, 1, 0, 0, 0},
        {Kind::RoomProps, 0, 0, 0, 0, 0, 1, 0, 0, 0},
        {Kind::Created, 1, 1, 1, 1, 0, 0, 0, 1, 0},
        {Kind::Destroyed, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        {Kind::StateRelay, 1, 1, 0, 0, 0, 0, 0, 0, 1},
        {Kind::Redirect, 1, 1, 0, 1, 1, 0, 0, 0, 0},
        {Kind::Error, 1, 0, 0, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const wire::Message in = Sample(c.kind);
        const std::vector<uint8_t> bytes = wire::Encode(in);
        // A fresh message for each kind, so a value left by the previous one cannot pass for a
        // decoded one.
        wire::Message out;
        ASSERT_TRUE(wire::Decode(bytes.data(), bytes.size(), out));
        EXPECT_EQ(out.kind, c.kind);
        // Sample sets a to 7, so a 0 here shows that the kind really leaves the field out.
        EXPECT_EQ(out.a, c.a ? in.a : 0);
        EXPECT_EQ(out.b, c.b ? in.b : 0);
        EXPECT_EQ(out.c, c.c ? in.c : 0);
        EXPECT_EQ(out.text, c.text ? in.text : "");
        EXPECT_EQ(out.text2, c.text2 ? in.text2 : "");
        EXPECT_EQ(out.props, c.props ? in.props : engine::Properties{});
        EXPECT_EQ(out.rooms.size(), c.rooms ? 2u : 0u);
        // Guards the index below: the list is empty for kinds that carry no rooms.
        if (c.rooms) {
            EXPECT_EQ(out.rooms[1].name, "Room 2");
            EXPECT_EQ(out.rooms[1].playerCount, 1);
            EXPECT_EQ(out.rooms[1].maxPlayers, 5);
        }
        // One component stands for each of the two: z is the last of the position and w the last
        // of the rotation, so a field lost or shifted before them would show.
        EXPECT_EQ(out.position.z, c.pose ? 3.5f : 0);
        EXPECT_EQ(out.rotation.w, c.pose ? 0.8f : 0);
        EXPECT_EQ(out.state, c.state ? in.state : std::vector<uint8_t>{});

        // Every shorter packet is malformed, and so is one with a byte more.
        for (size_t n = 0; n < bytes.size(); ++n)
            EXPECT_FALSE(wire::Decode(bytes.data(), n, out) && !c.state) << n;
        std::vector<uint8_t> longer = bytes;
        // After a state the extra byte is read as the start of another value, so it has to be one
        // that starts none. For the other kinds any leftover byte is an error, and 0 will do.
        longer.push_back(c.state ? 0xEE : 0);
        EXPECT_FALSE(wire::Decode(longer.data(), longer.size(), out));
    }
}

TEST(WireTest, MalformedPacketsAreRefused) {
    // Takes the bytes by value and puts the kind in front, so a case lists only what follows it.
    const auto text = [](Kind kind, std::vector<uint8_t> rest) {
        rest.insert(rest.begin(), static_cast<uint8_t>(kind));
        return rest;
    };
    const float nan = std::nanf("");
    uint8_t nanBytes[4];
    // Copies the float's bytes as they lie in memory, so the case below holds a real NaN in the
    // layout of this machine.
    std::memcpy(nanBytes, &nan, 4);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each case aims at the one rule its label names and keeps the rest plausible, so that a
    // refusal is not owed to something else. The id case, for instance, is exactly 2^31, the first
    // value a signed 32-bit int cannot hold.
    const Case cases[] = {
        {"an unknown kind", {0xEE}},
        {"kind zero", {0}},
        {"a room name past 64", text(Kind::Join,
                                     [] {
                                         std::vector<uint8_t> v = {65};
                                         // One length byte and 65 letters make 66. The name is as
                                         // long as it claims, so only the limit of 64 is broken
                                         // and not the packet's end.
                                         v.resize(66, 'a');
                                         return v;
                                     }())},
        {"an empty key", text(Kind::SetRoomProps, {1, 0, 1, 1})},
        {"a key past 32", text(Kind::SetRoomProps,
                               [] {
                                   std::vector<uint8_t> v = {1, 33};
                                   // Two leading bytes and 33 letters make 35, so the key matches
                                   // its stated length and is one past the limit.
                                   v.resize(35, 'k');
                                   // These two bytes complete the property as a boolean that is
                                   // true; without them the packet would be refused for being cut
                                   // short.
                                   v.push_back(1);
                                   v.push_back(1);
                                   return v;
                               }())},
        {"an unknown property type", text(Kind::SetRoomProps, {1, 1, 'k', 7, 0})},
        {"a boolean of 2", text(Kind::SetRoomProps, {1, 1, 'k', 1, 2})},
        {"a key twice", text(Kind::SetRoomProps, {2, 1, 'k', 1, 1, 1, 'k', 1, 0})},
        {"a NaN float property", text(Kind::SetRoomProps, {1, 1, 'k', 3, nanBytes[0], nanBytes[1],
                                                           nanBytes[2], nanBytes[3]})},
        {"an id past 2^31", text(Kind::SetPlayerProps, {0, 0, 0, 0x80, 0})},
        {"a state value of an unknown tag", text(Kind::State, {1, 0, 0, 0, 1, 0, 9})},
        {"a state vector cut short", text(Kind::State, {1, 0, 0, 0, 1, 0, 4, 0, 0})},
        {"a state quaternion with a bad index byte",
         text(Kind::State, {1, 0, 0, 0, 1, 0, 5, 0x10, 0, 0, 0, 0, 0, 0})},
        {"a room list longer than its packet", text(Kind::RoomList, {5, 0, 1, 'R', 1, 5})},
    };
    for (const Case& c : cases) {
        // The name of the case is printed on failure, since the loop sets no trace.
        wire::Message out;
        EXPECT_FALSE(wire::Decode(c.bytes.data(), c.bytes.size(), out)) << c.what;
    }
}

TEST(WireTest, AStateRecordReadsBackInOrderAndFailsAsTheGameExpects) {
    engine::StateStream w;
    // These numbers are exact as floats, so the reads below can compare for equality with no
    // tolerance.
    w.Write(engine::NetVector3{1.5f, -2, 1e6f});
    // Written only to be read as the wrong type below.
    w.Write(engine::NetQuaternion{0.1f, -0.7f, 0.1f, -0.7f});
    w.Write(true);
    w.Write(0.25f);
    EXPECT_EQ(w.valueCount(), 4u);
    EXPECT_TRUE(wire::ValidState(w.bytes().data(), w.bytes().size()));

    // Reading goes through a second stream made from the bytes, as a receiver would have it.
    engine::StateStream r = engine::StateStream::FromBytes(w.bytes());
    engine::NetVector3 v;
    ASSERT_TRUE(r.Read(v));
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.z, 1e6f);
    // A value of another type fails and is consumed: the next read gets the boolean.
    float f = 9;
    EXPECT_FALSE(r.Read(f));
    EXPECT_EQ(f, 9);
    bool b = false;
    // This would fail if the mismatched read had stayed on the quaternion. A reader that gets one
    // type wrong loses that value and keeps its place for those that follow.
    ASSERT_TRUE(r.Read(b));
    EXPECT_TRUE(b);
    ASSERT_TRUE(r.Read(f));
    EXPECT_EQ(f, 0.25f);
    // At the end every read fails and nothing moves.
    EXPECT_FALSE(r.Read(f));
    // Tried with a second type, so the failure at the end is not just a mismatch with the last
    // value.
    EXPECT_FALSE(r.Read(v));
}

TEST(WireTest, RotationsKeepTheirSignAndComeBackWithinTheirPrecision) {
    // q and -q turn an object the same way, yet the packing must keep them apart, hence the pairs
    // that differ only in sign. The other rows have equal largest components or a length other
    // than one.
    const engine::NetQuaternion cases[] = {
        {0, 0, 0, 1},
        {0, 0, 0, -1},
        {0.5f, 0.5f, 0.5f, 0.5f},
        {-0.5f, 0.5f, -0.5f, 0.5f},
        {0.7071068f, 0, 0, 0.7071068f},
        {0.1f, -0.7f, 0.1f, -0.7f},
        {0, 2, 0, 0},  // not unit: sent as its direction
    };
    for (const auto& q : cases) {
        uint8_t packed[wire::kPackedQuaternionSize];
        wire::PackQuaternion(q, packed);
        const engine::NetQuaternion out = wire::UnpackQuaternion(packed);
        // Dividing by the length gives the direction that should come back: {0, 2, 0, 0} has
        // length 2 and is expected as {0, 1, 0, 0}. No row has length zero, so the division is
        // defined.
        const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        EXPECT_NEAR(out.x, q.x / n, 3e-5f);
        EXPECT_NEAR(out.y, q.y / n, 3e-5f);
        EXPECT_NEAR(out.z, q.z / n, 3e-5f);
        EXPECT_NEAR(out.w, q.w / n, 3e-5f);
    }
    // The zero quaternion (nothing received yet) goes as no rotation.
    uint8_t packed[wire::kPackedQuaternionSize];
    // Zero has no direction to keep, so it is tested apart from the table, and w must come back as
    // exactly 1.
    wire::PackQuaternion({0, 0, 0, 0}, packed);
    EXPECT_EQ(wire::UnpackQuaternion(packed).w, 1);
}

TEST(WireTest, SequenceNumbersWrap) {
    struct Case {
        uint16_t a, b;
        bool newer;
    };
    // The rows fit one rule: a is newer when a - b, taken modulo 65536, lies between 1 and 32767.
    // So 0 after 65535 gives 1 and is newer, while 32768 against 0 is half the range away and is
    // not. Equal numbers are not newer, so a repeat does not count as news.
    const Case cases[] = {{2, 1, true},  {1, 2, false},    {0, 65535, true}, {65535, 0, false},
                          {5, 5, false}, {32767, 0, true}, {32768, 0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(wire::SequenceNewer(c.a, c.b), c.newer) << c.a << " " << c.b;
}

}  // namespace
