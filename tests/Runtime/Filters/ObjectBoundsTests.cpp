/*
 * Checks the world and local bounds computed for a game object from its renderer, and a collider
 * that takes its size from them. Both functions return whether bounds were found and write the box
 * through a reference. AABB takes a centre and half sizes.
 */
#include "Runtime/Filters/ObjectBounds.h"

#include <gtest/gtest.h>

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "tests/Runtime/support/TestRenderer.h"

namespace
{
class ObjectBoundsTest : public ::testing::Test
{
protected:
    SceneFixture fixture;
};

TEST_F(ObjectBoundsTest, ADisabledButVisibleRendererStillGivesTheBounds)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    renderer.SetLocalBounds(AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3)));
    renderer.GetGameObject()->QueryComponent<Transform>()->SetLocalPosition(Vector3f(0, 10, 0));
    renderer.SetEnabled(false);
    AABB world;
    ASSERT_TRUE(CalculateObjectWorldBounds(*renderer.GetGameObject(), world));
    // The object's position is added to the centre, (1, 0, 0) + (0, 10, 0); the local box below is
    // free of it.
    EXPECT_EQ(world, AABB(Vector3f(1, 10, 0), Vector3f(1, 2, 3)));
    AABB local;
    ASSERT_TRUE(CalculateObjectBounds(*renderer.GetGameObject(), local));
    EXPECT_EQ(local, AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3)));

    renderer.SetVisible(false);
    EXPECT_FALSE(CalculateObjectWorldBounds(*renderer.GetGameObject(), world)) << "no mesh filter either";
    // A failed call overwrites the box from the successful one, so callers can't pick up stale
    // bounds.
    EXPECT_EQ(world, AABB::zero);
}

TEST_F(ObjectBoundsTest, NeitherRendererNorMeshGivesZeroBoundsAndNotFound)
{
    GameObject& bare = CreateGameObject("Bare", {"Transform"});
    // Filled with ones so that the reset to zero is visible.
    AABB bounds(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    EXPECT_FALSE(CalculateObjectWorldBounds(bare, bounds));
    EXPECT_EQ(bounds, AABB::zero);
    bounds = AABB(Vector3f(1, 1, 1), Vector3f(1, 1, 1));
    EXPECT_FALSE(CalculateObjectBounds(bare, bounds));
    EXPECT_EQ(bounds, AABB::zero);
    DestroyObjectImmediately(&bare);
}

TEST_F(ObjectBoundsTest, LocalBoundsUndoTheObjectsOwnScale)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    renderer.SetLocalBounds(AABB(Vector3f(0, 1, 0), Vector3f(0.5f, 1, 0.5f)));
    Transform& transform = *renderer.GetGameObject()->QueryComponent<Transform>();
    transform.SetLocalScale(Vector3f(2, 3, 4));
    transform.SetLocalPosition(Vector3f(5, 5, 5));
    AABB local;
    // In world space the box has its centre at y 3 * 1 + 5 = 8 and half sizes (1, 3, 2). Taking
    // off the position and dividing by the scale gives back 1 and (0.5, 1, 0.5), apart from
    // rounding.
    ASSERT_TRUE(CalculateObjectBounds(*renderer.GetGameObject(), local));
    EXPECT_NEAR(local.m_Center.y, 1.0f, 1e-5f);
    EXPECT_NEAR(local.m_Extent.x, 0.5f, 1e-5f);
    EXPECT_NEAR(local.m_Extent.y, 1.0f, 1e-5f);
    EXPECT_NEAR(local.m_Extent.z, 0.5f, 1e-5f);
}

TEST_F(ObjectBoundsTest, ABoxColliderFitsItselfToTheRenderersBounds)
{
    TestRenderer& renderer = fixture.MakeRenderer();
    // Must be set before the collider is added, since adding is what fits it.
    renderer.SetLocalBounds(AABB(Vector3f(0, 1, 0), Vector3f(0.5f, 1, 2)));
    std::string error;
    auto* collider = static_cast<BoxCollider*>(
        AddComponent(*renderer.GetGameObject(), BoxCollider::kClassID, nullptr, &error));
    ASSERT_NE(collider, nullptr) << error;
    EXPECT_EQ(collider->GetCenter(), Vector3f(0, 1, 0));
    // The collider stores full sizes, twice the half sizes (0.5, 1, 2).
    EXPECT_EQ(collider->GetSize(), Vector3f(1, 2, 4));
}
} // namespace
