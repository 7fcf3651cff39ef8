// The customisation names are keys in players' stores; a changed text would lose their values.

#include <gtest/gtest.h>

#include <string>

#include "core/CustomizationNames.h"

namespace cn = customization;

namespace {

// AxleKey puts the axle number straight after the axle prefix, then an underscore and the
// setting's name: AxleKey(RearAxle, 12, Steering) must give RearAxle12_Steering. The number is
// neither padded nor limited to one digit.
TEST(CustomizationNamesTest, StoredNamesKeepTheirTexts) {
    const struct {
        // A string of its own keeps the texts that AxleKey builds alive until the loop below reads
        // them.
        std::string name;
        // Spelled out by hand instead of built from the constants, so a changed constant cannot
        // alter both sides of the comparison.
        const char* text;
    } cases[] = {
        {cn::FrontRims, "FrontRims"},
        {cn::RearRims, "RearRims"},
        {cn::FrontRimsColor, "FrontRimsColor"},
        {cn::RearRimsColor, "RearRimsColor"},
        {cn::FrontTires, "FrontTires"},
        {cn::RearTires, "RearTires"},
        {cn::FrontRimsSize, "FrontRimsSize"},
        {cn::RearRimsSize, "RearRimsSize"},
        {cn::FrontWheelsWidth, "FrontWheelsWidth"},
        {cn::RearWheelsWidth, "RearWheelsWidth"},
        {cn::FrontWheelsRadius, "FrontWheelsRadius"},
        {cn::RearWheelsRadius, "RearWheelsRadius"},
        {cn::Wrap, "Wrap"},
        {cn::TileX, "TileX"},
        {cn::TileY, "TileY"},
        {cn::OffsetX, "OffsetX"},
        {cn::OffsetY, "OffsetY"},
        {cn::Trailer, "Trailer"},
        {cn::Cargo, "Cargo"},
        {cn::FrontAxle, "FrontAxle"},
        {cn::RearAxle, "RearAxle"},
        {cn::AxleKey(cn::FrontAxle, 0, cn::AxisWidth), "FrontAxle0_AxisWidth"},
        {cn::AxleKey(cn::RearAxle, 1, cn::SpringForce), "RearAxle1_SpringForce"},
        {cn::AxleKey(cn::FrontAxle, 2, cn::Travel), "FrontAxle2_Travel"},
        {cn::AxleKey(cn::RearAxle, 3, cn::ShockSize), "RearAxle3_ShockSize"},
        {cn::AxleKey(cn::FrontAxle, 4, cn::Damping), "FrontAxle4_Damping"},
        {cn::AxleKey(cn::RearAxle, 12, cn::Steering), "RearAxle12_Steering"},
        {cn::AxleKey(cn::RearAxle, 0, cn::Offset), "RearAxle0_Offset"},
    };
    // EXPECT rather than ASSERT, so one run reports each name that differs.
    for (const auto& c : cases) EXPECT_EQ(c.name, c.text);
}

}  // namespace
