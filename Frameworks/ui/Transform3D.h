#pragma once
// A layer's 3D transform as the platform keeps it: a single-precision 4 × 4
// matrix applied to row vectors (p' = p × M), so m34 is the perspective term.
// The view tree draws a view's plane through it: its corners are projected
// (with the perspective division) and the picture follows them.

#include "Frameworks/ui/Geometry.h"

#include <array>

namespace ui {

struct Transform3D {
    // m[row * 4 + column], rows and columns from 0.
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Transform3D identity() { return {}; }
    bool isIdentity() const { return *this == Transform3D{}; }
    bool operator==(const Transform3D&) const = default;

    float& at(int row, int column) { return m[static_cast<std::size_t>(row * 4 + column)]; }
    float at(int row, int column) const { return m[static_cast<std::size_t>(row * 4 + column)]; }
    // This transform after first applying other (other × this).
    Transform3D afterApplying(const Transform3D& other) const;
    // Scaled first, then this transform.
    Transform3D scaled(float sx, float sy, float sz) const;
    // Turned by radians about the axis (x, y, z) first, then this transform.
    Transform3D rotated(float radians, float x, float y, float z) const;
    // The point (x, y, 0) of a plane through the origin, projected.
    Point project(Point point) const;
};

}  // namespace ui
