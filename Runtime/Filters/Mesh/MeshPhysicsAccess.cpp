/*
 * Answers physics queries about meshes named by instance ID, and about where a terrain collider
 * lies. Each query resolves the ID again, so no mesh pointer is kept between calls, and an ID that
 * finds no mesh yields false, zero, null or an empty span. Collision shapes are either the mesh's
 * shared ones or new ones built for a given scale. The one piece of state is the texture
 * coordinate buffer, which is reused from call to call.
 */
#include "Runtime/Filters/Mesh/MeshPhysicsAccess.h"

#include <cstdint>
#include <span>
#include <vector>

#include "Runtime/Dynamics/PhysicsMeshAccess.h"
#include "Runtime/Filters/Mesh/CollisionMeshData.h"
#include "Runtime/Filters/Mesh/LoadedMeshChannels.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Heightmap/TerrainCollider.h"
#include "Runtime/Graphics/Transform/Transform.h"

namespace
{
int TexCoordChannel(int set)
{
    // Any set other than 0 maps to the second channel, so callers must keep to 0 and 1 themselves.
    return set == 0 ? kShaderChannelTexCoord0 : kShaderChannelTexCoord1;
}

class MeshPhysicsAccess final : public PhysicsMeshAccess
{
public:
    bool MeshExists(int meshInstanceID) override { return FindLoadedMesh(meshInstanceID) != nullptr; }
    std::uint32_t GetVertexCount(int meshInstanceID) override
    {
        const Mesh* mesh = FindLoadedMesh(meshInstanceID);
        return mesh != nullptr ? mesh->GetVertexCount() : 0;
    }
    std::uint32_t GetIndexCount(int meshInstanceID) override
    {
        const Mesh* mesh = FindLoadedMesh(meshInstanceID);
        // The count is half the buffer's size: a size of 12 gives 6 indices.
        return mesh != nullptr ? static_cast<std::uint32_t>(mesh->GetIndexBuffer().size() / 2) : 0;
    }
    physicskit::TriangleMesh* GetSharedTriangleMesh(int meshInstanceID) override
    {
        Mesh* mesh = FindLoadedMesh(meshInstanceID);
        return mesh != nullptr ? mesh->GetSharedTriangleMesh() : nullptr;
    }
    physicskit::ConvexMesh* GetSharedConvexMesh(int meshInstanceID) override
    {
        Mesh* mesh = FindLoadedMesh(meshInstanceID);
        return mesh != nullptr ? mesh->GetSharedConvexMesh() : nullptr;
    }
    // Unlike GetSharedTriangleMesh, this goes past the mesh's shared shape and builds one from the
    // mesh with the caller's scale matrix and scale class.
    physicskit::TriangleMesh* CreateTriangleMesh(int meshInstanceID, const Matrix4x4f& scale, int scaleClass) override
    {
        const Mesh* mesh = FindLoadedMesh(meshInstanceID);
        return mesh != nullptr ? CreateCollisionMesh<physicskit::TriangleMesh>(*mesh, scale, scaleClass) : nullptr;
    }
    physicskit::ConvexMesh* CreateConvexMesh(int meshInstanceID, const Matrix4x4f& scale, int scaleClass) override
    {
        const Mesh* mesh = FindLoadedMesh(meshInstanceID);
        return mesh != nullptr ? CreateCollisionMesh<physicskit::ConvexMesh>(*mesh, scale, scaleClass) : nullptr;
    }
    bool AreSharedPhysicsMeshesOutOfDate(int meshInstanceID) override
    {
        const Mesh* mesh = FindLoadedMesh(meshInstanceID);
        // A mesh that can't be found counts as up to date, so false doesn't prove that the mesh
        // exists.
        return mesh != nullptr && mesh->GetCollisionMeshData().IsDirty();
    }
    void AddMeshUser(int meshInstanceID, IntrusiveListNode<Object>& user) override
    {
        AddLoadedMeshUser(meshInstanceID, user);
    }
    bool GetTriangle(int meshInstanceID, std::uint32_t face, std::uint32_t (&outIndices)[3]) override
    {
        const Mesh* mesh = FindLoadedMesh(meshInstanceID);
        return mesh != nullptr && mesh->GetTriangle(face, outIndices);
    }
    // The mesh interleaves its channels, so the coordinates are copied out;
    // the span stays valid until the next call.
    std::span<const Vector2f> GetTexCoords(int meshInstanceID, int channel) override
    {
        const Mesh* mesh = FindLoadedMesh(meshInstanceID);
        // Clearing comes before the checks, so even a call that returns nothing ends the use of an
        // earlier span.
        m_TexCoords.clear();
        // The range test has to precede TexCoordChannel, which would turn channel 2 into the
        // second set.
        if (mesh == nullptr || (channel != 0 && channel != 1))
            return {};
        if (!mesh->GetVertexData().HasChannel(TexCoordChannel(channel)))
            return {};
        // GetUV writes through a bare pointer, so the buffer must already have room for one
        // coordinate per vertex.
        m_TexCoords.resize(mesh->GetVertexCount());
        mesh->GetUV(channel, m_TexCoords.data());
        return m_TexCoords;
    }
    bool GetClothSourceMesh(int meshInstanceID, ClothSourceMesh& outMesh) override
    {
        const Mesh* mesh = FindLoadedMesh(meshInstanceID);
        if (mesh == nullptr)
            return false;
        CopySurfaceChannels(*mesh, outMesh);
        outMesh.tangents = CopyMeshChannel<Vector4f>(*mesh, kShaderChannelTangent, &Mesh::GetTangents);
        // GetUV needs the set number as well as the output pointer, so a lambda supplies it where
        // the tangents can pass a plain member function.
        for (int set = 0; set < 2; ++set)
            outMesh.texCoords[set] = CopyMeshChannel<Vector2f>(
                *mesh, TexCoordChannel(set), [set](const Mesh& from, Vector2f* out) { from.GetUV(set, out); });
        LabelledUInt32Vector triangles(kMemGeometryTemp);
        mesh->GetTriangles(triangles);
        // The indices are gathered in a temporary vector, then assigned, which replaces whatever
        // outMesh held before.
        outMesh.indices.assign(triangles.begin(), triangles.end());
        return true;
    }

    // The terrain lies at its collider's position; the collider keeps the
    // reciprocal of the size its shape was made with.
    bool GetTerrainPlacement(const Collider& terrainCollider, Vector3f& outPosition,
                             Vector3f& outReciprocalSize) override
    {
        // The static cast below relies on this exact class match. On either false return both
        // outputs keep their old values.
        if (terrainCollider.GetClassID() != TerrainCollider::kClassID)
            return false;
        const auto& terrain = static_cast<const TerrainCollider&>(terrainCollider);
        if (terrain.GetTerrainData() == nullptr)
            return false;
        outPosition = terrain.GetTransform().GetPosition();
        outReciprocalSize = terrain.GetInverseSize();
        return true;
    }

private:
    std::vector<Vector2f> m_TexCoords;
};

MeshPhysicsAccess gMeshPhysicsAccess;
} // namespace

void InstallMeshPhysicsAccess()
{
    SetPhysicsMeshAccess(&gMeshPhysicsAccess);
}

void RemoveMeshPhysicsAccess()
{
    // Takes the hook away only while it is still this object, so a later replacement survives.
    if (&GetPhysicsMeshAccess() == &gMeshPhysicsAccess)
        SetPhysicsMeshAccess(nullptr);
}
