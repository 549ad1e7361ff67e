#pragma once

#include <cstdint>

#include "Runtime/Misc/InstalledHooks.h"

class Matrix4x4f;
class VertexData;

// One skinning job: the skinned renderer fills it, the device points
// destination at the output and the mesh code's skinning carries it out.
// Fields in their defined order; pointers are pointer-sized here.
struct SkinningRecord
{
    std::int32_t bonesPerVertex = 0;
    // One record per vertex: an int32 index (1 bone), two weights and two
    // indices (2 bones), four weights and four indices (4 bones).
    const void* influences = nullptr;
    std::int32_t boneCount = 0;
    const void* source = nullptr;
    void* destination = nullptr;
    std::int32_t sourceStride = 0;
    std::int32_t destinationStride = 0;
    std::int32_t copyOffset = 0;
    std::int32_t copySize = 0;
    std::int32_t normalOffset = 0;
    std::int32_t tangentOffset = 0;
    bool hasNormals = false;
    bool hasTangents = false;
    std::int32_t vertexCount = 0;
    const VertexData* vertexData = nullptr;
    // boneCount matrices, 64-byte aligned; freed when the job ends.
    Matrix4x4f* palette = nullptr;
};

// The skinning itself belongs to the mesh code, which installs it.
class SkinningHooks
{
public:
    virtual ~SkinningHooks() = default;
    virtual void DeformSkinnedMesh(SkinningRecord&) {}
    virtual void FreeSkinningPalette(SkinningRecord&) {}
};
