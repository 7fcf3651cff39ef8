/*
 * Turns a VehicleStreamState into a run of unnamed stream values and back. Write and Read must go
 * through the fields in the same order, so a change to one needs the same change in the other.
 * Read goes value by value and passes vectors and rotations through Keep, so the state it is given
 * holds the last usable values when a record is short or odd.
 */
#include "multiplayer/StateRecord.h"

#include <cmath>

namespace state_record {

namespace {

using engine::NetQuaternion;
using engine::NetVector3;
using engine::StateStream;

bool Usable(const NetVector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) &&
           std::fabs(v.x) <= kMaxDistance && std::fabs(v.y) <= kMaxDistance &&
           std::fabs(v.z) <= kMaxDistance;
}

// A finite quaternion of about unit length, made exactly unit; false for anything else.
bool Unit(NetQuaternion& q) {
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w))
        return false;
    // A length of 1.2 is scaled to 1, while the zero quaternion is refused, which also keeps the
    // divisions below from dividing by zero.
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(n > 0.5f && n < 1.5f)) return false;
    q = {q.x / n, q.y / n, q.z / n, q.w / n};
    return true;
}

// A vector is kept or dropped whole: one bad component leaves all three at their old values.
void Keep(const NetVector3& v, NetVector3& field) {
    if (Usable(v)) field = v;
}

void Keep(NetQuaternion q, NetQuaternion& field) {
    if (Unit(q)) field = q;
}

}  // namespace

void Write(StateStream& stream, const VehicleStreamState& s, const Layout& layout) {
    stream.Write(s.position);
    stream.Write(s.rotation);
    stream.Write(s.dirty);
    stream.Write(s.lightsOn);
    stream.Write(s.policeLightsOn);
    // The track value belongs to the wheel group, so without wheels it is left out even when
    // `tracks` is set.
    if (layout.wheels) {
        for (const NetQuaternion& q : s.wheels) stream.Write(q);
        if (layout.tracks) stream.Write(s.tracks);
    }
    stream.Write(s.trailerPosition);
    stream.Write(s.trailerRotation);
    // Held to the array's four entries: 7 writes 4 and -1 writes none.
    const int wheels = layout.trailerWheels < 0   ? 0
                       : layout.trailerWheels > 4 ? 4
                                                  : layout.trailerWheels;
    for (int i = 0; i < wheels; ++i) stream.Write(s.trailerWheels[static_cast<size_t>(i)]);
}

void Read(StateStream& stream, bool tracksExpected, VehicleStreamState& s) {
    NetVector3 position;
    NetQuaternion rotation;
    // Both are read before either is kept, so a record that ends after the position changes
    // nothing.
    if (!stream.Read(position) || !stream.Read(rotation)) return;
    Keep(position, s.position);
    Keep(rotation, s.rotation);

    // Each flag on its own: one that cannot be read is skipped.
    for (bool* flag : {&s.dirty, &s.lightsOn, &s.policeLightsOn}) {
        bool value = false;
        if (stream.Read(value)) *flag = value;
    }

    // The wheel group: a failure ends the group, the record goes on from where it stands.
    [&] {
        for (NetQuaternion& wheel : s.wheels) {
            NetQuaternion q;
            if (!stream.Read(q)) return;
            Keep(q, wheel);
        }
        if (!tracksExpected) return;
        float tracks = 0.0f;
        if (stream.Read(tracks) && std::isfinite(tracks) && tracks >= -1.0f && tracks <= 1.0f)
            s.tracks = tracks;
    }();

    NetVector3 trailerPosition;
    NetQuaternion trailerRotation;
    if (!stream.Read(trailerPosition) || !stream.Read(trailerRotation)) return;
    Keep(trailerPosition, s.trailerPosition);
    Keep(trailerRotation, s.trailerRotation);

    for (NetQuaternion& wheel : s.trailerWheels) {
        NetQuaternion q;
        // The trailer's wheels come last, so a record that ends after two of them leaves the other
        // two as they were.
        if (!stream.Read(q)) return;
        Keep(q, wheel);
    }
}

}  // namespace state_record
