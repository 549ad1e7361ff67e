#pragma once

#include "External/physicskit/Joint.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"

// Joints on boxed bodies in the dynamics scene, with a fixed step of 0.02.
class JointTest : public ColliderTest
{
protected:
    template <class T> T& MakeJoint(const char* className)
    {
        GameObject& object = MakeObject({"Transform", "BoxCollider", "Rigidbody", className});
        return *object.QueryComponent<T>();
    }

    template <class Desc> static Desc KitSettings(const Joint& joint)
    {
        Desc desc;
        joint.GetKitJoint()->saveToDesc(desc);
        return desc;
    }

    ScopedTimeManager time;
};
