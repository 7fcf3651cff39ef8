#pragma once
// The suspension and wheels of one vehicle as published to and received from the other
// players of a room. Axle indices are positions in the model's own lists of axle types.

struct MultiplayerDataSuspension {
    // One end's values, named as in `SuspensionEnd`.
    struct End {
        float axleWidth = 0.0f;
        float springForce = 0.0f;
        float travel = 0.0f;
        float shockSize = 0.0f;
        int rimSize = 0;
        float wheelWidth = 0.0f;
        float wheelRadius = 0.0f;
        int wheelTire = 0;
        int wheelRim = 0;
    };

    bool tracksEnabled = false;
    int suspensionFront = 0;
    int suspensionRear = 0;
    End front;
    End rear;
    float rearAxleOffset = 0.0f;
};
