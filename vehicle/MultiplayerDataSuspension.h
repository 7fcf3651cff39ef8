#pragma once
// The suspension and wheels of one vehicle as published to and received from the other
// players of a room. Axle indices are positions in the model's own lists of axle types.

struct MultiplayerDataSuspension {
    bool tracksEnabled = false;
    int suspensionFront = 0;
    int suspensionRear = 0;
    float axleFrontWidth = 0.0f;
    float axleRearWidth = 0.0f;
    float springForceFront = 0.0f;
    float springForceRear = 0.0f;
    float travelFront = 0.0f;
    float travelRear = 0.0f;
    float shockSizeFront = 0.0f;
    float shockSizeRear = 0.0f;
    int rimSizeFront = 0;
    int rimSizeRear = 0;
    float wheelWidthFront = 0.0f;
    float wheelWidthRear = 0.0f;
    float wheelRadiusFront = 0.0f;
    float wheelRadiusRear = 0.0f;
    int frontWheelTire = 0;
    int rearWheelTire = 0;
    int frontWheelRim = 0;
    int rearWheelRim = 0;
    float rearAxleOffset = 0.0f;
};
