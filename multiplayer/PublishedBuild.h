#pragma once
// A vehicle's build as its player's custom properties in the room: the look record and the
// suspension record under short text keys ("t", "bc", ..., "bmc" with "bm0".., "bmcc" with
// "bmc0".., "sf", ..., "tat", "tac"). The writer turns the own vehicle's records into one table;
// the reader turns another player's table back into records, and takes nothing on trust: a value
// of the wrong type, not finite, or outside what this copy's model has falls back to the stock
// value, and the lists are never longer than the model's body-mod categories.

#include <vector>

#include "platform/multiplayer.h"
#include "vehicle/MultiplayerDataSuspension.h"
#include "vehicle/MultiplayerDataVB.h"

namespace published_build {

// What the copy that reads a build has: the variants a received number may pick.
struct ModelLimits {
    std::vector<int> partsPerCategory;  // per body-mod category, in order: how many parts
    int frontRims = 0, rearRims = 0;
    int frontTires = 0, rearTires = 0;
    int trailers = 0;  // entries of the trailer list, 0 (no trailer) included
    int wraps = 0;     // wrap textures; 0 means none but the plain one
};

// The table the own vehicle publishes, keys in the order they were always written.
engine::Properties Write(const MultiplayerDataVB& vb, const MultiplayerDataSuspension& s);

// False when the table holds no build yet (its owner has not published): the records are then
// left as they were.
bool Read(const engine::Properties& table, const ModelLimits& limits, MultiplayerDataVB& vb,
          MultiplayerDataSuspension& s);

}  // namespace published_build
