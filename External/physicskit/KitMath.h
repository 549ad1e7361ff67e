#pragma once

#include <cmath>

namespace physicskit {

// Plain value types of the kit's interface, single precision like the solver.
struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// Rotation as (x, y, z, w); the identity is (0, 0, 0, 1).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};

// Row-major 3 x 3 matrix; m[row][column]. Defaults to the identity.
struct Mat33 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

// A rigid pose: rotation M, then translation t.
struct Mat34 {
    Mat33 M;
    Vec3 t;
};

// The kit treats this value as "unlimited" for distances and forces.
constexpr float kUnlimited = 3.4028235e38f;

inline bool isFinite(float v) { return std::isfinite(v); }
inline bool isFinite(const Vec3& v) { return isFinite(v.x) && isFinite(v.y) && isFinite(v.z); }
inline bool isFinite(const Quat& q) { return isFinite(q.x) && isFinite(q.y) && isFinite(q.z) && isFinite(q.w); }
inline bool isFinite(const Mat33& a)
{
    for (const auto& row : a.m)
        for (float v : row)
            if (!isFinite(v))
                return false;
    return true;
}
inline bool isFinite(const Mat34& p) { return isFinite(p.M) && isFinite(p.t); }

}  // namespace physicskit
