// Keys put together in a short text: the same text whether it fits its buffer or outgrows it,
// with numbers written as the store's keys have them.

#include <gtest/gtest.h>

#include <string>

#include "core/ShortText.h"

TEST(ShortText, PartsJoinTheSameInTheBufferAndPastIt) {
    const std::string long_(150, 'x');
    const struct {
        ShortText text;
        std::string expected;
    } cases[] = {
        {ShortText("owned_vehicle_", 12, "_stage", 3), "owned_vehicle_12_stage3"},
        {ShortText("n", -7, ""), "n-7"},
        {ShortText(), ""},
        // a part that outgrows the buffer, and parts added after it
        {ShortText("key_", long_, "_", 2147483647), "key_" + long_ + "_2147483647"},
        {ShortText(std::string(118, 'a'), "bcd"), std::string(118, 'a') + "bcd"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text.view(), c.expected) << c.expected.size();
}
