// libFuzzer target of the room service's packet decoder (see the README's "The room service"):
// any bytes decode or are refused without a fault, what decodes encodes again to bytes that
// decode to the same packet, and a state record's readers stay inside it.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/multiplayer.h"
#include "platform/multiplayer/Wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace wire = engine::wire;
    wire::Message m;
    if (wire::Decode(data, size, m)) {
        const std::vector<uint8_t> once = wire::Encode(m);
        wire::Message again;
        if (!wire::Decode(once.data(), once.size(), again)) std::abort();
        if (wire::Encode(again) != once) std::abort();
    }
    engine::StateStream s = engine::StateStream::FromBytes(std::vector<uint8_t>(data, data + size));
    for (size_t reads = 0; reads <= size; ++reads) {
        engine::NetVector3 v;
        engine::NetQuaternion q;
        bool b;
        float f;
        if (!s.Read(v) && !s.Read(q) && !s.Read(b) && !s.Read(f)) break;
    }
    return 0;
}
