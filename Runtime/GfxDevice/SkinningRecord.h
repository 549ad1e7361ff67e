#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// A skinning job of the mesh code. The device only redirects its output into
// a mapped vertex buffer and has its temporary buffer freed afterwards.
struct SkinMeshInfo
{
    void* outVertices = nullptr;
    void* tempBuffer = nullptr;
    const void* inVertices = nullptr;
    int vertexCount = 0;
    int stride = 0;
    int bonesPerVertex = 0;
};

// The skinning kernels belong to the mesh code, which installs them.
class SkinningHooks
{
public:
    virtual ~SkinningHooks() = default;
    virtual void DeformSkinnedMesh(SkinMeshInfo&) {}
    virtual void FreeSkinJob(SkinMeshInfo&) {}
};
