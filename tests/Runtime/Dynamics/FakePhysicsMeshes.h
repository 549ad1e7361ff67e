/*
 * Serves physics meshes from a map keyed by integer ID in place of the installed
 * PhysicsMeshAccess. Tests fill the map through AddCube or directly, and colliders then reach the
 * data through the overridden queries. Shared kit meshes are cooked on the first request, kept in
 * the Mesh entry and released with it, while the Create functions cook a new mesh on each call and
 * keep no pointer to it. Both ways pass through Prepare, and cooked counts them together, so a
 * test can tell a reused mesh from a new one.
 */
#pragma once

#include <map>
#include <vector>

#include "External/physicskit/Cooking.h"
#include "External/physicskit/SDK.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsMeshAccess.h"
#include "Runtime/Graphics/Transform/ScaleClass.h"

// Meshes as the rendering subsystem would serve them to physics, cooked
// through the memory stream and the kit. Installed for as long as it lives;
// the access it replaced (the engine's own meshes) comes back after it.
class FakePhysicsMeshes final : public PhysicsMeshAccess
{
public:
    // One mesh with the kit objects made from it. The shared pointers stay null until first asked
    // for and belong to this entry.
    struct Mesh
    {
        std::vector<Vector3f> vertices;
        std::vector<std::uint32_t> indices;
        std::vector<Vector2f> texCoords[2];
        std::vector<Vector3f> normals;
        // Handed out unchanged as the answer to AreSharedPhysicsMeshesOutOfDate. Setting it does
        // not make this class cook the shared meshes again.
        bool outOfDate = false;
        physicskit::TriangleMesh* sharedTriangles = nullptr;
        physicskit::ConvexMesh* sharedConvex = nullptr;
        // Nodes of the objects using the mesh, linked in by AddMeshUser; DestroyMesh walks them to
        // tell the users.
        IntrusiveList<Object> users;
    };

    // The current access is remembered before this one takes its place. Nested fakes must
    // therefore end in reverse order, or an older access would be put back too early.
    FakePhysicsMeshes() : m_Replaced(GetPhysicsMeshAccess()) { SetPhysicsMeshAccess(this); }
    ~FakePhysicsMeshes() override
    {
        // The earlier access goes back in first, so nobody can fetch a shared mesh from here while
        // they are being released.
        SetPhysicsMeshAccess(&m_Replaced);
        for (auto& [id, mesh] : meshes)
            ReleaseShared(mesh);
    }

