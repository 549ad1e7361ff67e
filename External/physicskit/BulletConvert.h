/*
 * Converts the kit's vectors, quaternions, matrices and poses to Bullet's types and back,
 * component by component; the pose overloads are built from the matrix and vector ones.
 */
#pragma once

// Conversions between the kit's value types and Bullet's; kit sources only.

#include <LinearMath/btTransform.h>

#include "External/physicskit/KitMath.h"

namespace physicskit {

inline btVector3 toBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 fromBt(const btVector3& v) { return Vec3{v.x(), v.y(), v.z()}; }
// Both sides keep the scalar part last, so the order is x, y, z, w.
inline btQuaternion toBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat fromBt(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}; }

// Both matrices are indexed row first, so nothing is transposed on the way.
inline btMatrix3x3 toBt(const Mat33& a)
{
    return btMatrix3x3(a.m[0][0], a.m[0][1], a.m[0][2], a.m[1][0], a.m[1][1], a.m[1][2], a.m[2][0], a.m[2][1], a.m[2][2]);
}

inline Mat33 fromBt(const btMatrix3x3& b)
{
    Mat33 a;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a.m[r][c] = b[r][c];
    return a;
}

inline btTransform toBt(const Mat34& p) { return btTransform(toBt(p.M), toBt(p.t)); }
inline Mat34 fromBt(const btTransform& t) { return Mat34{fromBt(t.getBasis()), fromBt(t.getOrigin())}; }

}  // namespace physicskit
