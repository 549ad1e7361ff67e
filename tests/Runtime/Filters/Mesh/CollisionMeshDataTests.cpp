/*
 * Follows a mesh on its way to physics collision data: triangles are extracted and welded, cooked
 * with or without scale, optionally cooked ahead while loading, and then shared by colliders until
 * the mesh changes. Most tests build their input with NewMesh and compare the cooked triangles and
 * points through CookedIndices and CookedPoints. Objects from CreateCollisionMesh belong to the
 * test and are released by it, while shared ones stay with their mesh. The last test takes the
 * physics manager down itself, so it uses no fixture and has to bring the manager back before it
 * ends.
 */
#include "Runtime/Filters/Mesh/CollisionMeshData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "External/physicskit/ConvexMesh.h"
#include "External/physicskit/MeshShapes.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/TriangleMesh.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Transform/ScaleClass.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// Indices of one submesh, read as a triangle list unless strip is set.
struct SubMeshIndices
{
    std::vector<std::uint16_t> indices;
    bool strip = false;
};

std::vector<std::uint32_t> CookedIndices(const physicskit::TriangleMesh& mesh)
{
    return std::vector<std::uint32_t>(mesh.data().indices.begin(), mesh.data().indices.end());
}

std::vector<Vector3f> CookedPoints(const physicskit::TriangleMesh& mesh)
{
    std::vector<Vector3f> points;
    for (const physicskit::Vec3& p : mesh.data().vertices)
        points.emplace_back(p.x, p.y, p.z);
    return points;
}

// Meshes and collider objects made for one test, in the dynamics scene of a
// physics manager of its own.
class CollisionMeshTest : public ColliderTest
{
protected:
    void TearDown() override
    {
        // The base goes first: a collider's shape can point straight at a mesh's cooked data, as
        // the sharing test shows, so the meshes are destroyed last.
        ColliderTest::TearDown();
        for (Mesh* mesh : m_Meshes)
            DestroyObjectLocked(mesh);
    }

    Mesh& NewMesh(const std::vector<Vector3f>& positions, const std::vector<SubMeshIndices>& submeshes)
    {
        Mesh* mesh = NewTestObject<Mesh>();
        m_Meshes.push_back(mesh);
        mesh->SetVertices(positions.data(), static_cast<std::uint32_t>(positions.size()));
        // The count is set before the loop, since SetTriangles addresses submeshes by index.
        mesh->SetSubMeshCount(static_cast<std::uint32_t>(submeshes.size()));
        for (std::size_t i = 0; i < submeshes.size(); ++i)
            mesh->SetTriangles(submeshes[i].indices.data(), static_cast<std::uint32_t>(submeshes[i].indices.size()),
                               static_cast<std::uint32_t>(i),
                               kTriangles16Bit | (submeshes[i].strip ? kTrianglesStrip : 0u));
        return *mesh;
    }

    // A tetrahedron: closed, so its convex hull is itself.
    Mesh& NewTetrahedron()
    {
        // Each face is wound so that its normal points outward: 0, 2, 1 lies in the plane z = 0
        // and faces -z. Twelve indices make the 4 triangles counted in the tests below.
        return NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{{0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3}}});
    }

    // For meshes from CreateCollisionMesh, which the caller owns. A mesh from
    // GetSharedTriangleMesh must not come here, because its Mesh still holds it. Null is ignored.
    static void ReleaseKitMesh(physicskit::TriangleMesh* mesh)
    {
        if (mesh != nullptr)
            GetDynamicsSDK()->releaseTriangleMesh(*mesh);
    }

private:
    std::vector<Mesh*> m_Meshes;
};

