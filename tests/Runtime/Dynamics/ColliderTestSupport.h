#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "External/physicskit/Actor.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/Shape.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"

// Game objects with colliders in the dynamics scene, destroyed after the test.
class ColliderTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (int instanceID : m_Created)
            if (Object* object = LookUpLoadedObject(instanceID))
                DestroyObjectImmediately(object);
    }

    template <class T> T& AddCollider(const char* className, bool active = true)
    {
        GameObject& gameObject = CreateGameObjectWithHideFlags("collider", active, 0, {"Transform", className});
        m_Created.push_back(gameObject.GetInstanceID());
        return *gameObject.QueryComponent<T>();
    }

    static Transform& TransformOf(Component& component)
    {
        return *component.GetGameObject()->QueryComponent<Transform>();
    }

    static std::uint32_t ActorCount() { return GetDynamicsScene()->getNbActors(); }

    ScopedPhysicsManager manager;

private:
    std::vector<int> m_Created;
};
