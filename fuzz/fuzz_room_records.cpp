// libFuzzer target of what the game reads from the other players of a room (see the README's
// "The online room"): any bytes, taken as a state record, leave a copy's fields finite and within
// the world, whichever layout it expects; taken as a room packet, any player properties it
// carries read into a build whose lists fit the model and whose numbers are usable.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "multiplayer/PublishedBuild.h"
#include "multiplayer/StateRecord.h"
#include "platform/multiplayer.h"
#include "platform/multiplayer/Wire.h"

namespace {

void Finite(float v) {
    if (!std::isfinite(v)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const bool tracks : {false, true}) {
        engine::StateStream record =
            engine::StateStream::FromBytes(std::vector<uint8_t>(data, data + size));
        VehicleStreamState s;
        state_record::Read(record, tracks, s);
        for (float v : {s.position.x, s.position.y, s.position.z, s.trailerPosition.x,
                        s.trailerPosition.y, s.trailerPosition.z, s.tracks})
            Finite(v);
        if (std::fabs(s.position.x) > state_record::kMaxDistance || std::fabs(s.tracks) > 1.0f)
            std::abort();
        for (const auto& q : s.wheels) Finite(q.x + q.y + q.z + q.w);
    }

    engine::wire::Message m;
    if (!engine::wire::Decode(data, size, m)) return 0;
    published_build::ModelLimits limits;
    limits.partsPerCategory = {3, 1, 4, 2};
    limits.frontRims = limits.rearRims = 3;
    limits.frontTires = limits.rearTires = 3;
    limits.trailers = 4;
    limits.wraps = 5;
    MultiplayerDataVB vb;
    MultiplayerDataSuspension susp;
    if (!published_build::Read(m.props, limits, vb, susp)) return 0;
    if (vb.bodyMods.size() != limits.partsPerCategory.size() ||
        vb.bodyModColors.size() != limits.partsPerCategory.size())
        std::abort();
    for (size_t i = 0; i < vb.bodyMods.size(); ++i)
        if (vb.bodyMods[i] < 0 || vb.bodyMods[i] >= limits.partsPerCategory[i]) std::abort();
    if (vb.frontRims < 0 || vb.frontRims >= 3 || vb.trailer < 0 || vb.trailer >= 4) std::abort();
    for (float v : {vb.windowTint, vb.wrapTileX, vb.wrapOffsetY, susp.front.springForce,
                    susp.rear.wheelRadius, susp.rearAxleOffset})
        Finite(v);
    return 0;
}
