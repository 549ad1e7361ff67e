/*
 * Follows the cooked triangle mesh behind a MeshCollider: when colliders share one, when a
 * collider cooks its own, and when it has no shape at all. The fake mesh table counts cookings and
 * holds each mesh's shared result, so the tests can compare it with the mesh the collider's shape
 * really uses. Scale, activation, enabling and mesh destruction are changed through the ordinary
 * calls, and the shape is examined right after.
 */
#include <gtest/gtest.h>

#include <limits>

#include "External/physicskit/MeshShapes.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/Dynamics/FakePhysicsMeshes.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace {

constexpr int kCube = 7;

// Needs a collider that has a shape, and that shape must be a triangle mesh. Tests that cannot be
// sure of this check GetShape first.
physicskit::TriangleMesh* KitMeshOf(const MeshCollider& collider)
{
    return &collider.GetShape()->isTriangleMesh()->getTriangleMesh();
}

}  // namespace

class MeshColliderTest : public ColliderTest
{
protected:
    // With active false the mesh is assigned to an inactive object, so no shape exists until the
    // object is activated.
    MeshCollider& MeshOn(int mesh, bool active = true)
    {
        auto& collider = AddCollider<MeshCollider>("MeshCollider", active);
        collider.SetSharedMesh(mesh);
        return collider;
    }

    FakePhysicsMeshes meshes;
};

TEST_F(MeshColliderTest, UnscaledCollidersShareTheMeshesCookedMesh)
{
    meshes.AddCube(kCube);
    MeshCollider& first = MeshOn(kCube);
    MeshCollider& second = MeshOn(kCube);
    ASSERT_NE(first.GetShape(), nullptr);
    ASSERT_NE(second.GetShape(), nullptr);
    EXPECT_TRUE(first.UsesSharedCookedMesh());
    EXPECT_EQ(KitMeshOf(first), KitMeshOf(second));
    EXPECT_EQ(meshes.cooked, 1);
    // Destroying one user must not release the mesh that the other still uses.
    DestroyObjectImmediately(first.GetGameObject());
    ASSERT_NE(second.GetShape(), nullptr);
    EXPECT_EQ(KitMeshOf(second), meshes.meshes.at(kCube).sharedTriangles);
}

TEST_F(MeshColliderTest, AScaledColliderCooksItsOwnMeshUntilTheScaleIsGone)
{
    meshes.AddCube(kCube);
    MeshCollider& collider = MeshOn(kCube);
    GameObject& parent = MakeObject({"Transform"});
    TransformOf(collider).SetParent(parent.QueryComponent<Transform>(), 0);
    // The collider's own scale is untouched. A scale inherited from the parent is enough to end
    // the sharing.
    parent.QueryComponent<Transform>()->SetLocalScale(Vector3f(2, 2, 2));
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_FALSE(collider.UsesSharedCookedMesh());
    EXPECT_NE(KitMeshOf(collider), meshes.meshes.at(kCube).sharedTriangles);
    parent.QueryComponent<Transform>()->SetLocalScale(Vector3f(1, 1, 1));
    EXPECT_TRUE(collider.UsesSharedCookedMesh());
    EXPECT_EQ(KitMeshOf(collider), meshes.meshes.at(kCube).sharedTriangles);
}

TEST_F(MeshColliderTest, AMirroredMeshStillFacesOutwardAndReportsItsFace)
{
    meshes.AddCube(kCube);
    MeshCollider& collider = MeshOn(kCube);
    // One negative factor reverses the winding of the triangles. Without a correction the faces
    // would point inward and the ray's hit or normal would be wrong.
    TransformOf(collider).SetLocalScale(Vector3f(-2, 2, 2));
    RaycastHit hit;
    ASSERT_TRUE(collider.Raycast(Vector3f(0, 0, -10), Vector3f(0, 0, 1), std::numeric_limits<float>::infinity(), hit));
    // From z = -10 the ray travels 9 to the face at z = -1, which is the cube's half size of 0.5
    // doubled by the scale.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // A cube has six faces of two triangles, so valid face numbers are 0 to 11.
    EXPECT_LT(hit.faceID, 12u);
}

TEST_F(MeshColliderTest, EmptyMeshesUnchangedMeshesAndInactiveObjectsMakeNoShape)
{
    FakePhysicsMeshes::Mesh& empty = meshes.AddCube(8);
    // A mesh without triangles gives no shape, and does so without logging anything.
    empty.indices.clear();
    meshes.AddCube(kCube);
    LogCapture log;
    MeshCollider& collider = MeshOn(8);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(log.Count(), 0u);

    collider.SetSharedMesh(kCube);
    const int cooked = meshes.cooked;
    // Assigning the mesh it already has must not cook again, so the count stays the same.
    collider.SetSharedMesh(kCube);
    EXPECT_EQ(meshes.cooked, cooked);

    MeshCollider& sleeping = MeshOn(kCube, false);
    EXPECT_EQ(sleeping.GetShape(), nullptr);
    sleeping.GetGameObject()->Activate();
    EXPECT_NE(sleeping.GetShape(), nullptr);

    collider.SetEnabled(false);
    // Going through the other mesh makes both assignments real changes, so it is the disabled
    // state that prevents a shape and not the unchanged mesh.
    collider.SetSharedMesh(8);
    collider.SetSharedMesh(kCube);
    EXPECT_EQ(collider.GetShape(), nullptr);
}

TEST_F(MeshColliderTest, ADestroyedMeshTakesTheShapesOfItsColliders)
{
    meshes.AddCube(kCube);
    MeshCollider& first = MeshOn(kCube);
    MeshCollider& second = MeshOn(kCube);
    meshes.DestroyMesh(kCube);
    EXPECT_EQ(first.GetShape(), nullptr);
    EXPECT_EQ(second.GetShape(), nullptr);
    // The collider keeps the mesh's number after losing its shape.
    EXPECT_EQ(first.GetSharedMesh(), kCube);
}
