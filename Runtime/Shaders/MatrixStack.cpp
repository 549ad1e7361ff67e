/*
 * Saves the device's world, view and projection matrices and puts them back around immediate-mode
 * drawing. Each of the three has its own process-wide stack, built on first use. Every
 * PushDeviceMatrices needs a matching PopDeviceMatrices, which moves all three stacks together.
 */
#include "Runtime/Shaders/MatrixStack.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"

void MatrixStack::Reset()
{
    m_Depth = 1;
    m_Matrices[0] = Matrix4x4f::identity;
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kMaxDepth)
    {
        LogConsoleMessage("Matrix stack full depth reached", 0, __FILE__, __LINE__, kLogError);
        return;
    }
    // Fills the current top slot before the depth grows, so the matching Pop brings this matrix
    // back to the top: at depth 1 it goes to slot 0, the depth becomes 2, and Pop returns to slot
    // 0.
    m_Matrices[m_Depth - 1] = matrix;
    ++m_Depth;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        LogConsoleMessage("Matrix stack empty", 0, __FILE__, __LINE__, kLogError);
        return;
    }
    --m_Depth;
}

MatrixStack& GetWorldMatrixStack()
{
    static MatrixStack stack;
    return stack;
}

MatrixStack& GetViewMatrixStack()
{
    static MatrixStack stack;
    return stack;
}

MatrixStack& GetProjectionMatrixStack()
{
    static MatrixStack stack;
    return stack;
}

namespace
{
Matrix4x4f FromFloats(const float* values)
{
    Matrix4x4f matrix;
    std::copy(values, values + 16, matrix.m_Data);
    return matrix;
}
} // namespace

void PushDeviceMatrices()
{
    GfxDevice& device = GetGfxDevice();
    GetWorldMatrixStack().Push(FromFloats(device.GetWorldMatrix()));
    GetViewMatrixStack().Push(FromFloats(device.GetViewMatrix()));
    GetProjectionMatrixStack().Push(FromFloats(device.GetProjectionMatrix()));
}

void PopDeviceMatrices()
{
    GfxDevice& device = GetGfxDevice();
    MatrixStack& world = GetWorldMatrixStack();
    MatrixStack& view = GetViewMatrixStack();
    MatrixStack& projection = GetProjectionMatrixStack();
    world.Pop();
    view.Pop();
    projection.Pop();
    // The view matrix resets the world matrix, so it goes first.
    device.SetViewMatrix(view.GetMatrix().GetPtr());
    device.SetWorldMatrix(world.GetMatrix().GetPtr());
    device.SetProjectionMatrix(projection.GetMatrix().GetPtr());
}
