#include "Runtime/Filters/Mesh/MeshPhysicsAccess.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Dynamics/PhysicsMeshAccess.h"
#include "Runtime/Filters/Mesh/CollisionMeshData.h"
#include "Runtime/Filters/Mesh/LodMesh.h"

namespace
{
Mesh* FindMesh(int instanceID)
{
    return instanceID == 0 ? nullptr : DynamicCast<Mesh>(LookUpLoadedObject(instanceID));
}

int TexCoordChannel(int set)
{
    return set == 0 ? kShaderChannelTexCoord0 : kShaderChannelTexCoord1;
}

// read is a Mesh getter, or a callable taking the mesh and the output array.
template <class T, class Read> std::vector<T> ChannelCopy(const Mesh& mesh, int channel, Read read)
{
    if (!mesh.GetVertexData().HasChannel(channel))
        return {};
    std::vector<T> values(mesh.GetVertexCount());
    std::invoke(read, mesh, values.data());
    return values;
}

class MeshPhysicsAccess final : public PhysicsMeshAccess
{
public:
    bool MeshExists(int meshInstanceID) override { return FindMesh(meshInstanceID) != nullptr; }
    std::uint32_t GetVertexCount(int meshInstanceID) override
    {
        const Mesh* mesh = FindMesh(meshInstanceID);
        return mesh != nullptr ? mesh->GetVertexCount() : 0;
    }
    std::uint32_t GetIndexCount(int meshInstanceID) override
    {
        const Mesh* mesh = FindMesh(meshInstanceID);
        return mesh != nullptr ? static_cast<std::uint32_t>(mesh->GetIndexBuffer().size() / 2) : 0;
    }
    physicskit::TriangleMesh* GetSharedTriangleMesh(int meshInstanceID) override
    {
        Mesh* mesh = FindMesh(meshInstanceID);
        return mesh != nullptr ? mesh->GetSharedTriangleMesh() : nullptr;
    }
    physicskit::ConvexMesh* GetSharedConvexMesh(int meshInstanceID) override
    {
        Mesh* mesh = FindMesh(meshInstanceID);
        return mesh != nullptr ? mesh->GetSharedConvexMesh() : nullptr;
    }
    physicskit::TriangleMesh* CreateTriangleMesh(int meshInstanceID, const Matrix4x4f& scale, int scaleClass) override
    {
        const Mesh* mesh = FindMesh(meshInstanceID);
        return mesh != nullptr ? CreateCollisionMesh<physicskit::TriangleMesh>(*mesh, scale, scaleClass) : nullptr;
    }
    physicskit::ConvexMesh* CreateConvexMesh(int meshInstanceID, const Matrix4x4f& scale, int scaleClass) override
    {
        const Mesh* mesh = FindMesh(meshInstanceID);
        return mesh != nullptr ? CreateCollisionMesh<physicskit::ConvexMesh>(*mesh, scale, scaleClass) : nullptr;
    }
    bool AreSharedPhysicsMeshesOutOfDate(int meshInstanceID) override
    {
        const Mesh* mesh = FindMesh(meshInstanceID);
        return mesh != nullptr && mesh->GetCollisionMeshData().IsDirty();
    }
    void AddMeshUser(int meshInstanceID, IntrusiveListNode<Object>& user) override
    {
        if (Mesh* mesh = FindMesh(meshInstanceID))
            mesh->GetObjectUsers().PushBack(user);
    }
    bool GetTriangle(int meshInstanceID, std::uint32_t face, std::uint32_t (&outIndices)[3]) override
    {
        const Mesh* mesh = FindMesh(meshInstanceID);
        return mesh != nullptr && mesh->GetTriangle(face, outIndices);
    }
    // The mesh interleaves its channels, so the coordinates are copied out;
    // the span stays valid until the next call.
    std::span<const Vector2f> GetTexCoords(int meshInstanceID, int channel) override
    {
        const Mesh* mesh = FindMesh(meshInstanceID);
        m_TexCoords.clear();
        if (mesh == nullptr || (channel != 0 && channel != 1))
            return {};
        if (!mesh->GetVertexData().HasChannel(TexCoordChannel(channel)))
            return {};
        m_TexCoords.resize(mesh->GetVertexCount());
        mesh->GetUV(channel, m_TexCoords.data());
        return m_TexCoords;
    }
    bool GetClothSourceMesh(int meshInstanceID, ClothSourceMesh& outMesh) override
    {
        const Mesh* mesh = FindMesh(meshInstanceID);
        if (mesh == nullptr)
            return false;
        outMesh.positions = ChannelCopy<Vector3f>(*mesh, kShaderChannelVertex, &Mesh::GetVertices);
        outMesh.normals = ChannelCopy<Vector3f>(*mesh, kShaderChannelNormal, &Mesh::GetNormals);
        outMesh.colors = ChannelCopy<ColorRGBA32>(*mesh, kShaderChannelColor, &Mesh::GetColors32);
        outMesh.tangents = ChannelCopy<Vector4f>(*mesh, kShaderChannelTangent, &Mesh::GetTangents);
        for (int set = 0; set < 2; ++set)
            outMesh.texCoords[set] = ChannelCopy<Vector2f>(
                *mesh, TexCoordChannel(set), [set](const Mesh& from, Vector2f* out) { from.GetUV(set, out); });
        LabelledUInt32Vector triangles(kMemGeometryTemp);
        mesh->GetTriangles(triangles);
        outMesh.indices.assign(triangles.begin(), triangles.end());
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
    if (&GetPhysicsMeshAccess() == &gMeshPhysicsAccess)
        SetPhysicsMeshAccess(nullptr);
}
