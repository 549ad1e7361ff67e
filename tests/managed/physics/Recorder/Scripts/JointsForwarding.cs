using System;
using System.Reflection;
using MirunEngine;

// Joints, wheels, controllers and cloth on objects without a native side;
// the recorder standing in for the native side shows what reached it.
static class JointsForwarding
{
    static readonly Vector3 a = new Vector3(1f, 2f, 3f);

    // A motor read is a copy: changing it records nothing until it is assigned back.
    public static void MotorCopy(object j)
    {
        HingeJoint hinge = (HingeJoint)j;
        JointMotor motor = hinge.motor;
        motor.targetVelocity = 2f;
        motor.force = 3f;
        motor.freeSpin = true;
        Check.Equal(3f, motor.force, "the copy changed");
        hinge.motor = motor;
    }

    // The stand-in's limits carry hardness 7 and 9, which the write returns.
    public static void LimitsRoundTrip(object j)
    {
        HingeJoint hinge = (HingeJoint)j;
        JointLimits limits = hinge.limits;
        limits.min = 30f;
        limits.max = -30f;
        hinge.limits = limits;
    }

    public static void SpringWrite(object j)
    {
        JointSpring spring = new JointSpring();
        spring.spring = 1f;
        spring.damper = 2f;
        spring.targetPosition = 3f;
        ((HingeJoint)j).spring = spring;
    }

    public static void JointBase(object j)
    {
        Joint joint = (Joint)j;
        joint.axis = a;
        joint.anchor.ToString();
    }

    public static void SoftLimitAlias()
    {
        SoftJointLimit limit = new SoftJointLimit();
        limit.bouncinessAlias = 0.25f;
        Check.Equal(0.25f, limit.bounciness, "the alias writes the bounciness");
        limit.bounciness = 0.5f;
        Check.Equal(0.5f, limit.bouncinessAlias, "and reads it");
    }

    public static void BothDrives(object j)
    {
        JointDrive drive = new JointDrive();
        drive.mode = JointDriveMode.PositionAndVelocity;
        drive.maximumForce = 4f;
        ((ConfigurableJoint)j).xDrive = drive;
    }

    // Every property written, then read, in declaration order.
    public static void EveryCharacterJointProperty(object j)
    {
        CharacterJoint joint = (CharacterJoint)j;
        SoftJointLimit limit = new SoftJointLimit();
        limit.limit = 5f;
        joint.swingAxis = a; joint.swingAxis.ToString();
        joint.lowTwistLimit = limit; joint.lowTwistLimit.ToString();
        joint.highTwistLimit = limit; joint.highTwistLimit.ToString();
        joint.swing1Limit = limit; joint.swing1Limit.ToString();
        joint.swing2Limit = limit; joint.swing2Limit.ToString();
        joint.targetRotation = new Quaternion(0f, 0f, 0f, 1f); joint.targetRotation.ToString();
        joint.targetAngularVelocity = a; joint.targetAngularVelocity.ToString();
        JointDrive drive = new JointDrive();
        drive.positionSpring = 5f;
        joint.rotationDrive = drive; joint.rotationDrive.ToString();
    }

