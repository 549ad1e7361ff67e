#pragma once

#include <cstdint>

#include "Runtime/Filters/Mesh/BoneInfluence.h"
#include "Runtime/Filters/Mesh/PackedBitVector.h"
#include "Runtime/Filters/Mesh/VertexData.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Utilities/dynamic_array.h"

// The members of a mesh that its compressed form stands for: vertices, the
// 16-bit indices of all submeshes, one skin record per vertex (or none) and
// the bind poses.
struct MeshGeometry
{
    VertexData& vertexData;
    dynamic_array<std::uint8_t>& indexBuffer;
    dynamic_array<BoneInfluence>& skin;
    dynamic_array<Matrix4x4f>& bindPoses;
};

// A mesh's geometry quantised into bit streams: positions in 20 bits of their
// range, normals and tangents as x and y in 8 bits with the sign of z (z is
// rebuilt from unit length), texture coordinates in 16 bits plus one per
// doubling of their range, bone weights in 5 bits.
class CompressedMesh
{
public:
    // Fills this (new, empty) compressed form from the geometry. Levels 1-3
    // pack alike; any other level packs every float in 0 bits.
    void Compress(const MeshGeometry& geometry, int level);
    // Rebuilds the geometry. A form whose streams do not hold a consistent
    // mesh (sizes that disagree, indices past the vertices, more than 65535
    // vertices) logs an error, leaves the geometry empty and returns false.
    bool Decompress(MeshGeometry& geometry) const;

    static const char* GetTypeString() { return "CompressedMesh"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_BindPoses, "m_BindPoses");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_Colors, "m_Colors");
    }

    PackedBitVector m_Vertices {PackedBitVector::kFloats};
    PackedBitVector m_UV {PackedBitVector::kFloats};
    PackedBitVector m_BindPoses {PackedBitVector::kFloats};
    PackedBitVector m_Normals {PackedBitVector::kFloats};
    PackedBitVector m_NormalSigns {PackedBitVector::kIntegers};
    PackedBitVector m_Tangents {PackedBitVector::kFloats};
    PackedBitVector m_TangentSigns {PackedBitVector::kIntegers};
    PackedBitVector m_Weights {PackedBitVector::kIntegers};
    PackedBitVector m_BoneIndices {PackedBitVector::kIntegers};
    PackedBitVector m_Triangles {PackedBitVector::kIntegers};
    PackedBitVector m_Colors {PackedBitVector::kIntegers};

private:
    bool Validate(std::uint32_t& vertexCount) const;
    bool DecompressSkin(dynamic_array<BoneInfluence>& skin, std::uint32_t vertexCount) const;
};
