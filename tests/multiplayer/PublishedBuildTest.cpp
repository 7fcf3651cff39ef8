/*
 * Checks that a vehicle's look and suspension survive being written into one table of short keys
 * and read back, and that the reader holds what it receives to what the model offers. The tests
 * start from two filled records, turn them into a table with Write, change that table or build one
 * from scratch, and hand it to Read with the limits of a small made-up model. Both records come
 * out of the same table, so a key such as "fr" or "t" ends up in each of them. Read's result tells
 * whether the table counted as a published build; when it is false, the records must be as they
 * were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "multiplayer/PublishedBuild.h"

using engine::Properties;
using engine::PropertyValue;
using published_build::ModelLimits;

namespace {

// A model with three body-mod categories of 4, 2 and 3 parts, three rims, two tires, three
// trailer entries and four wraps.
ModelLimits Limits() {
    // Each limit is a count, so the valid indices run from 0 to one below it: with three rims 0, 1
    // and 2 are accepted and 3 is not. The cases below sit right on these edges, so a changed
    // count here changes which of them are out of range.
    ModelLimits l;
    l.partsPerCategory = {4, 2, 3};
    l.frontRims = l.rearRims = 3;
    l.frontTires = l.rearTires = 2;
    l.trailers = 3;
    l.wraps = 4;
    return l;
}

// No value here equals what Read falls back to: the indices are not 0, the tiles are not 1, the
// body colour is not empty and the other colours are not white. A fallback in a result therefore
// shows that the received value was refused. The body mods {3, 1, 2} are the last part of
// categories with 4, 2 and 3 parts, so the upper edge of each category is covered too.
MultiplayerDataVB Look() {
    MultiplayerDataVB vb;
    vb.tracksEnabled = true;
    vb.bodyColor = "#12AB34";
    vb.windowTint = 0.4f;
    vb.frontRims = 2;
    vb.rearRims = 1;
    vb.frontRimsColor = "#FF0000";
    vb.rearRimsColor = "#00FF00";
    vb.frontTires = 1;
    vb.rearTires = 1;
    vb.wrap = 3;
    vb.wrapColor = "#0000FF";
    vb.wrapTileX = 2.0f;
    vb.wrapTileY = 3.0f;
    vb.wrapOffsetX = 0.25f;
    vb.wrapOffsetY = -0.5f;
    vb.bodyMods = {3, 1, 2};
    vb.bodyModColors = {"#111111", "#222222", "#333333"};
    vb.trailer = 2;
    vb.cargo = 1;
    return vb;
}

// Front and rear differ in every number but the two closing zeros, so values that swap axles on
// the way through the table are noticed. The tracks flag is not set here, because the one that is
// published comes from the look.
MultiplayerDataSuspension Springs() {
    MultiplayerDataSuspension s;
    s.suspensionFront = 1;
    s.suspensionRear = 2;
    s.front = {1.6f, 30000.0f, 0.3f, 0.1f, 40, 0.3f, 0.45f, 0, 0};
    s.rear = {1.7f, 32000.0f, 0.35f, 0.05f, 50, 0.32f, 0.47f, 0, 0};
    s.rearAxleOffset = 0.2f;
    return s;
}

}  // namespace

TEST(PublishedBuild, ARecordReadBackIsTheRecordWritten) {
    const Properties table = published_build::Write(Look(), Springs());
    // The table holds a count beside the numbered entries: three mods give "bmc" = 3 with "bm0" to
    // "bm2", and three colours give "bmcc" = 3 with "bmc0" to "bmc2". "bmc" alone is the mod
    // count, while "bmc" followed by a digit is a colour.
    EXPECT_EQ(std::get<int32_t>(table.at("bmc")), 3);
    EXPECT_EQ(std::get<int32_t>(table.at("bmcc")), 3);
    for (const char* key : {"bm0", "bm1", "bm2"}) EXPECT_TRUE(table.contains(key)) << key;
    EXPECT_EQ(std::get<std::string>(table.at("bmc2")), "#333333");
    EXPECT_FALSE(table.contains("bm3"));

    MultiplayerDataVB vb;
    MultiplayerDataSuspension s;
    ASSERT_TRUE(published_build::Read(table, Limits(), vb, s));
    const MultiplayerDataVB want = Look();
    EXPECT_EQ(vb.bodyColor, want.bodyColor);
    EXPECT_FLOAT_EQ(vb.windowTint, want.windowTint);
    EXPECT_EQ(vb.frontRims, 2);
    EXPECT_EQ(vb.rearRims, 1);
    EXPECT_EQ(vb.frontRimsColor, want.frontRimsColor);
    EXPECT_EQ(vb.frontTires, 1);
    EXPECT_EQ(vb.wrap, 3);
    EXPECT_EQ(vb.wrapColor, want.wrapColor);
    EXPECT_FLOAT_EQ(vb.wrapOffsetY, -0.5f);
    EXPECT_EQ(vb.bodyMods, want.bodyMods);
    EXPECT_EQ(vb.bodyModColors, want.bodyModColors);
    EXPECT_TRUE(vb.tracksEnabled);
    EXPECT_EQ(vb.trailer, 2);
    EXPECT_EQ(vb.cargo, 1);

    // Springs() never set this flag; it is read from the key "t" that the look's own flag was
    // written to.
    EXPECT_TRUE(s.tracksEnabled);
    EXPECT_EQ(s.suspensionFront, 1);
    EXPECT_EQ(s.suspensionRear, 2);
    EXPECT_FLOAT_EQ(s.rear.springForce, 32000.0f);
    EXPECT_FLOAT_EQ(s.front.shockSize, 0.1f);
    EXPECT_EQ(s.rear.rimSize, 50);
    EXPECT_FLOAT_EQ(s.front.wheelRadius, 0.45f);
    EXPECT_FLOAT_EQ(s.rearAxleOffset, 0.2f);
    // The wheel choices of the suspension are the look's, read from the same keys.
    EXPECT_EQ(s.front.wheelRim, vb.frontRims);
    EXPECT_EQ(s.rear.wheelTire, vb.rearTires);
}

// The counts are written even when they are 0, so an empty list is still stated in the table and
// not merely absent from it.
TEST(PublishedBuild, AModelWithoutBodyModsPublishesCountsOnly) {
    MultiplayerDataVB look = Look();
    look.bodyMods.clear();
    look.bodyModColors.clear();
    const Properties table = published_build::Write(look, Springs());
    EXPECT_EQ(std::get<int32_t>(table.at("bmc")), 0);
    EXPECT_EQ(std::get<int32_t>(table.at("bmcc")), 0);
    EXPECT_FALSE(table.contains("bm0"));
    EXPECT_FALSE(table.contains("bmc0"));
}

// The single colour in the table is well formed, yet it must not be applied: Read decides that
// there is no build before it touches either record. Both records start out filled, so a partial
// write or a reset to defaults would show.
TEST(PublishedBuild, APlayerWhoHasNotPublishedLeavesTheRecordsAsTheyWere) {
    MultiplayerDataVB vb = Look();
    MultiplayerDataSuspension s = Springs();
    EXPECT_FALSE(published_build::Read({{"bc", std::string("#FFFFFF")}}, Limits(), vb, s));
    EXPECT_EQ(vb.bodyColor, "#12AB34");
    EXPECT_EQ(s.suspensionRear, 2);
}

// One received value each, against what the copy makes of it.
TEST(PublishedBuild, ValuesOutsideWhatTheModelHasFallBackToStock) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* key;
        PropertyValue value;
        // Takes both records because some keys feed both, as "fr" does with the look's rim and the
        // front axle's wheel rim.
        std::function<bool(const MultiplayerDataVB&, const MultiplayerDataSuspension&)> holds;
    };
    // The cases cover an index one past the end ("w" = 4 with four wraps), negative numbers,
    // values of another type, malformed colours and floats that are not finite or out of range. A
    // value of the wrong type is not converted: the string "1" for "ft" gives tire 0. A refused
    // body colour becomes empty, whereas refused rim and body-mod colours become white.
    const Case cases[] = {
        {"fr", int32_t{3},
         [](auto& vb, auto& s) { return vb.frontRims == 0 && s.front.wheelRim == 0; }},
        {"rr", int32_t{-1}, [](auto& vb, auto&) { return vb.rearRims == 0; }},
        {"ft", std::string("1"), [](auto& vb, auto&) { return vb.frontTires == 0; }},
        {"w", int32_t{4}, [](auto& vb, auto&) { return vb.wrap == 0; }},
        {"tat", int32_t{1 << 30}, [](auto& vb, auto&) { return vb.trailer == 0; }},
        {"tac", int32_t{-7}, [](auto& vb, auto&) { return vb.cargo == 0; }},
        {"bc", std::string("red"), [](auto& vb, auto&) { return vb.bodyColor.empty(); }},
        {"bc", std::string("#12345"), [](auto& vb, auto&) { return vb.bodyColor.empty(); }},
        {"frc", int32_t{7}, [](auto& vb, auto&) { return vb.frontRimsColor == "#FFFFFF"; }},
        {"wt", kNaN, [](auto& vb, auto&) { return vb.windowTint == 0.0f; }},
        {"wt", 3.0f, [](auto& vb, auto&) { return vb.windowTint == 0.0f; }},
        {"wtx", kInf, [](auto& vb, auto&) { return vb.wrapTileX == 1.0f; }},
        {"woy", -1e30f, [](auto& vb, auto&) { return vb.wrapOffsetY == 0.0f; }},
        {"t", int32_t{1}, [](auto& vb, auto& s) { return !vb.tracksEnabled && !s.tracksEnabled; }},
        {"ssff", kNaN, [](auto&, auto& s) { return s.front.springForce == 0.0f; }},
        {"srao", -kInf, [](auto&, auto& s) { return s.rearAxleOffset == 0.0f; }},
        {"sf", 1.5f, [](auto&, auto& s) { return s.suspensionFront == 0; }},
        // Counts: never more entries than the model has categories, never a negative loop.
        {"bmc", int32_t{0x7FFFFFFF},
         [](auto& vb, auto&) {
             // The huge count is cut to the model's three categories, and "bm0" to "bm2" are still
             // in the table, so the written parts come through unchanged.
             return vb.bodyMods == std::vector<int>{3, 1, 2};
         }},
        {"bmc", int32_t{-5},
         [](auto& vb, auto&) {
             // With a negative count no entry is read, yet the list still has one stock part for
             // each category.
             return vb.bodyMods == std::vector<int>{0, 0, 0};
         }},
        {"bmcc", int32_t{-1},
         [](auto& vb, auto&) {
             return vb.bodyModColors == std::vector<std::string>(3, "#FFFFFF");
         }},
        {"bm1", int32_t{2}, [](auto& vb, auto&) { return vb.bodyMods[1] == 0; }},
        {"bmc0", std::string("#XYZXYZ"),
         [](auto& vb, auto&) { return vb.bodyModColors[0] == "#FFFFFF"; }},
    };
    for (const Case& c : cases) {
        Properties table = published_build::Write(Look(), Springs());
        // Replaces one key of an otherwise valid table, so a wrong result can only come from that
        // value, and Read must still accept the build as a whole.
        table[c.key] = c.value;
        MultiplayerDataVB vb;
        MultiplayerDataSuspension s;
        ASSERT_TRUE(published_build::Read(table, Limits(), vb, s)) << c.key;
        EXPECT_TRUE(c.holds(vb, s)) << c.key;
        // One bad value must not change the list lengths: they follow the model's three
        // categories, whatever the counts in the table say.
        EXPECT_EQ(vb.bodyMods.size(), 3u) << c.key;
        EXPECT_EQ(vb.bodyModColors.size(), 3u) << c.key;
    }
}

TEST(PublishedBuild, TablesOfAnyShapeGiveUsableRecords) {
    const char* keys[] = {"t",    "bc",   "wt",   "fr",   "rr",   "frc",  "rrc",  "ft",   "rt",
                          "w",    "wc",   "wtx",  "wty",  "wox",  "woy",  "bmc",  "bm0",  "bm1",
                          "bm2",  "bm9",  "bmcc", "bmc0", "bmc1", "bmc5", "sf",   "sr",   "safw",
                          "sarw", "ssff", "ssfr", "stf",  "str",  "sssf", "sssr", "srsf", "srsr",
                          "swwf", "swwr", "swrf", "swrr", "srao", "tat",  "tac"};
    // The fixed seed makes each run of the test draw the same sequence, so a failing table can be
    // produced again.
    std::mt19937 random(7);
    auto anyFloat = [&] {
        uint32_t bits = random();
        float f;
        // Copying raw bits reaches every kind of float, including NaN, the infinities and
        // denormals, which a uniform distribution over a range would not give.
        std::memcpy(&f, &bits, sizeof f);
        return f;
    };
    for (int run = 0; run < 20000; ++run) {
        Properties table;
        const int n = static_cast<int>(random() % 48);
        for (int i = 0; i < n; ++i) {
            // The same key may be drawn more than once; the later value then replaces the earlier
            // one, so the table can hold fewer than n entries. "bm9" and "bmc5" lie beyond the
            // model's three categories.
            const std::string key = keys[random() % std::size(keys)];
            switch (random() % 4) {
                case 0:
                    table[key] = random() % 2 == 0;
                    break;
                case 1:
                    table[key] = static_cast<int32_t>(random());
                    break;
                case 2:
                    table[key] = anyFloat();
                    break;
                default:
                    table[key] = std::string(random() % 12, static_cast<char>(random()));
                    break;
            }
        }
        MultiplayerDataVB vb;
        MultiplayerDataSuspension s;
        // A table that does not count as a build is passed over, since the promises below hold for
        // accepted ones only.
        if (!published_build::Read(table, Limits(), vb, s)) continue;
        ASSERT_EQ(vb.bodyMods.size(), 3u);
        ASSERT_EQ(vb.bodyModColors.size(), 3u);
        for (size_t i = 0; i < 3; ++i) ASSERT_LT(vb.bodyMods[i], Limits().partsPerCategory[i]);
        ASSERT_TRUE(vb.frontRims >= 0 && vb.frontRims < 3);
        ASSERT_TRUE(vb.trailer >= 0 && vb.trailer < 3);
        for (float f : {vb.windowTint, vb.wrapTileX, vb.wrapTileY, vb.wrapOffsetX, vb.wrapOffsetY,
                        s.front.springForce, s.rear.travel, s.front.wheelRadius, s.rearAxleOffset})
            ASSERT_TRUE(std::isfinite(f));
    }
}
