/*
 * Builds the kit's poses from engine matrices, or from a position and a rotation, and tests
 * matrices for finite values.
 */
#include "Runtime/Dynamics/KitPose.h"

#include <cmath>

physicskit::Mat34 ToKitPose(const Matrix4x4f& matrix)
{
    physicskit::Mat34 pose;
    // The 3x3 part is copied without normalising, so any scale in the matrix reaches the pose.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            pose.M.m[row][column] = matrix.Get(row, column);
    pose.t = {matrix.Get(0, 3), matrix.Get(1, 3), matrix.Get(2, 3)};
    return pose;
}

physicskit::Mat34 ToKitPose(const Vector3f& position, const Quaternionf& rotation)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    return ToKitPose(matrix);
}

bool IsFiniteMatrix(const Matrix4x4f& matrix)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            if (!std::isfinite(matrix.Get(row, column)))
                return false;
    return std::isfinite(matrix.Get(3, 3));
}

