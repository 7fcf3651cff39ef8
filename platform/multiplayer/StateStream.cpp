/*
 * Stores a sequence of typed values as bytes, each a one-byte tag followed by its payload, if it
 * has one. Values must be read back in the order and with the types they were written, since each
 * Read takes the next value through Next() and checks its tag.
 */
#include <bit>
#include <cstring>

#include "platform/multiplayer.h"
#include "platform/multiplayer/Wire.h"

namespace engine {
namespace {

// Lowest byte first: 1.0f has the bits 0x3F800000 and becomes 00 00 80 3F.
void PutFloat(std::vector<uint8_t>& out, float f) {
    const uint32_t bits = std::bit_cast<uint32_t>(f);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
}

float GetFloat(const uint8_t* p) {
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(p[i]) << (8 * i);
    return std::bit_cast<float>(bits);
}

void PutTag(std::vector<uint8_t>& out, wire::StateTag tag) {
    out.push_back(static_cast<uint8_t>(tag));
}

}  // namespace

void StateStream::Write(const NetVector3& v) {
    PutTag(bytes_, wire::StateTag::Vector3);
    PutFloat(bytes_, v.x);
    PutFloat(bytes_, v.y);
    PutFloat(bytes_, v.z);
}

// Stored packed, so the components read back are close to q but not exact.
void StateStream::Write(const NetQuaternion& q) {
    PutTag(bytes_, wire::StateTag::Quaternion);
    uint8_t packed[wire::kPackedQuaternionSize];
    wire::PackQuaternion(q, packed);
    bytes_.insert(bytes_.end(), packed, packed + sizeof packed);
}

// The tag alone carries the value, so a bool takes one byte.
void StateStream::Write(bool value) {
    PutTag(bytes_, value ? wire::StateTag::True : wire::StateTag::False);
}

void StateStream::Write(float value) {
    PutTag(bytes_, wire::StateTag::Float);
    PutFloat(bytes_, value);
}

// Returns false at the end or when the payload is cut short, without moving. Otherwise it steps
// past the value before the caller checks the tag, so a Read of the wrong type still consumes it.
bool StateStream::Next(uint8_t& tag, const uint8_t*& value) {
    if (readPos_ >= bytes_.size()) return false;
    tag = bytes_[readPos_];
    const size_t size = wire::StateValueSize(tag);
    if (bytes_.size() - readPos_ - 1 < size) return false;
    value = bytes_.data() + readPos_ + 1;
    readPos_ += 1 + size;
    return true;
}

bool StateStream::Read(NetVector3& v) {
    uint8_t tag;
    const uint8_t* p;
    if (!Next(tag, p) || tag != static_cast<uint8_t>(wire::StateTag::Vector3)) return false;
    v = {GetFloat(p), GetFloat(p + 4), GetFloat(p + 8)};
    return true;
}

bool StateStream::Read(NetQuaternion& q) {
    uint8_t tag;
    const uint8_t* p;
    if (!Next(tag, p) || tag != static_cast<uint8_t>(wire::StateTag::Quaternion)) return false;
    q = wire::UnpackQuaternion(p);
    return true;
}

bool StateStream::Read(bool& value) {
    uint8_t tag;
    const uint8_t* p;
    if (!Next(tag, p)) return false;
    if (tag == static_cast<uint8_t>(wire::StateTag::True)) {
        value = true;
        return true;
    }
    if (tag == static_cast<uint8_t>(wire::StateTag::False)) {
        value = false;
        return true;
    }
    return false;
}

bool StateStream::Read(float& value) {
    uint8_t tag;
    const uint8_t* p;
    if (!Next(tag, p) || tag != static_cast<uint8_t>(wire::StateTag::Float)) return false;
    value = GetFloat(p);
    return true;
}

// Counts from the start, whatever has been read already.
size_t StateStream::valueCount() const {
    size_t count = 0;
    for (size_t i = 0; i < bytes_.size(); i += 1 + wire::StateValueSize(bytes_[i])) ++count;
    return count;
}

// Does no checking of its own; bytes from a packet have been through ValidState() in Decode().
StateStream StateStream::FromBytes(std::vector<uint8_t> bytes) {
    StateStream s;
    s.bytes_ = std::move(bytes);
    return s;
}

}  // namespace engine
