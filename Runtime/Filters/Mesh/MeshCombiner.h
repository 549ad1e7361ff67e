#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector4.h"

class GameObject;
class Mesh;
class Renderer;

// One source of CombineMeshes: a submesh of a mesh, placed by transform when
// matrices are used. An entry without a mesh takes no part.
struct CombineInstance
{
    Mesh* mesh = nullptr;
    std::int32_t subMeshIndex = 0;
    Matrix4x4f transform = Matrix4x4f::identity;
};

// One mesh instance of a static batch, placed in the world by transform;
// lightmapTilingOffset is (scale x, scale y, offset x, offset y).
struct MeshInstance
{
    Mesh* mesh = nullptr;
    Renderer* renderer = nullptr;
    Matrix4x4f transform = Matrix4x4f::identity;
    Vector4f lightmapTilingOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
};

// One submesh of a static batch, whose vertices start at vertexOffset in the
// combined mesh.
struct SubMeshInstance
{
    Mesh* mesh = nullptr;
    std::int32_t vertexOffset = 0;
    GameObject* gameObject = nullptr;
    std::int32_t subMeshIndex = 0;
    bool flipWinding = false;
};

// Fills target with the chosen submesh of every entry, one submesh per entry
// or all merged into one. Strips stay one stitched strip when every entry is
// a strip; otherwise everything becomes triangle lists. Refused with an error,
// target unchanged: target among the sources, a submesh index out of range,
// more vertices than a mesh holds.
void CombineMeshes(std::span<const CombineInstance> instances, Mesh& target, bool mergeSubMeshes, bool useMatrices);

// Makes target hold the world-space vertices of every instance, in order,
// with lightmap coordinates baked into uv2. Instances without a mesh add
// nothing; more vertices than a mesh holds is refused with an error.
void CombineMeshVerticesForStaticBatching(std::span<const MeshInstance> instances, const std::string& name,
                                          Mesh& target);
// Gives target one submesh per instance, its indices moved by the instance's
// vertex offset. Strips stay strips only when asked for and every instance's
// submesh is one.
void CombineMeshIndicesForStaticBatching(std::span<const SubMeshInstance> instances, bool generateStrips,
                                         Mesh& target);
