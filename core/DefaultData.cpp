/*
 * Binds the fields of DefaultData to the names by which a model's data sets them, so a name here
 * has to match the one used in that data.
 */
#include "core/DefaultData.h"

#include "platform/engine/Reflection.h"

ENGINE_REFLECT(DefaultData, engine::Component) {
    t.Field("defaultBodyColor", &DefaultData::defaultBodyColor);
    t.Field("defaultLightsColor", &DefaultData::defaultLightsColor);
    t.Field("frontRims", &DefaultData::frontRims);
    t.Field("rearRims", &DefaultData::rearRims);
    t.Field("frontRimsColor", &DefaultData::frontRimsColor);
    t.Field("rearRimsColor", &DefaultData::rearRimsColor);
    t.Field("frontTires", &DefaultData::frontTires);
    t.Field("rearTires", &DefaultData::rearTires);
    t.Field("wrap", &DefaultData::wrap);
    t.Field("defaultWrapColor", &DefaultData::defaultWrapColor);
    t.Field("defaultRearSteering", &DefaultData::defaultRearSteering);
    // The two ends of a stat are bound separately, so data that sets one keeps the default of the
    // other: a defaultPower of 250 alone would leave maxPower at 200, below it.
    t.Field("defaultPower", &DefaultData::defaultPower);
    t.Field("maxPower", &DefaultData::maxPower);
    t.Field("defaultGrip", &DefaultData::defaultGrip);
    t.Field("maxGrip", &DefaultData::maxGrip);
    t.Field("defaultWeight", &DefaultData::defaultWeight);
    t.Field("maxWeight", &DefaultData::maxWeight);
    t.Field("defaultDurability", &DefaultData::defaultDurability);
    t.Field("maxDurability", &DefaultData::maxDurability);
}
