#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Collider;
class Object;
namespace physicskit {
class ConvexMesh;
class TriangleMesh;
}

// A mesh's vertex channels as cloth reads them, one entry per mesh vertex in
// each channel the mesh has (an absent channel is empty), and the triangle
// list of all its submeshes.
struct ClothSourceMesh
{
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<ColorRGBA32> colors;
    std::vector<Vector2f> texCoords[2];
    std::vector<Vector4f> tangents;
    std::vector<std::uint32_t> indices;
};

// What physics asks of meshes and terrains, whose data belongs to the
// rendering and terrain subsystems. They install their implementation when
// they start; until then no mesh and no terrain resolves.
class PhysicsMeshAccess
{
public:
    virtual ~PhysicsMeshAccess() = default;
    // False when no mesh of that instance ID is loaded.
    virtual bool MeshExists(int meshInstanceID);
    virtual std::uint32_t GetVertexCount(int meshInstanceID);
    // Over all submeshes.
    virtual std::uint32_t GetIndexCount(int meshInstanceID);
    // Cooked once from the unscaled vertices and owned by the mesh; null when cooking fails.
    virtual physicskit::TriangleMesh* GetSharedTriangleMesh(int meshInstanceID);
    virtual physicskit::ConvexMesh* GetSharedConvexMesh(int meshInstanceID);
    // Cooked from the vertices under scale (winding reversed when scaleClass
    // mirrors); owned by the caller, who releases it through the kit SDK.
    virtual physicskit::TriangleMesh* CreateTriangleMesh(int meshInstanceID, const Matrix4x4f& scale, int scaleClass);
    virtual physicskit::ConvexMesh* CreateConvexMesh(int meshInstanceID, const Matrix4x4f& scale, int scaleClass);
    // True once the mesh changed after its shared cooked meshes were made.
    virtual bool AreSharedPhysicsMeshesOutOfDate(int meshInstanceID);
    // Puts a collider on the mesh's user list, which hears "OnDidModifyMeshDelete"
    // when the mesh goes; the collider leaves by unlinking its node.
    virtual void AddMeshUser(int meshInstanceID, IntrusiveListNode<Object>& user);
    // The three vertex indices of triangle `face`; false when the mesh has no such triangle.
    virtual bool GetTriangle(int meshInstanceID, std::uint32_t face, std::uint32_t (&outIndices)[3]);
    // Texture coordinates of channel 0 or 1; empty when the mesh has none there.
    virtual std::span<const Vector2f> GetTexCoords(int meshInstanceID, int channel);
    // False when no mesh of that instance ID is loaded.
    virtual bool GetClothSourceMesh(int meshInstanceID, ClothSourceMesh& outMesh);
    // The terrain's world position and the reciprocals of its size; false without a terrain.
    virtual bool GetTerrainPlacement(const Collider& terrainCollider, Vector3f& outPosition, Vector3f& outReciprocalSize);
};

// Null restores the default, which resolves nothing.
void SetPhysicsMeshAccess(PhysicsMeshAccess* access);
PhysicsMeshAccess& GetPhysicsMeshAccess();
