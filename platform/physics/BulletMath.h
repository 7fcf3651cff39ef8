#pragma once
// Vectors and rotations between the engine's types and Bullet's. Internal to the physics layer.

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>

#include "platform/engine/Math.h"

namespace engine::detail {

inline btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 En(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion Bt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion En(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

}  // namespace engine::detail
