#pragma once
// The tuning of one end (front or rear) of a vehicle's suspension and wheels. `Suspension` holds
// one for each end; the scene data and `inspect` name each value with its end, as in
// "springForceFront" or "frontWheelTire".

struct SuspensionEnd {
    // Extra track width in metres; half of it moves each wheel outwards.
    float axleWidth = 0.0f;
    float axleWidthMin = 0.0f;
    float axleWidthMax = 0.8f;
    // Track width to axle-mesh stretch.
    float solidAxleOmjer = 1.4f;

    float wheelWidth = 0.35f;
    float wheelWidthDefault = 0.35f;
    float wheelWidthMin = 0.35f;
    float wheelWidthMax = 0.7f;
    float wheelRadius = 0.47f;
    float wheelRadiusDefault = 0.47f;
    float wheelRadiusMin = 0.47f;
    float wheelRadiusMax = 0.7f;
    int rimSize = 15;  // the tire's blend weight; a larger size shrinks the rim
    int rimSizeDefault = 15;
    int rimSizeMin = 0;
    int rimSizeMax = 70;

    int dampingBump = 0;
    int dampingRebound = 0;
    // A stored damping value is added to these.
    int dampingBumpDefault = 1300;
    int dampingReboundDefault = 1500;
    float springForce = 0.0f;
    float springForceDefault = 0.0f;
    float springForceMax = 0.0f;
    float travel = 0.0f;
    float travelDefault = 0.35f;
    float travelMin = 0.1f;
    float travelMax = 0.7f;
    // Extra thickness of the springs, arms and hydraulics of the end.
    float shockSize = 0.0f;
    float shockSizeDefault = 0.0f;
    float shockSizeMin = 0.0f;
    float shockSizeMax = 2.0f;

    int wheelTire = 0;
    int wheelRim = 0;
};
