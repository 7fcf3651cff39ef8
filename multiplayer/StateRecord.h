#pragma once
// One record of a networked vehicle's state, as its owner streams it: the pose, the dirt, lights
// and police-light flags, the four wheels (or the tracks' non-rotating wheels and their scroll
// value), then the pose of the active trailer and its wheels. Values carry no names; their order
// is the meaning, and the reader's guards decide how far a short or odd record is taken.
//
// Every value read is checked before it is kept: a vector or quaternion that is not finite, a
// position far outside any terrain, a rotation that is no rotation, or a track value outside -1
// to 1 leaves the field at the value it had.

#include <array>

#include "platform/multiplayer.h"

struct VehicleStreamState {
    engine::NetVector3 position;
    engine::NetQuaternion rotation;
    bool dirty = false;
    bool lightsOn = false;
    bool policeLightsOn = false;
    std::array<engine::NetQuaternion, 4> wheels{};
    float tracks = 0.0f;
    engine::NetVector3 trailerPosition;
    engine::NetQuaternion trailerRotation;
    std::array<engine::NetQuaternion, 4> trailerWheels{};
};

namespace state_record {

// How much of a record the writer has: a wheel group only when all four wheels could be read
// (with the track value when it sends tracks), and the trailer's wheels it has (0 to 4).
struct Layout {
    bool wheels = true;
    bool tracks = false;
    int trailerWheels = 0;
};

void Write(engine::StateStream& stream, const VehicleStreamState& state, const Layout& layout);

// Reads a record into `state`; `tracksExpected` is what the copy learned from the published
// build. Fields the record does not reach, or carries unusable values for, stay as they were.
void Read(engine::StateStream& stream, bool tracksExpected, VehicleStreamState& state);

// Positions beyond this distance from the origin (metres) are no place on a terrain.
constexpr float kMaxDistance = 100000.0f;

}  // namespace state_record
