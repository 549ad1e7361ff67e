using System;
using MirunEngine;

// Joints, constant forces, wheels and controllers on components the test
// made; each case checks what scripts see, the test what the kit got.
static class ManagedJointCases
{
    public static void HingeLimitsAsWritten(HingeJoint hinge)
    {
        JointLimits limits = hinge.limits;
        limits.min = 30f;
        limits.max = -30f;
        hinge.limits = limits;
        hinge.useLimits = true;
        Check.Equal(30f, hinge.limits.min, "min as written");
        Check.Equal(-30f, hinge.limits.max, "max as written");

        JointMotor motor = hinge.motor;
        float force = motor.force;
        motor.force = force + 3f;
        Check.Equal(force, hinge.motor.force, "a changed copy changes nothing");
        hinge.motor = motor;
        Check.Equal(force + 3f, hinge.motor.force, "until it is assigned back");

        hinge.connectedBody = null;
        Check.That((object)hinge.connectedBody == null, "attached to the world");
    }

    public static void AHingeOutsideTheWorldReadsNoMotion(HingeJoint hinge)
    {
        hinge.gameObject.active = false;
        Check.Equal(0f, hinge.angle, "no angle");
        Check.Equal(0f, hinge.velocity, "no velocity");
    }

    public static void ConfigurableTwistAndProjection(ConfigurableJoint joint)
    {
        joint.angularXMotion = ConfigurableJointMotion.Limited;
        SoftJointLimit low = joint.lowAngularXLimit;
        low.limit = 30f;
        joint.lowAngularXLimit = low;
        SoftJointLimit high = joint.highAngularXLimit;
        high.limit = -30f;
        joint.highAngularXLimit = high;
        joint.projectionAngle = 180f;
        Check.Equal(30f, joint.lowAngularXLimit.limit, "the low twist as written");
        Check.Equal(-30f, joint.highAngularXLimit.limit, "the high twist as written");
        Check.Equal(180f, joint.projectionAngle, "degrees to scripts");
    }

    static bool SameBits(Vector3 a, Vector3 b)
    {
        return BitConverter.ToInt32(BitConverter.GetBytes(a.x), 0) == BitConverter.ToInt32(BitConverter.GetBytes(b.x), 0) &&
               BitConverter.ToInt32(BitConverter.GetBytes(a.y), 0) == BitConverter.ToInt32(BitConverter.GetBytes(b.y), 0) &&
               BitConverter.ToInt32(BitConverter.GetBytes(a.z), 0) == BitConverter.ToInt32(BitConverter.GetBytes(b.z), 0);
    }

    public static void ConstantForceValues(ConstantForce push)
    {
        Check.Equal(Vector3.zero, push.force, "a new force");
        Check.Equal(Vector3.zero, push.relativeForce, "a new relative force");
        Check.Equal(Vector3.zero, push.torque, "a new torque");
        Check.Equal(Vector3.zero, push.relativeTorque, "a new relative torque");
        Vector3 odd = new Vector3(1e-7f, -0.0f, 3.4e38f);
        push.force = odd;
        Check.That(SameBits(odd, push.force), "the force bit for bit");
        push.force = new Vector3(0f, 50f, 0f);
    }

    public static void Disable(Behaviour behaviour) { behaviour.enabled = false; }
    public static void MakeKinematic(Rigidbody body) { body.isKinematic = true; }

    public static void ShapeOnlyWheelValues(WheelCollider wheel)
    {
        wheel.steerAngle = 30f;
        Check.Near(30f, wheel.steerAngle, 1e-4f, "steering with a shape");
        wheel.enabled = false;
        Check.Equal(0f, wheel.steerAngle, "no shape, no steering");
        wheel.motorTorque = 5f;
        Check.Equal(0f, wheel.motorTorque, "a torque without a shape is lost");
        wheel.radius = 0.7f;
        Check.Equal(0.7f, wheel.radius, "the radius is the collider's");
        wheel.enabled = true;
        Check.Equal(0f, wheel.steerAngle, "the steering set before stays lost");
        wheel.mass = 0f;
        Check.Equal(0.00001f, wheel.mass, "the least mass");

        WheelFrictionCurve curve = wheel.forwardFriction;
        curve.extremumValue = 9f;
        wheel.forwardFriction = curve;
        Check.Equal(curve, wheel.forwardFriction, "one field changed");

        WheelHit hit = new WheelHit();
        hit.force = 7f;
        Check.That(!wheel.GetGroundHit(out hit), "no ground in the air");
        Check.Equal(7f, hit.force, "the record as it was");
        Check.That(!wheel.isGrounded, "not grounded");
    }

    public static float Rpm(WheelCollider wheel) { return wheel.rpm; }

    public static void ControllerMoves(CharacterController controller)
    {
        controller.Move(Vector3.zero);
        Check.Equal(Vector3.zero, controller.velocity, "a zero move");

        controller.Move(new Vector3(0f, -1f, 0f));
        Check.That(controller.isGrounded, "landed");
        Check.That((controller.collisionFlags & CollisionFlags.Below) != 0, "below");

        float level = controller.transform.position.y;
        controller.SimpleMove(new Vector3(0f, 10f, 0f));
        Check.That(controller.transform.position.y <= level + 1e-4f, "the speed's y is ignored");

        // Leave the ground at 1 unit a second, then ask for 7 in the air.
        controller.SimpleMove(new Vector3(1f, 0f, 0f));
        controller.Move(new Vector3(0f, 3f, 0f));
        Check.That(!controller.isGrounded, "in the air");
        float x = controller.transform.position.x;
        controller.SimpleMove(new Vector3(7f, 0f, 0f));
        Check.Near(0.02f, controller.transform.position.x - x, 1e-4f, "the speed it left the ground with");
    }
}

// Tells what the first controller hit it hears of looks like through the public members.
public class ControllerHitWitness : MonoBehaviour
{
    public static string Seen = "";

    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        if (Seen.Length > 0)
            return;
        Seen = "controller " + hit.controller.name + ", collider " + hit.collider.name + ", object " + hit.gameObject.name +
               ", transform " + hit.transform.name + ", body " + (hit.rigidbody == null ? "none" : hit.rigidbody.name) +
               ", push " + hit.push + ", below " + (hit.point.y < hit.controller.transform.position.y) +
               ", normal up " + (hit.normal.y > 0.9f) + ", moved down " + (hit.moveDirection.y < 0f) +
               ", length " + hit.moveLength.ToString("0.0");
    }
}

static class ManagedClothCases
{
    public static void CoefficientsAndFading(SkinnedCloth cloth)
    {
        ClothSkinningCoefficient[] read = cloth.coefficients;
        Check.Equal(100, read.Length, "one per vertex");
        read[0].maxDistance = 3f;
        Check.That(cloth.coefficients[0].maxDistance != 3f, "a changed copy changes nothing");
        cloth.coefficients = cloth.coefficients;
        Check.Equal(read[1], cloth.coefficients[1], "assigned back unchanged");
        ClothSkinningCoefficient[] short_ = new ClothSkinningCoefficient[99];
        short_[0].maxDistance = 3f;
        cloth.coefficients = short_;
        Check.Equal(100, cloth.coefficients.Length, "one too few is refused");
        Check.That(cloth.coefficients[0].maxDistance != 3f, "and changes nothing");

        cloth.SetEnabledFading(false, 2f);
        Check.That(cloth.enabled, "fading out does not disable at once");
    }
}
