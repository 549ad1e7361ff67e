#pragma once

#include "Runtime/Geometry/Matrix4x4.h"

// A fixed-depth stack of matrices behind the immediate-mode push and pop.
class MatrixStack
{
public:
    static constexpr int kMaxDepth = 16;

    MatrixStack() { Reset(); }

    // Depth 1 with the identity on top.
    void Reset();
    const Matrix4x4f& GetMatrix() const { return m_Matrices[m_Depth - 1]; }
    // Refused (and logged) at depth kMaxDepth: the top always lies in a slot.
    void Push(const Matrix4x4f& matrix);
    // Refused (and logged) at depth 1.
    void Pop();
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kMaxDepth];
    int m_Depth = 1;
};

// The world, view and projection stacks of the immediate-mode drawing calls.
MatrixStack& GetWorldMatrixStack();
MatrixStack& GetViewMatrixStack();
MatrixStack& GetProjectionMatrixStack();
// Pushes the device's current world, view and projection matrices.
void PushDeviceMatrices();
// Pops all three and hands the tops back as view, world and projection.
void PopDeviceMatrices();