TEST_F(CollisionMeshTest, ExtractionConvertsStripsAppendsListsAndWeldsPositions)
{
    const std::vector<Vector3f> row = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}};
    struct Case
    {
        const char* name;
        std::vector<Vector3f> positions;
        std::vector<SubMeshIndices> submeshes;
        std::vector<std::uint16_t> indices;
        // Number of distinct positions left after welding, which is also the exact size expected
        // of the output.
        std::size_t weldedCount;
    };
    // The first strip, 0 1 2 3 4 4, gives the windows 0 1 2, then 1 2 3 turned into 2 1 3 to keep
    // the winding, then 2 3 4, and drops 3 4 4. In the last case vertex 3 lies on vertex 1, so 3 2
    // 0 becomes 1 2 0 and three positions remain.
    const Case cases[] = {
        {"a strip drops its degenerate triangle and swaps the odd one's first two indices",
         row, {{{0, 1, 2, 3, 4, 4}, true}}, {0, 1, 2, 2, 1, 3, 2, 3, 4}, 5},
        {"a list follows a strip as it is", row, {{{0, 1, 2, 3}, true}, {{4, 3, 2}}}, {0, 1, 2, 2, 1, 3, 4, 3, 2}, 5},
        {"two vertices at one position become the first",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {{{0, 1, 2, 3, 2, 0}}}, {0, 1, 2, 1, 2, 0}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& mesh = NewMesh(c.positions, c.submeshes);
        // Normals differ at the welded pair: only positions count.
        std::vector<Vector3f> normals(c.positions.size(), Vector3f(0, 0, 1));
        normals.back() = Vector3f(1, 0, 0);
        mesh.SetNormals(normals.data(), static_cast<std::uint32_t>(normals.size()));
        // Made anew for each case, so the sizes compared below hold nothing from the case before.
        dynamic_array<Vector3f> positions(kMemPhysicsTemp);
        dynamic_array<std::uint16_t> indices(kMemPhysicsTemp);
        dynamic_array<std::uint16_t> remap(kMemPhysicsTemp);
        ASSERT_TRUE(ExtractCollisionTriangles(mesh, positions, indices, remap));
        EXPECT_EQ(std::vector<std::uint16_t>(indices.begin(), indices.end()), c.indices);
        EXPECT_EQ(positions.size(), c.weldedCount);
    }

    // No vertices and one submesh without indices: extraction and cooking both report failure
    // instead of giving an empty result.
    Mesh& empty = NewMesh({}, {{}});
    dynamic_array<Vector3f> positions(kMemPhysicsTemp);
    dynamic_array<std::uint16_t> indices(kMemPhysicsTemp);
    dynamic_array<std::uint16_t> remap(kMemPhysicsTemp);
    EXPECT_FALSE(ExtractCollisionTriangles(empty, positions, indices, remap));
    MemoryStream stream(nullptr, 0);
    EXPECT_FALSE(CookCollisionMesh(empty, false, Matrix4x4f::identity, ScaleNone, stream));
}

