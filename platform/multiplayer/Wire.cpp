/*
 * Translates between Message and packet bytes: a kind byte, then that kind's fields with the
 * lowest byte first. Encode() writes through Writer and Decode() reads through Reader, and their
 * switches must list the same fields in the same order for each kind. Writer shortens or clamps
 * some oversized values, while Reader turns down whatever breaks a limit. The quaternion packing
 * and state checks serve StateStream's tagged values, which travel inside State and StateRelay
 * messages.
 */
#include "platform/multiplayer/Wire.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine::wire {
namespace {

// These numbers go on the wire, so both ends have to agree on them.
enum class PropertyTag : uint8_t { Bool = 1, Int = 2, Float = 3, Text = 4 };

// Appends fields to out, starting with the kind byte.
class Writer {
public:
    explicit Writer(Kind kind) { U8(static_cast<uint8_t>(kind)); }
    // Keeps the low eight bits only; callers limit the value where that matters.
    void U8(uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) {
        U8(v & 0xFF);
        U8((v >> 8) & 0xFF);
    }
    void U32(uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void F32(float f) { U32(std::bit_cast<uint32_t>(f)); }
    // A length byte, then the characters without a terminator. Text beyond kMaxText is cut off,
    // not refused.
    void Text(const std::string& s) {
        const size_t n = std::min(s.size(), kMaxText);
        U8(static_cast<uint32_t>(n));
        out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void Vec(const NetVector3& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    // Four full floats, 16 bytes; only quaternions inside a state are packed.
    void Quat(const NetQuaternion& q) {
        F32(q.x);
        F32(q.y);
        F32(q.z);
        F32(q.w);
    }
    void Props(const Properties& props) {
        // The count is a single byte, so of 300 properties the first 255 in iteration order are
        // written.
        const size_t n = std::min<size_t>(props.size(), 255);
        U8(static_cast<uint32_t>(n));
        size_t i = 0;
        for (const auto& [key, value] : props) {
            if (i++ == n) break;
            Text(key);
            if (const bool* b = std::get_if<bool>(&value)) {
                U8(static_cast<uint8_t>(PropertyTag::Bool));
                U8(*b ? 1 : 0);
            } else if (const int32_t* v = std::get_if<int32_t>(&value)) {
                U8(static_cast<uint8_t>(PropertyTag::Int));
                // Negative values travel as their two's complement bits: -1 becomes FF FF FF FF,
                // and the reader's cast restores it.
                U32(static_cast<uint32_t>(*v));
            } else if (const float* f = std::get_if<float>(&value)) {
                U8(static_cast<uint8_t>(PropertyTag::Float));
                F32(*f);
            } else {
                U8(static_cast<uint8_t>(PropertyTag::Text));
                Text(std::get<std::string>(value));
            }
        }
    }
    // Writes no length, so this has to be the last field of its message.
    void Bytes(const std::vector<uint8_t>& bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    std::vector<uint8_t> out;
};

// Reads fields within [p_, end_). The first failure sticks: later reads return zeros or empty text
// and do not advance, so Decode() can read a whole message and check once at the end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool ok() const { return ok_; }
    bool atEnd() const { return ok_ && p_ == end_; }
    size_t left() const { return static_cast<size_t>(end_ - p_); }
    const uint8_t* pos() const { return p_; }
    void Skip(size_t n) {
        if (!Need(n)) return;
        p_ += n;
    }
    uint32_t U8() {
        if (!Need(1)) return 0;
        return *p_++;
    }
    uint32_t U16() {
        // Read in a statement of its own because C++ does not fix the order in which the operands
        // of | are evaluated. The bytes 34 12 give 0x1234.
        const uint32_t lo = U8();
        return lo | (U8() << 8);
    }
    uint32_t U32() {
        const uint32_t lo = U16();
        return lo | (U16() << 16);
    }
    // Ids and counts: non-negative 32-bit integers.
    int32_t Id() {
        const uint32_t v = U32();
        // 0x80000000 and above would turn negative in the cast, so they fail the packet.
        if (v > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) ok_ = false;
        return static_cast<int32_t>(v);
    }
    float F32() {
        const float f = std::bit_cast<float>(U32());
        // Infinities and NaN are refused here, so no position, rotation or float property from a
        // packet carries them.
        if (!std::isfinite(f)) ok_ = false;
        return f;
    }
    std::string Text(size_t limit) {
        const size_t n = U8();
        // An over-long text fails the packet instead of being cut. Length 0 is valid and gives an
        // empty string.
        if (n > limit || !Need(n)) {
            ok_ = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return s;
    }
    NetVector3 Vec() {
        NetVector3 v;
        v.x = F32();
        v.y = F32();
        v.z = F32();
        return v;
    }
    NetQuaternion Quat() {
        NetQuaternion q;
        q.x = F32();
        q.y = F32();
        q.z = F32();
        q.w = F32();
        return q;
    }
    Properties Props() {
        Properties props;
        const size_t n = U8();
        // Stops at the first failure, so a large count in a short packet does not keep the loop
        // running.
        for (size_t i = 0; i < n && ok_; ++i) {
            std::string key = Text(kMaxKey);
            // Covers both an empty key and a key that failed to read.
            if (key.empty()) ok_ = false;
            PropertyValue value;
            switch (static_cast<PropertyTag>(U8())) {
                case PropertyTag::Bool: {
                    const uint32_t b = U8();
                    // Only 0 and 1 are valid, so each bool has a single encoding.
                    if (b > 1) ok_ = false;
                    value = b == 1;
                    break;
                }
                case PropertyTag::Int:
                    value = static_cast<int32_t>(U32());
                    break;
                case PropertyTag::Float:
                    value = F32();
                    break;
                case PropertyTag::Text:
                    value = Text(kMaxText);
                    break;
                default:
                    ok_ = false;
            }
            // A key written twice in one packet is malformed: no encoder does it.
            if (ok_ && !props.emplace(std::move(key), std::move(value)).second) ok_ = false;
        }
        return props;
    }

private:
    bool Need(size_t n) {
        // Compares with the bytes left instead of computing p_ + n, which could point beyond the
        // buffer.
        if (!ok_ || left() < n) {
            ok_ = false;
            return false;
        }
        return true;
    }
    const uint8_t* p_;
    const uint8_t* end_;
    bool ok_ = true;
};

// The limit for the smaller components of a unit quaternion: if two are equally large, 2x² is at
// most 1, so x is at most √½.
constexpr float kSqrtHalf = 0.70710678f;

}  // namespace

// Payload bytes after the tag. An unknown tag also gives 0, so callers that must reject one have
// to check the tag themselves.
size_t StateValueSize(uint8_t tag) {
    switch (static_cast<StateTag>(tag)) {
        case StateTag::False:
        case StateTag::True:
            return 0;
        case StateTag::Float:
            return 4;
        case StateTag::Vector3:
            return 12;
        case StateTag::Quaternion:
            return kPackedQuaternionSize;
    }
    return 0;
}

// Writes seven bytes: the index and sign of the largest component, then the other three as 16-bit
// fractions of √½. The largest is left out because unit length gives it back. The identity (0, 0,
// 0, 1) becomes 03 followed by six zero bytes.
void PackQuaternion(const NetQuaternion& in, uint8_t* out) {
    float q[4] = {in.x, in.y, in.z, in.w};
    float norm = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // A rotation without usable length, near zero or not finite, becomes the identity instead of
    // being divided by its norm.
    if (!std::isfinite(norm) || norm < 1e-6f) {
        q[0] = q[1] = q[2] = 0;
        q[3] = 1;
        norm = 1;
    }
    int largest = 0;
    for (int i = 0; i < 4; ++i) {
        q[i] /= norm;
        // q[largest] is already normalized, since largest is never above i. The strict comparison
        // keeps the first of equal components.
        if (std::fabs(q[i]) > std::fabs(q[largest])) largest = i;
    }
    // Bits 0 and 1 hold the index, bit 2 the sign.
    out[0] = static_cast<uint8_t>(largest | (q[largest] < 0 ? 4 : 0));
    for (int i = 0, j = 0; i < 4; ++i) {
        if (i == largest) continue;
        // Rounding can put the ratio slightly above 1, so the clamp keeps the result within
        // int16_t. For a 90 degree turn about y, with y and w both √½, y is left out and w becomes
        // 32767, stored as FF 7F.
        const float scaled = std::clamp(q[i] / kSqrtHalf, -1.0f, 1.0f) * 32767.0f;
        const auto v = static_cast<uint16_t>(static_cast<int16_t>(std::lround(scaled)));
        out[1 + 2 * j] = static_cast<uint8_t>(v & 0xFF);
        out[2 + 2 * j] = static_cast<uint8_t>(v >> 8);
        ++j;
    }
}

// Reverses PackQuaternion(), restoring the missing component from x² + y² + z² + w² = 1. The
// caller must supply all seven bytes.
NetQuaternion UnpackQuaternion(const uint8_t* in) {
    const int largest = in[0] & 3;
    const bool negative = (in[0] & 4) != 0;
    float q[4];
    float sum = 0;
    for (int i = 0, j = 0; i < 4; ++i) {
        if (i == largest) continue;
        // The cast to int16_t brings back the sign: 01 80 is 0x8001, which is -32767.
        const auto v = static_cast<int16_t>(in[1 + 2 * j] | (in[2 + 2 * j] << 8));
        q[i] = static_cast<float>(v) / 32767.0f * kSqrtHalf;
        sum += q[i] * q[i];
        ++j;
    }
    // The three stored values can sum to more than 1, up to about 1.5 when all are at full scale,
    // and the max keeps the root from becoming NaN.
    q[largest] = std::sqrt(std::max(0.0f, 1.0f - sum)) * (negative ? -1.0f : 1.0f);
    return {q[0], q[1], q[2], q[3]};
}

// Walks the tagged values and accepts only whole ones with known tags, finite floats and no stray
// bits in the quaternion's first byte. An empty state is valid.
bool ValidState(const uint8_t* data, size_t size) {
    if (size > kMaxStateBytes) return false;
    size_t i = 0;
    while (i < size) {
        const uint8_t tag = data[i++];
        // Relies on False being the lowest tag and Quaternion the highest, with no gaps; a new tag
        // has to keep to that or change this test.
        if (tag < static_cast<uint8_t>(StateTag::False) ||
            tag > static_cast<uint8_t>(StateTag::Quaternion))
            return false;
        const size_t n = StateValueSize(tag);
        // Has to come before the payload is looked at, data[i] below included.
        if (size - i < n) return false;
        if (tag == static_cast<uint8_t>(StateTag::Float) ||
            tag == static_cast<uint8_t>(StateTag::Vector3)) {
            for (size_t k = 0; k < n; k += 4) {
                uint32_t bits;
                // Payloads follow one-byte tags and so may be unaligned, which rules out reading
                // them through a float pointer.
                std::memcpy(&bits, data + i + k, 4);
                if (!std::isfinite(std::bit_cast<float>(bits))) return false;
            }
        } else if (tag == static_cast<uint8_t>(StateTag::Quaternion) && (data[i] & ~7u) != 0) {
            return false;
        }
        i += n;
    }
    return true;
}

// Size of the properties as encoded, without the count byte: {"hp": 100} as an int is 2 + 2 + 4 =
// 8, the 2 being length byte and tag. A bool counts as 4 although it takes 1, so the result can be
// higher than the real size.
size_t PropertiesSize(const Properties& props) {
    size_t size = 0;
    for (const auto& [key, value] : props) {
        size += key.size() + 2;
        if (const std::string* s = std::get_if<std::string>(&value))
            size += s->size() + 1;
        else
            size += 4;
    }
    return size;
}

// Which of a, b, c, text and text2 are used, and for what, depends on the kind; fields that a kind
// does not list are not sent.
std::vector<uint8_t> Encode(const Message& m) {
    Writer w(m.kind);
    switch (m.kind) {
        case Kind::Hello:
        case Kind::Join:
        case Kind::SetName:
        case Kind::Refused:
            w.Text(m.text);
            break;
        case Kind::JoinOrCreate:
            w.Text(m.text);
            w.U8(static_cast<uint32_t>(m.a));
            break;
        case Kind::Leave:
        case Kind::Left:
            break;
        case Kind::SetPlayerProps:
        case Kind::PlayerProps:
            w.U32(static_cast<uint32_t>(m.a));
            w.Props(m.props);
            break;
        case Kind::SetRoomProps:
        case Kind::RoomProps:
            w.Props(m.props);
            break;
        case Kind::Create:
            w.Text(m.text);
            w.Vec(m.position);
            w.Quat(m.rotation);
            // The group may be negative, so Decode() reads it with U32() and not with Id(), which
            // would refuse it.
            w.U32(static_cast<uint32_t>(m.a));
            break;
        case Kind::State:
        case Kind::StateRelay:
            w.U32(static_cast<uint32_t>(m.a));
            w.U16(static_cast<uint32_t>(m.b));
            // The state runs to the end of the packet; the receiver takes its length from what is
            // left.
            w.Bytes(m.state);
            break;
        case Kind::Welcome:
        case Kind::PlayerLeft:
        case Kind::Destroyed:
            w.U32(static_cast<uint32_t>(m.a));
            break;
        case Kind::RoomList: {
            // Rooms beyond the limit are left out, since Decode() turns down a longer list.
            const size_t n = std::min(m.rooms.size(), kMaxRoomsListed);
            w.U16(static_cast<uint32_t>(n));
            for (size_t i = 0; i < n; ++i) {
                w.Text(m.rooms[i].name);
                // Clamped to fit a byte: 300 players would be listed as 255 and not wrap to 44.
                w.U8(static_cast<uint32_t>(std::clamp(m.rooms[i].playerCount, 0, 255)));
                w.U8(static_cast<uint32_t>(std::clamp(m.rooms[i].maxPlayers, 0, 255)));
            }
            break;
        }
        case Kind::Joined:
            w.Text(m.text);
            w.U8(static_cast<uint32_t>(m.a));
            w.Props(m.props);
            break;
        case Kind::JoinFailed:
        case Kind::Error:
            w.U8(static_cast<uint32_t>(m.a));
            w.Text(m.text);
            break;
        case Kind::PlayerEntered:
            w.U32(static_cast<uint32_t>(m.a));
            w.Text(m.text);
            w.Props(m.props);
            break;
        case Kind::PlayerNamed:
            w.U32(static_cast<uint32_t>(m.a));
            w.Text(m.text);
            break;
        case Kind::Created:
            w.U32(static_cast<uint32_t>(m.a));
            w.U32(static_cast<uint32_t>(m.b));
            w.Text(m.text);
            w.Vec(m.position);
            w.Quat(m.rotation);
            w.U32(static_cast<uint32_t>(m.c));
            break;
        case Kind::Redirect:
            w.Text(m.text);
            w.U16(static_cast<uint32_t>(m.a));
            w.Text(m.text2);
            w.U8(static_cast<uint32_t>(m.b));
            break;
    }
    // out is a member, so without std::move the return would copy it.
    return std::move(w.out);
}

// True only if the whole packet is well formed. After false, m may be partly filled and should not
// be used.
bool Decode(const uint8_t* data, size_t size, Message& m) {
    m = Message{};
    if (size == 0) return false;
    Reader r(data + 1, size - 1);
    m.kind = static_cast<Kind>(data[0]);
    switch (m.kind) {
        case Kind::Hello:
        case Kind::Refused:
            m.text = r.Text(kMaxText);
            break;
        case Kind::Join:
            m.text = r.Text(kMaxRoomName);
            break;
        case Kind::SetName:
            m.text = r.Text(kMaxText);
            break;
        case Kind::JoinOrCreate:
            m.text = r.Text(kMaxRoomName);
            m.a = static_cast<int32_t>(r.U8());
            break;
        case Kind::Leave:
        case Kind::Left:
            break;
        case Kind::SetPlayerProps:
        case Kind::PlayerProps:
            m.a = r.Id();
            m.props = r.Props();
            break;
        case Kind::SetRoomProps:
        case Kind::RoomProps:
            m.props = r.Props();
            break;
        case Kind::Create:
            m.text = r.Text(kMaxObjectName);
            m.position = r.Vec();
            m.rotation = r.Quat();
            m.a = static_cast<int32_t>(r.U32());
            break;
        case Kind::State:
        case Kind::StateRelay:
            m.a = r.Id();
            m.b = static_cast<int32_t>(r.U16());
            // ok() comes first because a failed read leaves the position short of the state.
            // Checking here means StateStream gets only whole values.
            if (!r.ok() || !ValidState(r.pos(), r.left())) return false;
            m.state.assign(r.pos(), r.pos() + r.left());
            // Without this the state bytes would count as left over and atEnd() would fail.
            r.Skip(r.left());
            break;
        case Kind::Welcome:
        case Kind::PlayerLeft:
        case Kind::Destroyed:
            m.a = r.Id();
            break;
        case Kind::RoomList: {
            const size_t n = r.U16();
            // Tested before the loop, so the list never grows past the limit.
            if (n > kMaxRoomsListed) return false;
            for (size_t i = 0; i < n && r.ok(); ++i) {
                RoomInfo room;
                room.name = r.Text(kMaxRoomName);
                room.playerCount = static_cast<int>(r.U8());
                room.maxPlayers = static_cast<int>(r.U8());
                m.rooms.push_back(std::move(room));
            }
            break;
        }
        case Kind::Joined:
            m.text = r.Text(kMaxRoomName);
            m.a = static_cast<int32_t>(r.U8());
            m.props = r.Props();
            break;
        case Kind::JoinFailed:
        case Kind::Error:
            m.a = static_cast<int32_t>(r.U8());
            m.text = r.Text(kMaxText);
            break;
        case Kind::PlayerEntered:
            m.a = r.Id();
            m.text = r.Text(kMaxText);
            m.props = r.Props();
            break;
        case Kind::PlayerNamed:
            m.a = r.Id();
            m.text = r.Text(kMaxText);
            break;
        case Kind::Created:
            m.a = r.Id();
            m.b = r.Id();
            m.text = r.Text(kMaxObjectName);
            m.position = r.Vec();
            m.rotation = r.Quat();
            m.c = static_cast<int32_t>(r.U32());
            break;
        case Kind::Redirect:
            m.text = r.Text(kMaxText);
            m.a = static_cast<int32_t>(r.U16());
            m.text2 = r.Text(kMaxRoomName);
            m.b = static_cast<int32_t>(r.U8());
            break;
        default:
            return false;
    }
    // Bytes left over after the last field fail the packet just as missing ones do.
    return r.atEnd();
}

}  // namespace engine::wire
