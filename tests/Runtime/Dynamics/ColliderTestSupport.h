/*
 * Provides the fixture for tests that need real colliders: objects are built from component names,
 * their instance IDs are remembered, and TearDown destroys those that are left. AddCollider goes
 * through MakeObject, so its objects are tracked in the same way.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "External/physicskit/Actor.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/Shape.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"

inline void ExpectNear(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5f)
{
    // Compared per component, so a failure names the axis that is off.
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Game objects with colliders in the dynamics scene, destroyed after the test.
class ColliderTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // IDs are kept rather than pointers because a test may destroy an object itself; the
        // lookup then gives null and the entry is skipped.
        for (int instanceID : m_Created)
            if (Object* object = LookUpLoadedObject(instanceID))
                DestroyObjectImmediately(object);
    }

    template <class T> T& AddCollider(const char* className, bool active = true)
    {
        return *MakeObject({"Transform", className}, active).template QueryComponent<T>();
    }

    GameObject& MakeObject(std::initializer_list<const char*> componentNames, bool active = true)
    {
        GameObject& gameObject = CreateGameObjectWithHideFlags("physics", active, 0, componentNames);
        m_Created.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    static Transform& TransformOf(Component& component)
    {
        // Dereferenced unchecked, so the object must have been made with a "Transform".
        return *component.GetGameObject()->QueryComponent<Transform>();
    }

    static std::uint32_t ActorCount() { return GetDynamicsScene()->getNbActors(); }

    ScopedPhysicsManager manager;

private:
    std::vector<int> m_Created;
};
