#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Mono/MonoIncludes.h"

// The managed records that mesh combining reads out of script arrays, in
// their x86_64 layouts (references are 8 bytes and aligned).

// MirunEngine.CombineInstance.
struct ManagedCombineInstance
{
    MonoObject* mesh;
    std::int32_t subMeshIndex;
    Matrix4x4f transform;
};
static_assert(offsetof(ManagedCombineInstance, subMeshIndex) == 8);
static_assert(offsetof(ManagedCombineInstance, transform) == 12);
static_assert(sizeof(ManagedCombineInstance) == 80);

// MirunEngine.MeshSubsetCombineUtility/MeshInstance.
struct ManagedMeshInstance
{
    MonoObject* mesh;
    MonoObject* renderer;
    Matrix4x4f transform;
    Vector4f lightmapTilingOffset;
};
static_assert(offsetof(ManagedMeshInstance, transform) == 16);
static_assert(offsetof(ManagedMeshInstance, lightmapTilingOffset) == 80);
static_assert(sizeof(ManagedMeshInstance) == 96);

// MirunEngine.MeshSubsetCombineUtility/SubMeshInstance. The mirrored flag is
// a managed bool: one byte, the next three padding.
struct ManagedSubMeshInstance
{
    MonoObject* mesh;
    std::int32_t vertexOffset;
    MonoObject* gameObject;
    std::int32_t subMeshIndex;
    MonoBoolean mirrored;
};
static_assert(offsetof(ManagedSubMeshInstance, vertexOffset) == 8);
static_assert(offsetof(ManagedSubMeshInstance, gameObject) == 16);
static_assert(offsetof(ManagedSubMeshInstance, subMeshIndex) == 24);
static_assert(offsetof(ManagedSubMeshInstance, mirrored) == 28);
static_assert(sizeof(ManagedSubMeshInstance) == 32);
