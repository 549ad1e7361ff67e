/*
 * Checks the scene queries (rays, capsule casts, overlaps and body sweeps), the ignoring of layers
 * and collider pairs, and the texture coordinates worked out for a hit. Tests place box colliders
 * of known size along an axis, so expected distances follow from where the faces lie. BoxAt builds
 * those boxes on top of the shared collider fixture, whose manager supplies the layer matrix and
 * the trigger setting. Mesh and terrain data come from fakes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsMeshAccess.h"
#include "Runtime/Dynamics/PhysicsQueries.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Geometry/Ray.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/Dynamics/FakePhysicsMeshes.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace {

constexpr float kEndless = std::numeric_limits<float>::infinity();
// As a layer mask, -1 has all bits set; a mask of 0 matches nothing.
constexpr int kEveryLayer = -1;

// Terrains as the terrain subsystem would place them.
class FakeTerrain final : public PhysicsMeshAccess
{
public:
    // Describes a terrain of 100 by 50 by 200 with its corner at (10, 0, 20), whichever collider
    // is asked about.
    bool GetTerrainPlacement(const Collider&, Vector3f& position, Vector3f& reciprocalSize) override
    {
        position = Vector3f(10, 0, 20);
        reciprocalSize = Vector3f(1.0f / 100, 1.0f / 50, 1.0f / 200);
        return true;
    }
};

}  // namespace

class PhysicsQueryTest : public ColliderTest
{
protected:
    // With the default size the faces lie one unit from the given centre.
    BoxCollider& BoxAt(const Vector3f& position, const Vector3f& size = Vector3f(2, 2, 2))
    {
        auto& box = AddCollider<BoxCollider>("BoxCollider");
        box.SetSize(size);
        TransformOf(box).SetPosition(position);
        return box;
    }
};

TEST_F(PhysicsQueryTest, RaysPassTriggersOnlyWhileTheManagerSaysTriggersAreNotHit)
{
    // The manager keeps the setting only in its stored form, which ends with
    // it (padded to four bytes) and the matrix of every layer.
    std::vector<std::uint8_t> bytes = WriteObjectBytes(*manager);
    // The tail is a four-byte row count and 32 rows of four bytes, 132 bytes in all, and the
    // trigger setting sits in the four bytes before it. The two assertions confirm this layout
    // before a byte is overwritten, so a new field at the end fails here rather than corrupting
    // another value.
    const std::size_t matrixAt = bytes.size() - 4 * (1 + PhysicsManager::kLayerCount);
    ASSERT_EQ(bytes[matrixAt], PhysicsManager::kLayerCount);
    ASSERT_EQ(bytes[matrixAt - 4], 1);
    bytes[matrixAt - 4] = 0;
    ReadObjectBytes(*manager, bytes);
    ASSERT_FALSE(manager->GetRaycastsHitTriggers());

    BoxCollider& created = BoxAt(Vector3f(0, 0, 10));
    created.SetIsTrigger(true);
    // Builds the shape with the trigger setting already on, whereas the second box has its
    // existing shape switched in the loop. Both routes have to turn raycasts off.
    created.ReCreate();
    BoxCollider& switched = BoxAt(Vector3f(0, 0, 20));
    const Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    RaycastHit hit;
    // A trigger from its creation on, and one made a trigger later.
    for (bool trigger : {true, false, true})
    {
        SCOPED_TRACE(trigger);
        switched.SetIsTrigger(trigger);
        EXPECT_TRUE(created.GetShape()->getFlag(physicskit::ShapeFlagDisableRaycasting));
        EXPECT_EQ(switched.GetShape()->getFlag(physicskit::ShapeFlagDisableRaycasting), trigger);
        // The nearer box remains a trigger throughout the loop, so the ray passes it and can only
        // hit the one at 20.
        EXPECT_EQ(Raycast(ray, kEndless, hit, kEveryLayer), !trigger);
        if (!trigger)
        {
            EXPECT_EQ(hit.collider, &switched);
        }
    }
    created.SetIsTrigger(false);
    ASSERT_TRUE(Raycast(ray, kEndless, hit, kEveryLayer));
    EXPECT_EQ(hit.collider, &created);
}

TEST_F(PhysicsQueryTest, AnInfiniteRayHitsTheNearFaceOfABox)
{
    BoxCollider& near = BoxAt(Vector3f(0, 0, 10));
    const Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    RaycastHit hit;
    ASSERT_TRUE(Raycast(ray, kEndless, hit, kEveryLayer));
    // The box is centred at 10 and 2 deep, so its near face is at 9. A ray limited to 5 stops
    // short of it.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    ExpectNear(hit.point, Vector3f(0, 0, 9), 1e-3f);
    ExpectNear(hit.normal, Vector3f(0, 0, -1), 1e-3f);
    EXPECT_EQ(hit.collider, &near);
    EXPECT_TRUE(RaycastTest(ray, kEndless, kEveryLayer));
    EXPECT_FALSE(RaycastTest(ray, 5.0f, kEveryLayer));
    EXPECT_FALSE(Raycast(ray, kEndless, hit, 0));
    EXPECT_EQ(manager->RaycastAny(ray, kEndless, kEveryLayer), 1);

    BoxAt(Vector3f(0, 0, 20));
    EXPECT_EQ(RaycastAll(ray, kEndless, kEveryLayer).size(), 2u);
    // The near faces lie at 9 and 19, so a length of 15 reaches only the first box.
    const std::vector<RaycastHit>& result = RaycastAll(ray, 15.0f, kEveryLayer);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].collider, &near);
}

TEST_F(PhysicsQueryTest, AnInfiniteCapsuleCastSweepsAMillionMetres)
{
    BoxCollider& wall = BoxAt(Vector3f(0, 0, 6), Vector3f(10, 10, 2));
    RaycastHit hit;
    ASSERT_TRUE(CapsuleCast(Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.5f, Vector3f(0, 0, 1), hit, kEndless, kEveryLayer));
    // The wall's near face is at 5 and the capsule's radius is 0.5, so it travels 4.5 before
    // touching. A cast of length 3 therefore finds nothing.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-2f);
    EXPECT_EQ(hit.collider, &wall);
    // A sweep yields no position within a triangle, so the coordinate comes back as zero.
    EXPECT_EQ(hit.barycentricCoordinate, Vector2f(0, 0));
    EXPECT_EQ(CapsuleCastAll(Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.5f, Vector3f(0, 0, 1), kEndless, kEveryLayer).size(), 1u);
    EXPECT_FALSE(CapsuleCast(Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.5f, Vector3f(0, 0, 1), hit, 3.0f, kEveryLayer));
}

TEST_F(PhysicsQueryTest, OverlapSphereKeepsEachTouchingColliderOnce)
{
    // This box spans 0.5 to 2.5 along x and reaches into the sphere of radius 1; the next spans 2
    // to 4 and stays outside.
    BoxCollider& touching = BoxAt(Vector3f(1.5f, 0, 0));
    BoxAt(Vector3f(3, 0, 0));
    const std::vector<Collider*>& found = OverlapSphere(Vector3f(0, 0, 0), 1.0f, kEveryLayer);
    EXPECT_EQ(found, (std::vector<Collider*>{&touching}));
    EXPECT_TRUE(OverlapSphere(Vector3f(0, 0, 0), 1.0f, 0).empty());
    EXPECT_TRUE(CheckSphere(Vector3f(0, 0, 0), 1.0f, kEveryLayer));
    EXPECT_FALSE(CheckSphere(Vector3f(0, 5, 0), 1.0f, kEveryLayer));
    EXPECT_TRUE(CheckCapsule(Vector3f(0, -3, 0), Vector3f(0, 3, 0), 1.0f, kEveryLayer));
}

TEST_F(PhysicsQueryTest, ABodySweepsItsShapesAndWithoutAnActorFindsNothing)
{
    BoxCollider& wall = BoxAt(Vector3f(0, 0, 6), Vector3f(10, 10, 2));
    GameObject& mover = MakeObject({"Transform", "BoxCollider", "Rigidbody"});
    auto& body = *mover.QueryComponent<Rigidbody>();
    RaycastHit hit;
    ASSERT_TRUE(SweepTest(body, Vector3f(0, 0, 1), hit, kEndless));
    EXPECT_EQ(hit.collider, &wall);
    // The wall begins at 5 and the mover's own box reaches 0.5 ahead of its centre, which leaves
    // 4.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-2f);
    EXPECT_EQ(SweepTestAll(body, Vector3f(0, 0, 1), 10.0f).size(), 1u);

    // This body belongs to no game object and so has no actor to sweep. The queries answer with no
    // hits.
    Rigidbody& loose = *NewTestObject<Rigidbody>();
    EXPECT_TRUE(SweepTestAll(loose, Vector3f(0, 0, 1), 10.0f).empty());
    EXPECT_FALSE(SweepTest(loose, Vector3f(0, 0, 1), hit, 10.0f));
    DestroyObjectLocked(&loose);
}

TEST_F(PhysicsQueryTest, LayerCollisionIsIgnoredBothWaysAndOnlyForValidLayers)
{
    // One call clears two bits, bit 5 in row 3 and bit 3 in row 5, so the answer does not depend
    // on the order of the layers.
    manager->IgnoreLayerCollision(3, 5, true);
    EXPECT_EQ(manager->GetLayerCollisionMask(3) & (1u << 5), 0u);
    EXPECT_EQ(manager->GetLayerCollisionMask(5) & (1u << 3), 0u);
    EXPECT_TRUE(manager->GetIgnoreLayerCollision(5, 3));
    manager->IgnoreLayerCollision(3, 5, false);
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(3, 5));

    LogCapture log;
    // Valid layers run from 0 to 31. The call with 32 is logged and changes nothing, so the row of
    // layer 0 stays full.
    manager->IgnoreLayerCollision(32, 0, true);
    EXPECT_TRUE(log.Contains("layer numbers must be between 0 and 32"));
    EXPECT_FALSE(manager->GetIgnoreLayerCollision(0, -1));
    EXPECT_EQ(manager->GetLayerCollisionMask(0), 0xFFFFFFFFu);
}

TEST_F(PhysicsQueryTest, IgnoringAColliderPairNeedsBothShapesAndEndsWithThem)
{
    BoxCollider& first = BoxAt(Vector3f(0, 0, 0));
    BoxCollider& second = BoxAt(Vector3f(0, 0, 0));
    IgnoreCollision(first, second, true);
    EXPECT_EQ(GetDynamicsScene()->getShapePairFlags(*first.GetShape(), *second.GetShape()), 1u);
    // The ignore flag is tied to the pair of shapes, not to the colliders. Building a new shape
    // loses it, and the pair has to be ignored again.
    first.ReCreate();
    EXPECT_EQ(GetDynamicsScene()->getShapePairFlags(*first.GetShape(), *second.GetShape()), 0u);

    // A disabled collider cannot take part in a pair, so the call below is refused with a log
    // entry.
    second.SetEnabled(false);
    LogCapture log;
    IgnoreCollision(first, second, true);
    EXPECT_TRUE(log.Contains("Ignore collision failed. Both colliders need to be activated when calling this IgnoreCollision"));
}

TEST_F(PhysicsQueryTest, TextureCoordinatesComeFromTheMesh)
{
    FakePhysicsMeshes meshes;
    FakePhysicsMeshes::Mesh& data = meshes.AddCube(7);
    // The hit's two coordinates weigh the second and third corner, and the first gets the rest:
    // 0.25 * (1, 0) + 0.5 * (0, 1) gives (0.25, 0.5).
    data.texCoords[0] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
    data.indices = {0, 1, 2};
    auto& mesh = AddCollider<MeshCollider>("MeshCollider");
    mesh.SetSharedMesh(7);
    const Vector2f uv(0.25f, 0.5f);
    EXPECT_EQ(CalculateRaycastTexCoord(&mesh, uv, Vector3f(), 0, 0), Vector2f(0.25f, 0.5f));
    // Without a second channel the first serves.
    EXPECT_EQ(CalculateRaycastTexCoord(&mesh, uv, Vector3f(), 0, 1), Vector2f(0.25f, 0.5f));
    // With all corners at (1, 1), every weighting gives (1, 1), which shows that the second
    // channel is now the one read.
    data.texCoords[1] = {Vector2f(1, 1), Vector2f(1, 1), Vector2f(1, 1)};
    EXPECT_EQ(CalculateRaycastTexCoord(&mesh, uv, Vector3f(), 0, 1), Vector2f(1, 1));
    // The mesh has a single triangle, so index 3 is out of range and gives zero, as does a
    // collider that is not a mesh.
    EXPECT_EQ(CalculateRaycastTexCoord(&mesh, uv, Vector3f(), 3, 0), Vector2f(0, 0));
    EXPECT_EQ(CalculateRaycastTexCoord(&BoxAt(Vector3f(0, 0, 0)), uv, Vector3f(), 0, 0), Vector2f(0, 0));
}

TEST_F(PhysicsQueryTest, TextureCoordinatesOnATerrainComeFromItsPlacement)
{
    FakeTerrain terrain;
    SetPhysicsMeshAccess(&terrain);
    auto& collider = AddCollider<Collider>("TerrainCollider");
    // The coordinate comes from the hit point, not from a triangle: (60 - 10) / 100 is 0.5, and
    // (70 - 20) / 200 is 0.25. The height plays no part.
    const Vector2f onTerrain = CalculateRaycastTexCoord(&collider, Vector2f(0, 0), Vector3f(60, 5, 70), 0, 0);
    EXPECT_NEAR(onTerrain.x, 0.5f, 1e-6f);
    EXPECT_NEAR(onTerrain.y, 0.25f, 1e-6f);
    // The fake is a local object, so the global pointer to it must be cleared before the test
    // returns.
    SetPhysicsMeshAccess(nullptr);
}