// The doubled triangle is why the count is 2 for three indices. Asking again returns the same
// pointer, so the mesh keeps what it cooked instead of cooking once more.
TEST_F(CollisionMeshTest, ASingleTriangleCooksAsTheSameTriangleTwice)
{
    Mesh& mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    physicskit::TriangleMesh* cooked = mesh.GetSharedTriangleMesh();
    ASSERT_NE(cooked, nullptr);
    EXPECT_EQ(cooked->getCount(), 2u);
    EXPECT_EQ(CookedIndices(*cooked), (std::vector<std::uint32_t> {0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(mesh.GetSharedTriangleMesh(), cooked);
}

// The flags decide what happens, not the matrix. With a scale flag the corner (1, 1, 0) becomes
// (2, 3, 0), and not (7, 8, 0), as the translation by 5 is left out. With ScaleNone the points
// stay as they are, even next to ScaleOddNegative, which swaps the last two indices of each
// triangle: 2 1 3 becomes 2 3 1.
TEST_F(CollisionMeshTest, ScaleFlagsTakePointsThroughTheMatrixAndAMirrorFlipsTheTriangles)
{
    Mesh& mesh = NewMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{{0, 1, 2, 2, 1, 3}}});
    // The translation plays no part.
    Matrix4x4f matrix;
    matrix.SetTRS(Vector3f(5, 5, 5), Quaternionf(0, 0, 0, 1), Vector3f(2, 3, 1));
    const std::vector<std::uint32_t> list = {0, 1, 2, 2, 1, 3};
    const std::vector<std::uint32_t> flipped = {0, 2, 1, 2, 3, 1};
    struct Case
    {
        int flags;
        float farX, farY;
        std::vector<std::uint32_t> indices;
    };
    const Case cases[] = {
        {ScaleNone, 1, 1, list},
        {ScaleUniform, 2, 3, list},
        {ScaleNonUniform, 2, 3, list},
        {ScaleNone | ScaleOddNegative, 1, 1, flipped},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        physicskit::TriangleMesh* cooked = CreateCollisionMesh<physicskit::TriangleMesh>(mesh, matrix, c.flags);
        ASSERT_NE(cooked, nullptr);
        const std::vector<Vector3f> points = CookedPoints(*cooked);
        ASSERT_EQ(points.size(), 4u);
        EXPECT_EQ(points[3], Vector3f(c.farX, c.farY, 0));
        EXPECT_EQ(CookedIndices(*cooked), c.indices);
        // Even without scale the result is an object of its own, which is why the test has to
        // release it.
        EXPECT_NE(cooked, mesh.GetSharedTriangleMesh());
        ReleaseKitMesh(cooked);
    }
}

// Loading has two stages. ThreadAwake cooks into byte streams as the usage flags ask, and makes no
// physics objects yet; FinishLoad turns the streams into objects and drops them. The flags must
// therefore be set before ThreadAwake.
TEST_F(CollisionMeshTest, UsageFlagsCookOnTheLoadingThreadAndTheAwakeMakesTheObjects)
{
    Mesh& mesh = NewTetrahedron();
    mesh.SetMeshUsageFlags(CollisionMeshData::kPreCookConvex | CollisionMeshData::kPreCookTriangles);
    mesh.ThreadAwake();
    const CollisionMeshData& data = mesh.GetCollisionMeshData();
    EXPECT_NE(data.GetConvexStream(), nullptr);
    EXPECT_NE(data.GetTriangleStream(), nullptr);
    EXPECT_EQ(data.GetConvexMesh(), nullptr);
    EXPECT_EQ(data.GetTriangleMesh(), nullptr);

    mesh.FinishLoad(Mesh::kAwakeFromThreadedLoad);
    EXPECT_EQ(data.GetConvexStream(), nullptr);
    EXPECT_EQ(data.GetTriangleStream(), nullptr);
    ASSERT_NE(data.GetTriangleMesh(), nullptr);
    ASSERT_NE(data.GetConvexMesh(), nullptr);
    EXPECT_EQ(data.GetTriangleMesh()->getCount(), 4u);
    EXPECT_EQ(data.GetConvexMesh()->data().vertices.size(), 4u);
    // Data made during loading counts as current, so the shared getters below hand out these
    // objects and don't cook others.
    EXPECT_FALSE(data.IsDirty());
    EXPECT_EQ(mesh.GetSharedTriangleMesh(), data.GetTriangleMesh());
    EXPECT_EQ(mesh.GetSharedConvexMesh(), data.GetConvexMesh());

    // Without flags the loading thread cooks nothing.
    Mesh& plain = NewTetrahedron();
    plain.ThreadAwake();
    EXPECT_EQ(plain.GetCollisionMeshData().GetTriangleStream(), nullptr);
    EXPECT_EQ(plain.GetCollisionMeshData().GetConvexStream(), nullptr);
}

// Dirty means that cooked data no longer matches the mesh. A change before the first cooking has
// nothing to outdate, so it leaves the flag unset.
TEST_F(CollisionMeshTest, OnlyChangesAfterCookingMakeTheDataDirtyAndTheSharedObjectStays)
{
    const Vector3f moved[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    Mesh& cooked = NewTetrahedron();
    physicskit::TriangleMesh* shared = cooked.GetSharedTriangleMesh();
    ASSERT_NE(shared, nullptr);
    EXPECT_FALSE(cooked.GetCollisionMeshData().IsDirty());
    cooked.SetVertices(moved, 4);
    EXPECT_TRUE(cooked.GetCollisionMeshData().IsDirty());
    // The old object survives the change with its old points: point 1 is still (1, 0, 0), not (2,
    // 0, 0). Shapes that already use it keep a valid pointer.
    EXPECT_EQ(cooked.GetSharedTriangleMesh(), shared);
    EXPECT_EQ(CookedPoints(*shared)[1], Vector3f(1, 0, 0));

    Mesh& fresh = NewTetrahedron();
    const std::uint16_t one[] = {0, 1, 2};
    fresh.SetTriangles(one, 3, 0, kTriangles16Bit | kTrianglesDirtyCollision);
    EXPECT_FALSE(fresh.GetCollisionMeshData().IsDirty());
    ASSERT_NE(fresh.GetSharedTriangleMesh(), nullptr);
    // Cooking happened after the change, so it sees the single new triangle, which is stored
    // twice.
    EXPECT_EQ(fresh.GetSharedTriangleMesh()->getCount(), 2u);

    // A mesh that was not read from a file but holds cooked data is out of date.
    Mesh& made = NewTetrahedron();
    // Called for its effect: it cooks the hull, so that FinishLoad finds data already there.
    made.GetSharedConvexMesh();
    made.FinishLoad(Mesh::kAwakeCreated);
    EXPECT_TRUE(made.GetCollisionMeshData().IsDirty());
}

TEST_F(CollisionMeshTest, ScaledCollidersCookPrivateMeshesAndUnscaledOnesShare)
{
    Mesh& mesh = NewTetrahedron();
    auto& unscaled = AddCollider<MeshCollider>("MeshCollider");
    unscaled.SetSharedMesh(mesh.GetInstanceID());
    auto& scaled = AddCollider<MeshCollider>("MeshCollider");
    // The scale is in place before the mesh is assigned, so the shape is cooked with it: point 3
    // goes from (0, 0, 1) to (0, 0, 2).
    TransformOf(scaled).SetLocalScale(Vector3f(2, 2, 2));
    scaled.SetSharedMesh(mesh.GetInstanceID());
    ASSERT_NE(unscaled.GetShape(), nullptr);
    ASSERT_NE(scaled.GetShape(), nullptr);
    EXPECT_TRUE(unscaled.UsesSharedCookedMesh());
    EXPECT_EQ(&unscaled.GetShape()->isTriangleMesh()->getTriangleMesh(), mesh.GetCollisionMeshData().GetTriangleMesh());
    EXPECT_FALSE(scaled.UsesSharedCookedMesh());
    const physicskit::TriangleMesh& own = scaled.GetShape()->isTriangleMesh()->getTriangleMesh();
    EXPECT_NE(&own, mesh.GetCollisionMeshData().GetTriangleMesh());
    EXPECT_EQ(CookedPoints(own)[3], Vector3f(0, 0, 2));

    // Once the mesh changed, even an unscaled collider cooks its own.
    const Vector3f moved[] = {{0, 0, 0}, {3, 0, 0}, {0, 3, 0}, {0, 0, 3}};
    // The unscaled collider had the shared mesh cooked earlier, so this change makes it out of
    // date, and a collider added now must not take it.
    mesh.SetVertices(moved, 4);
    auto& later = AddCollider<MeshCollider>("MeshCollider");
    later.SetSharedMesh(mesh.GetInstanceID());
    EXPECT_FALSE(later.UsesSharedCookedMesh());
}

TEST(CollisionMeshWithoutPhysicsTest, NothingCooksAndNothingIsShared)
{
    // The manager is restarted with SDK version 0 so that it comes up without a physics SDK. The
    // capture spans just the restart and takes what that logs.
    PhysicsManager::CleanupClass();
    SetPhysicsSDKVersionForTests(0);
    {
        LogCapture log;
        PhysicsManager::InitializeClass();
    }
    Mesh* mesh = NewTestObject<Mesh>();
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::uint16_t triangle[] = {0, 1, 2};
    mesh->SetVertices(positions, 3);
    mesh->SetTriangles(triangle, 3, 0, kTriangles16Bit);
    // The same loading path as with physics, on a valid triangle: the calls must run through and
    // leave nothing cooked.
    mesh->SetMeshUsageFlags(CollisionMeshData::kPreCookConvex | CollisionMeshData::kPreCookTriangles);
    mesh->ThreadAwake();
    mesh->FinishLoad(Mesh::kAwakeFromThreadedLoad);
    MemoryStream stream(nullptr, 0);
    EXPECT_FALSE(CookCollisionMesh(*mesh, false, Matrix4x4f::identity, ScaleNone, stream));
    EXPECT_EQ(mesh->GetSharedTriangleMesh(), nullptr);
    EXPECT_EQ(mesh->GetSharedConvexMesh(), nullptr);
    EXPECT_EQ(CreateCollisionMesh<physicskit::ConvexMesh>(*mesh, Matrix4x4f::identity, ScaleNone), nullptr);
    // No fixture keeps this mesh, so the test destroys it by hand.
    DestroyObjectLocked(mesh);
    // The version and the manager are global, so later tests depend on this restart. The checks
    // above are EXPECT and not ASSERT, because an early return would skip it.
    SetPhysicsSDKVersionForTests(physicskit::kSDKVersion);
    PhysicsManager::InitializeClass();
    EXPECT_NE(GetDynamicsSDK(), nullptr);
}
} // namespace
