/*
 * Checks the effect of a ConstantForce on the velocity and position of the Rigidbody beside it.
 * Each test sets a force or torque, runs a number of fixed steps and compares the result with
 * force times time. Steps must drive both managers, since the force component works through the
 * fixed behaviours and the body moves in the physics step.
 */
#include <gtest/gtest.h>

#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Geometry/Quaternion.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"

class ConstantForceTest : public ColliderTest
{
protected:
    ConstantForce& MakePushedBody()
    {
        return *MakeObject({"Transform", "Rigidbody", "ConstantForce"}).QueryComponent<ConstantForce>();
    }

    static Rigidbody& BodyOf(Component& component) { return *component.GetGameObject()->QueryComponent<Rigidbody>(); }

    // The fixed behaviours run before each physics step, as in the player loop.
    void Steps(int count)
    {
        for (int step = 0; step < count; ++step)
        {
            // Updated before the physics step, so a force applied here acts within that same step.
            GetFixedBehaviourManager()->Update();
            manager->FixedUpdate();
        }
    }

    ScopedTimeManager time;
};

TEST_F(ConstantForceTest, AnUpwardForceOfTheWeightHoldsABodyAgainstGravity)
{
    ConstantForce& push = MakePushedBody();
    TransformOf(push).SetPosition(Vector3f(0, 3, 0));
    // Equals the weight of a body of mass 1 under gravity of 9.81, so the two cancel and the
    // height stays at 3.
    push.SetForce(Vector3f(0, 9.81f, 0));
    Steps(50);
    EXPECT_NEAR(TransformOf(push).GetPosition().y, 3.0f, 1e-4f);
}

TEST_F(ConstantForceTest, ARelativeForcePushesAlongTheBodysOwnAxes)
{
    ConstantForce& push = MakePushedBody();
    BodyOf(push).SetUseGravity(false);
    // A quarter turn about +y takes local +z to world +x. A force of 1 over 50 steps of 0.02 s
    // then gives a mass of 1 a speed of 1 along x.
    TransformOf(push).SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707964f));
    push.SetRelativeForce(Vector3f(0, 0, 1));
    Steps(50);
    ExpectNear(BodyOf(push).GetVelocity(), Vector3f(1, 0, 0), 1e-3f);
}

TEST_F(ConstantForceTest, TorquesInWorldAndBodyFramesAddUp)
{
    ConstantForce& push = MakePushedBody();
    BodyOf(push).SetUseGravity(false);
    // Drag would take off part of the spin at each step and spoil the exact sum checked below.
    BodyOf(push).SetAngularDrag(0);
    TransformOf(push).SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), 1.5707964f));
    push.SetTorque(Vector3f(0, 0, 0.1f));
    push.SetRelativeTorque(Vector3f(0.1f, 0, 0));
    Steps(10);
    // Local +x turned a quarter about +z is world +y; a body without colliders has unit inertia.
    const Vector3f spin = BodyOf(push).GetAngularVelocity();
    EXPECT_NEAR(spin.y / spin.z, 1.0f, 1e-3f);
    // The torque of 0.1 acts for 10 * 0.02 = 0.2 s, which gives a spin of 0.02 about z.
    EXPECT_NEAR(spin.z, 0.1f * 10 * 0.02f, 1e-4f);
}

TEST_F(ConstantForceTest, PushesOnlyWhileEnabledAndOnlyABodyOfItsOwnObject)
{
    ConstantForce& push = MakePushedBody();
    BodyOf(push).SetUseGravity(false);
    push.SetForce(Vector3f(1, 0, 0));
    push.SetEnabled(false);
    Steps(5);
    ExpectNear(BodyOf(push).GetVelocity(), Vector3f(0, 0, 0));
    push.SetEnabled(true);
    Steps(5);
    // The five disabled steps added nothing, so the five enabled ones give 1 * 5 * 0.02 = 0.1.
    EXPECT_NEAR(BodyOf(push).GetVelocity().x, 0.1f, 1e-4f);

    // A constant force whose own object has no body leaves the parent's alone.
    GameObject& child = MakeObject({"Transform"});
    child.QueryComponent<Transform>()->SetParent(&TransformOf(push), 0);
    auto* orphan = static_cast<ConstantForce*>(CreateComponent(child, ConstantForce::kClassID, nullptr, nullptr));
    ASSERT_NE(orphan, nullptr);
    orphan->SetForce(Vector3f(100, 0, 0));
    // With the parent's own force off, a change could come only from the orphan. Its force of 100
    // would add 10 in five steps, far above the tolerance.
    push.SetEnabled(false);
    Steps(5);
    EXPECT_NEAR(BodyOf(push).GetVelocity().x, 0.1f, 1e-4f);
}