    public static void EveryConfigurableJointProperty(object j)
    {
        ConfigurableJoint joint = (ConfigurableJoint)j;
        SoftJointLimit limit = new SoftJointLimit();
        limit.limit = 5f;
        JointDrive drive = new JointDrive();
        drive.positionSpring = 5f;
        Quaternion rotation = new Quaternion(0f, 0f, 0f, 1f);
        joint.secondaryAxis = a; joint.secondaryAxis.ToString();
        joint.xMotion = ConfigurableJointMotion.Free; joint.xMotion.ToString();
        joint.yMotion = ConfigurableJointMotion.Free; joint.yMotion.ToString();
        joint.zMotion = ConfigurableJointMotion.Free; joint.zMotion.ToString();
        joint.angularXMotion = ConfigurableJointMotion.Free; joint.angularXMotion.ToString();
        joint.angularYMotion = ConfigurableJointMotion.Free; joint.angularYMotion.ToString();
        joint.angularZMotion = ConfigurableJointMotion.Free; joint.angularZMotion.ToString();
        joint.linearLimit = limit; joint.linearLimit.ToString();
        joint.lowAngularXLimit = limit; joint.lowAngularXLimit.ToString();
        joint.highAngularXLimit = limit; joint.highAngularXLimit.ToString();
        joint.angularYLimit = limit; joint.angularYLimit.ToString();
        joint.angularZLimit = limit; joint.angularZLimit.ToString();
        joint.targetPosition = a; joint.targetPosition.ToString();
        joint.targetVelocity = a; joint.targetVelocity.ToString();
        joint.xDrive = drive; joint.xDrive.ToString();
        joint.yDrive = drive; joint.yDrive.ToString();
        joint.zDrive = drive; joint.zDrive.ToString();
        joint.targetRotation = rotation; joint.targetRotation.ToString();
        joint.targetAngularVelocity = a; joint.targetAngularVelocity.ToString();
        joint.rotationDriveMode = RotationDriveMode.Slerp; joint.rotationDriveMode.ToString();
        joint.angularXDrive = drive; joint.angularXDrive.ToString();
        joint.angularYZDrive = drive; joint.angularYZDrive.ToString();
        joint.slerpDrive = drive; joint.slerpDrive.ToString();
        joint.projectionMode = JointProjectionMode.PositionOnly; joint.projectionMode.ToString();
        joint.projectionDistance = 5f; joint.projectionDistance.ToString();
        joint.projectionAngle = 5f; joint.projectionAngle.ToString();
        joint.configuredInWorldSpace = true; joint.configuredInWorldSpace.ToString();
        joint.swapBodies = true; joint.swapBodies.ToString();
    }

    public static void ConstantForceBits(object c)
    {
        ((ConstantForce)c).force = new Vector3(1e-7f, -0.0f, 3.4e38f);
        ((ConstantForce)c).relativeTorque.ToString();
    }

    // The stand-in's curve is (1, 2, 3, 4, 5).
    public static void FrictionOneField(object w)
    {
        WheelCollider wheel = (WheelCollider)w;
        WheelFrictionCurve curve = wheel.forwardFriction;
        curve.extremumValue = 9f;
        wheel.forwardFriction = curve;
        wheel.suspensionSpring.ToString();
    }

    public static void GroundHitIsTheInternalCall()
    {
        MethodInfo method = typeof(WheelCollider).GetMethod("GetGroundHit");
        Check.That((method.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) != 0, "no managed body");
        WheelHit hit = new WheelHit();
        hit.force = 2f;
        hit.collider = null;
        Check.Equal(2f, hit.force, "a hit's fields are plain");
    }

    // The stand-in scribbles over what it is given and answers "below".
    public static void MovePassesACopy(object c)
    {
        CharacterController controller = (CharacterController)c;
        Vector3 motion = a;
        Check.Equal(CollisionFlags.Below, controller.Move(motion), "the flags come back");
        Check.Equal(a, motion, "the caller's motion is untouched");
        controller.SimpleMove(motion);
        controller.velocity.ToString();
    }

    public static void HitPushAndCollider()
    {
        ControllerColliderHit hit = new ControllerColliderHit();
        FieldInfo push = typeof(ControllerColliderHit).GetField("m_Push", BindingFlags.Instance | BindingFlags.NonPublic);
        hit.push = true;
        Check.Equal(1, (int)push.GetValue(hit), "true is stored as 1");
        hit.push = false;
        Check.Equal(0, (int)push.GetValue(hit), "false as 0");
        push.SetValue(hit, 5);
        Check.That(hit.push, "any other number reads true");
        Check.Throws<NullReferenceException>(() => hit.rigidbody.ToString(), "no collider behind the hit");
        Check.Throws<NullReferenceException>(() => hit.gameObject.ToString(), "no game object either");
        Check.Throws<NullReferenceException>(() => hit.transform.ToString(), "nor a transform");
    }

    public static void ClothForce(object c) { ((InteractiveCloth)c).AddForceAtPosition(a, a, 2f); }
    public static void AttachPlain(object c, object d) { ((InteractiveCloth)c).AttachToCollider((Collider)d); }
    public static void AttachTearable(object c, object d) { ((InteractiveCloth)c).AttachToCollider((Collider)d, true); }
    public static void FadeIn(object c) { ((SkinnedCloth)c).SetEnabledFading(true); }
    public static void ClothAcceleration(object c) { ((Cloth)c).externalAcceleration = a; ((Cloth)c).randomAcceleration.ToString(); }
}