    // A unit cube about the origin.
    Mesh& AddCube(int id)
    {
        // Creates the entry if the ID is new. With an ID already in use the corners would be
        // appended to the old vertices, so give each cube its own.
        Mesh& mesh = meshes[id];
        // The three bits of i choose the sign on x, y and z. Corner 5 is binary 101 and becomes
        // (0.5, -0.5, 0.5).
        for (int i = 0; i < 8; ++i)
            mesh.vertices.push_back(Vector3f(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
        // Two triangles per face, wound so that the right-hand normal points outwards: 0, 2, 1
        // lies in the face at z = -0.5 and its normal is -z.
        mesh.indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                        2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        return mesh;
    }

    // Sends "OnDidModifyMeshDelete" to the users and forgets the mesh.
    void DestroyMesh(int id)
    {
        // Throws for an unknown ID, so the mesh must exist.
        Mesh& mesh = meshes.at(id);
        // A user may take its node off the list while handling the message, which a plain iterator
        // would not survive.
        IntrusiveListSafeIterator<Object> users(mesh.users);
        while (users.Next())
        {
            MessageData none;
            // The cast is not checked, so every user in the list must be a Collider on a game
            // object. The message goes to all components of that object.
            DynamicCast<Collider>(users.GetCurrent().GetData())->GetGameObject()->SendMessageToComponents(
                kOnDidModifyMeshDelete, none);
        }
        // Released after the users were told, so they had the chance to let go of the shared
        // meshes first. Erasing the entry comes last because mesh refers into it.
        ReleaseShared(mesh);
        meshes.erase(id);
    }

    bool MeshExists(int id) override { return meshes.count(id) != 0; }
    std::uint32_t GetVertexCount(int id) override { return static_cast<std::uint32_t>(meshes.at(id).vertices.size()); }
    std::uint32_t GetIndexCount(int id) override { return static_cast<std::uint32_t>(meshes.at(id).indices.size()); }
    physicskit::TriangleMesh* GetSharedTriangleMesh(int id) override
    {
        Mesh& mesh = meshes.at(id);
        // Cooked once and then reused. A failed cooking leaves null behind, so the next call tries
        // again and counts again.
        if (mesh.sharedTriangles == nullptr)
            mesh.sharedTriangles = CreateTriangleMesh(id, Matrix4x4f::identity, ScaleNone);
        return mesh.sharedTriangles;
    }
    physicskit::ConvexMesh* GetSharedConvexMesh(int id) override
    {
        Mesh& mesh = meshes.at(id);
        if (mesh.sharedConvex == nullptr)
            mesh.sharedConvex = CreateConvexMesh(id, Matrix4x4f::identity, ScaleNone);
        return mesh.sharedConvex;
    }
    physicskit::TriangleMesh* CreateTriangleMesh(int id, const Matrix4x4f& scale, int scaleClass) override
    {
        // Counts attempts, so a cooking that fails is included.
        ++cooked;
        std::vector<Vector3f> points;
        std::vector<std::uint32_t> triangles;
        Prepare(meshes.at(id), scale, scaleClass, points, triangles);
        physicskit::TriangleMeshDesc desc;
        desc.numVertices = static_cast<std::uint32_t>(points.size());
        desc.numTriangles = static_cast<std::uint32_t>(triangles.size() / 3);
        // The description only points into the local vectors, which must live until the cooking
        // below has read them.
        desc.points = points.data();
        desc.triangles = triangles.data();
        MemoryStream stream(nullptr, 0);
        // Cooking writes into the stream and the SDK then builds the mesh from that same stream.
        // If cooking fails, the SDK is not called and the result is null.
        return physicskit::CookTriangleMesh(desc, stream) ? GetDynamicsSDK()->createTriangleMesh(stream) : nullptr;
    }
    physicskit::ConvexMesh* CreateConvexMesh(int id, const Matrix4x4f& scale, int scaleClass) override
    {
        ++cooked;
        std::vector<Vector3f> points;
        std::vector<std::uint32_t> triangles;
        Prepare(meshes.at(id), scale, scaleClass, points, triangles);
        physicskit::ConvexMeshDesc desc;
        desc.numVertices = static_cast<std::uint32_t>(points.size());
        desc.points = points.data();
        // The description gets no triangles, so the kit is asked to compute the hull from the
        // points alone; the index list from Prepare goes unused.
        desc.flags = physicskit::ConvexFlagComputeConvex;
        MemoryStream stream(nullptr, 0);
        return physicskit::CookConvexMesh(desc, stream) ? GetDynamicsSDK()->createConvexMesh(stream) : nullptr;
    }
    bool AreSharedPhysicsMeshesOutOfDate(int id) override { return meshes.at(id).outOfDate; }
    void AddMeshUser(int id, IntrusiveListNode<Object>& user) override { meshes.at(id).users.PushBack(user); }
    bool GetTriangle(int id, std::uint32_t face, std::uint32_t (&indices)[3]) override
    {
        const auto found = meshes.find(id);
        // The last corner of the face must lie inside the index list. For the cube's 36 indices,
        // face 11 needs index 35 and passes, while face 12 needs 38 and is refused.
        if (found == meshes.end() || 3 * face + 2 >= found->second.indices.size())
            return false;
        for (int corner = 0; corner < 3; ++corner)
            indices[corner] = found->second.indices[3 * face + corner];
        return true;
    }
    std::span<const Vector2f> GetTexCoords(int id, int channel) override
    {
        const auto found = meshes.find(id);
        // The channel is not checked and must be 0 or 1. The span views the stored vector, so it
        // is valid only until that vector changes or the mesh is destroyed.
        return found == meshes.end() ? std::span<const Vector2f>() : std::span<const Vector2f>(found->second.texCoords[channel]);
    }

    bool GetClothSourceMesh(int id, ClothSourceMesh& out) override
    {
        const auto found = meshes.find(id);
        // For an unknown ID the output is left as it was.
        if (found == meshes.end())
            return false;
        out.positions = found->second.vertices;
        out.normals = found->second.normals;
        out.texCoords[0] = found->second.texCoords[0];
        out.texCoords[1] = found->second.texCoords[1];
        out.indices = found->second.indices;
        return true;
    }

    // A map keeps its entries in place when others are added, so a Mesh reference returned by
    // AddCube stays valid until that mesh is erased.
    std::map<int, Mesh> meshes;
    int cooked = 0;

private:
    PhysicsMeshAccess& m_Replaced;

    static void Prepare(const Mesh& mesh, const Matrix4x4f& scale, int scaleClass, std::vector<Vector3f>& points,
                        std::vector<std::uint32_t>& triangles)
    {
        // The scale is baked into the points before cooking, so a mesh made for one scale does not
        // fit another.
        for (const Vector3f& vertex : mesh.vertices)
            points.push_back(scale.MultiplyPoint3(vertex));
        triangles = mesh.indices;
        // A mirroring scale turns the triangles inside out. Swapping the last two corners restores
        // the winding, as in 0, 2, 1 becoming 0, 1, 2.
        if ((scaleClass & ScaleOddNegative) != 0)
            for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
                std::swap(triangles[i + 1], triangles[i + 2]);
    }
    static void ReleaseShared(Mesh& mesh)
    {
        if (mesh.sharedTriangles != nullptr)
            GetDynamicsSDK()->releaseTriangleMesh(*mesh.sharedTriangles);
        if (mesh.sharedConvex != nullptr)
            GetDynamicsSDK()->releaseConvexMesh(*mesh.sharedConvex);
        // Cleared after the release, so a second call does nothing and a later request cooks anew.
        mesh.sharedTriangles = nullptr;
        mesh.sharedConvex = nullptr;
    }
};
