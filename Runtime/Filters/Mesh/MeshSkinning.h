#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Geometry/Vector3.h"
#include "Runtime/GfxDevice/SkinningRecord.h"

// Skins one job: through a vector kernel when its layout has one, else
// through a scalar variant. A job without palette is skipped.
void DeformSkinnedMesh(SkinningRecord& record);
// False when no kernel covers the layout (copy block other than 8 or 16
// bytes, tangents without normals). A bone count other than 1, 2 and 4 runs
// nothing and still counts as done.
bool SkinMeshWithKernels(const SkinningRecord& record);
void SkinMeshScalar(const SkinningRecord& record);

// The scalar variants: source and destination each step by their own stride.
void SkinScalar1BonePos(const SkinningRecord& record);
void SkinScalar1BonePosNormal(const SkinningRecord& record);
void SkinScalar1BonePosNormalTangent(const SkinningRecord& record);
void SkinScalar2BonesPos(const SkinningRecord& record);
void SkinScalar2BonesPosNormal(const SkinningRecord& record);
void SkinScalar2BonesPosNormalTangent(const SkinningRecord& record);
void SkinScalar4BonesPos(const SkinningRecord& record);
void SkinScalar4BonesPosNormal(const SkinningRecord& record);
void SkinScalar4BonesPosNormalTangent(const SkinningRecord& record);

// palette = boneCount matrices, 64-byte aligned, or null when they cannot be had.
void AllocateSkinningPalette(SkinningRecord& record, int boneCount);
// Releases the palette; a record without one is left alone.
void FreeSkinningPalette(SkinningRecord& record);

// Vector3f values spread over interleaved vertices.
struct StridedVector3
{
    Vector3f* first = nullptr;
    std::uint32_t stride = sizeof(Vector3f);

    Vector3f& operator[](std::size_t index) const
    {
        return *reinterpret_cast<Vector3f*>(reinterpret_cast<std::uint8_t*>(first) + index * stride);
    }
};

void FillStrided(const StridedVector3& destination, const Vector3f& value, std::size_t count);
float InvSqrtOrZero(float x);
// v scaled by InvSqrtOrZero of its squared length: zero stays zero.
Vector3f NormalizeFast(const Vector3f& v);
// Area-weighted vertex normals of an indexed triangle list: a vertex no
// triangle uses gets zero, a degenerate triangle adds nothing.
void CalculateNormals(const StridedVector3& positions, const std::int32_t* indexTriples, std::size_t vertexCount,
                      std::size_t triangleCount, const StridedVector3& normals);

// Installs this skinning as the graphics device's skinning; run at engine start-up.
void InitializeMeshSkinning();
void CleanupMeshSkinning();
