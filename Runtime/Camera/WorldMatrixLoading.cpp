/*
 * Sends a world matrix and its transform-type bits to the device in one call, with the matrix
 * either supplied or computed from a Transform.
 */
#include "Runtime/Camera/WorldMatrixLoading.h"

#include <cstdint>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Graphics/Transform/Transform.h"

void LoadWorldMatrixWithType(const Matrix4x4f& matrix, int transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix.GetPtr(), static_cast<std::uint32_t>(transformType));
}

void SetObjectMatrixFromTransform(const Transform& transform)
{
    Matrix4x4f matrix;
    // The calculation also yields these two scale values; they are dropped here.
    Matrix4x4f scaleDelta;
    float uniformScale = 1.0f;
    const int transformType = transform.CalculateTransformMatrixScaleDelta(matrix, scaleDelta, uniformScale);
    LoadWorldMatrixWithType(matrix, transformType);
}
