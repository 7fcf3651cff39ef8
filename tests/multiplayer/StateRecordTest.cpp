/*
 * Checks the record of a moving vehicle that is streamed from its owner to the copies. Write puts
 * the state into a stream according to a layout, Sent passes it through bytes as the network
 * would, and Read fills a state in the order of the values. The record does not tell the reader
 * whether a track value is in it; the reader passes that in, and the tests cover what happens when
 * the two sides disagree. A field that does not arrive, or arrives unusable, keeps what it held
 * before, which is why the tests read into the known state from Before().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "multiplayer/StateRecord.h"

using engine::NetQuaternion;
using engine::NetVector3;
using engine::StateStream;
using state_record::Layout;

namespace {

// Dividing by the length of (0, 0, z, 1) gives a unit quaternion, so the reader has no reason to
// refuse or rescale it. For z = 0.3 the length is about 1.044, which gives z = 0.287 and w =
// 0.958.
NetQuaternion Turned(float z) {
    const float n = std::sqrt(1.0f + z * z);
    return {0.0f, 0.0f, z / n, 1.0f / n};
}

VehicleStreamState Moving() {
    VehicleStreamState s;
    s.position = {12.0f, 0.7f, 40.5f};
    s.rotation = Turned(0.3f);
    s.dirty = true;
    s.lightsOn = true;
    s.policeLightsOn = false;
    for (size_t i = 0; i < 4; ++i) {
        // Each wheel gets its own angle and the trailer's turn the other way, so wheels stored in
        // the wrong slot or group are noticed.
        s.wheels[i] = Turned(0.1f * static_cast<float>(i + 1));
        s.trailerWheels[i] = Turned(-0.1f * static_cast<float>(i + 1));
    }
    s.tracks = 0.25f;
    s.trailerPosition = {12.0f, 0.5f, 35.0f};
    s.trailerRotation = Turned(0.2f);
    return s;
}

// The copy's fields before any record.
VehicleStreamState Before() {
    // These values differ from those of Moving(), so a test can tell a field that was read from
    // one left alone. The tracks and the trailer position keep their defaults, which the tests
    // expect to be 0.
    VehicleStreamState s;
    s.position = {1.0f, 2.0f, 3.0f};
    s.rotation = {0, 0, 0, 1};
    for (auto& q : s.wheels) q = {0, 0, 0, 1};
    for (auto& q : s.trailerWheels) q = {0, 0, 0, 1};
    s.trailerRotation = {0, 0, 0, 1};
    return s;
}

void ExpectNear(const NetQuaternion& a, const NetQuaternion& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
    EXPECT_NEAR(a.w, b.w, 1e-4f);
}

// A record as it arrives: encoded, sent and decoded.
StateStream Sent(const StateStream& written) {
    return StateStream::FromBytes(written.bytes());
}

}  // namespace

TEST(StateRecord, ValueCountsFollowTheWritersLayout) {
    // Without the wheel group a record has 7 values. The group adds 4, the track value 1 and each
    // trailer wheel 1: 7 + 4 + 1 = 12, and 7 + 4 + 4 = 15.
    struct Case {
        Layout layout;
        size_t values;
    } const cases[] = {
        {{true, false, 0}, 11u}, {{true, true, 0}, 12u},  {{true, false, 4}, 15u},
        {{false, false, 0}, 7u}, {{true, false, 9}, 15u},  // a trailer has four wheels at most
    };
    for (const Case& c : cases) {
        StateStream stream;
        state_record::Write(stream, Moving(), c.layout);
        EXPECT_EQ(stream.valueCount(), c.values);
    }
}

TEST(StateRecord, ARecordReadBackGivesTheWrittenState) {
    StateStream written;
    state_record::Write(written, Moving(), {true, true, 4});
    StateStream record = Sent(written);
    VehicleStreamState s = Before();
    state_record::Read(record, true, s);
    const VehicleStreamState want = Moving();
    EXPECT_FLOAT_EQ(s.position.z, want.position.z);
    ExpectNear(s.rotation, want.rotation);
    EXPECT_TRUE(s.dirty);
    EXPECT_TRUE(s.lightsOn);
    EXPECT_FALSE(s.policeLightsOn);
    for (size_t i = 0; i < 4; ++i) {
        ExpectNear(s.wheels[i], want.wheels[i]);
        ExpectNear(s.trailerWheels[i], want.trailerWheels[i]);
    }
    EXPECT_FLOAT_EQ(s.tracks, 0.25f);
    EXPECT_FLOAT_EQ(s.trailerPosition.z, 35.0f);
    ExpectNear(s.trailerRotation, want.trailerRotation);
}

// Before a copy has read the owner's build, the two ends may disagree about the track value.
TEST(StateRecord, ATrackValueTheCopyDoesNotExpectEndsTheRecordAfterTheWheels) {
    StateStream written;
    state_record::Write(written, Moving(), {true, true, 4});
    StateStream record = Sent(written);
    VehicleStreamState s = Before();
    // The writer put a track value after the wheels, but this reader expects the trailer position
    // there. It has to stop at the mismatch, or every later value would land in the wrong field.
    state_record::Read(record, false, s);
    ExpectNear(s.wheels[3], Moving().wheels[3]);
    EXPECT_FLOAT_EQ(s.trailerPosition.z, 0.0f);  // the track value is no position
    ExpectNear(s.trailerWheels[0], {0, 0, 0, 1});
    EXPECT_FLOAT_EQ(s.tracks, 0.0f);
}

TEST(StateRecord, AMissingTrackValueEndsTheRecordOnTheTrailerRotation) {
    StateStream written;
    state_record::Write(written, Moving(), {true, false, 4});
    StateStream record = Sent(written);
    VehicleStreamState s = Before();
    // The opposite disagreement: the reader looks for a track value where the writer put the
    // trailer position. Neither field may take the other's value, and nothing after that point is
    // used.
    state_record::Read(record, true, s);
    ExpectNear(s.wheels[0], Moving().wheels[0]);
    EXPECT_FLOAT_EQ(s.tracks, 0.0f);
    EXPECT_FLOAT_EQ(s.trailerPosition.z, 0.0f);
    ExpectNear(s.trailerWheels[0], {0, 0, 0, 1});
}

TEST(StateRecord, WithoutTheWheelGroupNeitherWheelsNorTrailerArrive) {
    StateStream written;
    state_record::Write(written, Moving(), {false, false, 4});
    StateStream record = Sent(written);
    VehicleStreamState s = Before();
    state_record::Read(record, false, s);
    // Position and lights come before the wheels in the record, so they arrive although the wheels
    // are missing.
    EXPECT_FLOAT_EQ(s.position.z, 40.5f);
    EXPECT_TRUE(s.lightsOn);
    ExpectNear(s.wheels[0], {0, 0, 0, 1});
    EXPECT_FLOAT_EQ(s.trailerPosition.z, 0.0f);
}

TEST(StateRecord, FewerTrailerWheelsKeepTheOthersAsTheyWere) {
    StateStream written;
    state_record::Write(written, Moving(), {true, false, 2});
    StateStream record = Sent(written);
    VehicleStreamState s = Before();
    state_record::Read(record, false, s);
    // Index 1 is the last trailer wheel that was sent and index 2 the first that was not.
    ExpectNear(s.trailerWheels[1], Moving().trailerWheels[1]);
    ExpectNear(s.trailerWheels[2], {0, 0, 0, 1});
}

TEST(StateRecord, UnusableValuesLeaveTheFieldsAsTheyWere) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    VehicleStreamState bad = Moving();
    // One NaN component spoils the whole position, so x stays at the 1 from Before().
    bad.position = {kNaN, 0.0f, 1.0f};
    bad.rotation = {0, 0, 0, 0};
    bad.wheels[1] = {kNaN, 0, 0, 1};
    // The track value has to lie between -1 and 1.
    bad.tracks = 7.0f;
    bad.trailerPosition = {0.0f, 2e6f, 0.0f};
    // Too short to be scaled to a rotation reliably, so it is treated like the all-zero one above.
    bad.trailerRotation = {0.0f, 0.0f, 0.0f, 1e-3f};
    StateStream written;
    state_record::Write(written, bad, {true, true, 0});
    StateStream record = Sent(written);
    VehicleStreamState s = Before();
    state_record::Read(record, true, s);
    EXPECT_FLOAT_EQ(s.position.x, 1.0f);
    ExpectNear(s.rotation, {0, 0, 0, 1});
    // Wheel 0 still arrives although wheel 1 is refused: a bad value costs its own field only and
    // does not end the record, as a missing one would.
    ExpectNear(s.wheels[0], Moving().wheels[0]);
    ExpectNear(s.wheels[1], {0, 0, 0, 1});
    EXPECT_FLOAT_EQ(s.tracks, 0.0f);
    EXPECT_FLOAT_EQ(s.trailerPosition.y, 0.0f);
    ExpectNear(s.trailerRotation, {0, 0, 0, 1});
}

TEST(StateRecord, RecordsOfAnyBytesGiveFiniteState) {
    std::mt19937 random(11);
    StateStream sample;
    state_record::Write(sample, Moving(), {true, true, 4});
    for (int run = 0; run < 20000; ++run) {
        std::vector<uint8_t> bytes = sample.bytes();
        if (run % 2 == 0) {
            // A real record with a few bytes changed or cut.
            for (int k = 0; k < 4; ++k)
                bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
            // The + 1 lets the full length come up as well, so some records are changed but not
            // cut.
            bytes.resize(random() % (bytes.size() + 1));
        } else {
            bytes.resize(random() % 300);
            for (auto& b : bytes) b = static_cast<uint8_t>(random());
        }
        StateStream record = StateStream::FromBytes(bytes);
        VehicleStreamState s = Before();
        // Expecting tracks in every third run, against damaged records in every second, pairs both
        // kinds of input with both settings within six runs.
        state_record::Read(record, run % 3 == 0, s);
        for (float f : {s.position.x, s.position.y, s.position.z, s.rotation.w, s.tracks,
                        s.trailerPosition.x, s.wheels[2].z, s.trailerWheels[3].x})
            ASSERT_TRUE(std::isfinite(f));
        // These bounds hold however early a record ends, because the starting state lies within
        // them too.
        ASSERT_LE(std::fabs(s.position.x), state_record::kMaxDistance);
        ASSERT_LE(std::fabs(s.tracks), 1.0f);
    }
}
