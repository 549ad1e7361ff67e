/*
 * Builds 4 × 4 transforms and takes points through them. scaled and rotated each fill a fresh
 * identity matrix and hand it to afterApplying, which puts that step ahead of those already held;
 * the object itself stays as it was.
 */
#include "Frameworks/ui/Transform3D.h"

#include <cmath>

namespace ui {

Transform3D Transform3D::afterApplying(const Transform3D& other) const
{
    Transform3D product;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += other.at(row, k) * at(k, column);
            product.at(row, column) = sum;
        }
    }
    return product;
}

Transform3D Transform3D::scaled(float sx, float sy, float sz) const
{
    Transform3D scale;
    scale.at(0, 0) = sx;
    scale.at(1, 1) = sy;
    scale.at(2, 2) = sz;
    return afterApplying(scale);
}

Transform3D Transform3D::rotated(float radians, float x, float y, float z) const
{
    const float length = std::sqrt(x * x + y * y + z * z);
    // An axis of no length gives no direction, and dividing by it below would fill the matrix with
    // NaN.
    if (length == 0)
        return *this;
    x /= length, y /= length, z /= length;
    const float c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    // The platform's rotation for row vectors: a positive turn about y takes
    // x towards -z.
    Transform3D rotation;
    rotation.at(0, 0) = t * x * x + c;
    rotation.at(0, 1) = t * x * y + s * z;
    rotation.at(0, 2) = t * x * z - s * y;
    rotation.at(1, 0) = t * x * y - s * z;
    rotation.at(1, 1) = t * y * y + c;
    rotation.at(1, 2) = t * y * z + s * x;
    rotation.at(2, 0) = t * x * z + s * y;
    rotation.at(2, 1) = t * y * z - s * x;
    rotation.at(2, 2) = t * z * z + c;
    return afterApplying(rotation);
}

Point Transform3D::project(Point point) const
{
    // The third row drops out because z is 0 on the plane.
    const float x = point.x * at(0, 0) + point.y * at(1, 0) + at(3, 0);
    const float y = point.x * at(0, 1) + point.y * at(1, 1) + at(3, 1);
    const float w = point.x * at(0, 3) + point.y * at(1, 3) + at(3, 3);
    // With w = 2 the point (10, 6) lands at (5, 3); with w = 0 it stays undivided.
    return w == 0 ? Point{x, y} : Point{x / w, y / w};
}

}  // namespace ui
