using System;
using System.Collections.Generic;
using System.Reflection;
using MirunEngine;
using Object = MirunEngine.Object;

// Physics from C#, on game objects each case makes and destroys. The calls
// are reached through reflection: their public forms are not this layer's.
static class PhysicsCases
{
    static List<GameObject> made = new List<GameObject>();
    const int EveryLayer = -1;

    static object Call(Type type, string name, object self, object[] arguments)
    {
        // Public overloads share the calls' names: the one taking these arguments.
        MethodInfo method = null;
        foreach (MethodInfo candidate in type.GetMethods(BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance))
        {
            if (candidate.Name == name && candidate.GetParameters().Length == arguments.Length)
                method = candidate;
        }
        Check.That(method != null, type.Name + "." + name + " is declared");
        try
        {
            return method.Invoke(self, arguments);
        }
        catch (TargetInvocationException thrown)
        {
            throw thrown.InnerException;
        }
    }

    static object Physics(string name, params object[] arguments)
    {
        return Call(typeof(Physics), name, null, arguments);
    }

    static T Make<T>(string name, Vector3 position) where T : Component
    {
        GameObject gameObject = new GameObject(name);
        made.Add(gameObject);
        gameObject.transform.position = position;
        return gameObject.AddComponent<T>();
    }

    static BoxCollider Box(string name, Vector3 position, Vector3 size)
    {
        BoxCollider box = Make<BoxCollider>(name, position);
        Call(typeof(BoxCollider), "INTERNAL_set_size", box, new object[] { size });
        return box;
    }

    static void Run(Action body)
    {
        try
        {
            body();
        }
        finally
        {
            foreach (GameObject gameObject in made)
                Object.DestroyImmediate(gameObject);
            made.Clear();
        }
    }

    static bool Raycast(Vector3 origin, Vector3 direction, object[] arguments)
    {
        arguments[0] = origin;
        arguments[1] = direction;
        return (bool)Physics("INTERNAL_CALL_Internal_Raycast", arguments);
    }

    static RaycastHit Hit(object[] arguments, int index)
    {
        return (RaycastHit)arguments[index];
    }

    public static void RaysNormaliseTheirDirectionAndRefuseShortOnes()
    {
        Run(() => {
            BoxCollider box = Box("wall", new Vector3(0f, 0f, 10f), new Vector3(2f, 2f, 2f));
            object[] arguments = { null, null, null, 100f, EveryLayer };
            Check.That(Raycast(Vector3.zero, new Vector3(0f, 0f, 5f), arguments), "a long direction hits");
            RaycastHit longHit = Hit(arguments, 2);
            Check.That(longHit.collider == box, "the hit names the wall");
            Check.Near(9f, longHit.distance, 1e-4f, "distance along the unit direction");
            Check.That(Raycast(Vector3.zero, new Vector3(0f, 0f, 1f), arguments), "a unit direction hits");
            Check.Near(longHit.distance, Hit(arguments, 2).distance, 0f, "the same distance either way");
            Check.Equal(longHit.point, Hit(arguments, 2).point, "the same point either way");

            // The record still names the wall: a refused query clears it.
            Vector3[] refused = { Vector3.zero, new Vector3(0f, 0f, 0.00001f), new Vector3(float.NaN, 0f, 1f) };
            foreach (Vector3 direction in refused)
            {
                Check.That(!Raycast(Vector3.zero, direction, arguments), "no hit along " + direction);
                Check.That((object)Hit(arguments, 2).collider == null, "a cleared collider along " + direction);
                Check.That(Raycast(Vector3.zero, Vector3.forwardUnit, arguments), "hit again");
            }
            Check.That(Raycast(Vector3.zero, new Vector3(0f, 0f, 0.00002f), arguments), "just longer than the shortest");

            // Whatever endless or undefined values find, the query returns.
            Raycast(Vector3.zero, new Vector3(0f, 0f, float.PositiveInfinity), arguments);
            arguments[3] = float.NaN;
            Raycast(Vector3.zero, Vector3.forwardUnit, arguments);
            Physics("INTERNAL_CALL_RaycastAll", Vector3.zero, new Vector3(float.NegativeInfinity, 0f, 1f), float.PositiveInfinity, EveryLayer);
            arguments[3] = float.PositiveInfinity;
            Check.That(Raycast(Vector3.zero, Vector3.forwardUnit, arguments), "an endless ray hits");

            Check.That((bool)Physics("INTERNAL_CALL_Internal_RaycastTest", Vector3.zero, Vector3.forwardUnit, 100f, EveryLayer), "test form hits");
            Check.That(!(bool)Physics("INTERNAL_CALL_Internal_RaycastTest", Vector3.zero, Vector3.zero, 100f, EveryLayer), "test form refuses zero");
            Check.That(!(bool)Physics("INTERNAL_CALL_Internal_RaycastTest", Vector3.zero, Vector3.forwardUnit, 100f, 0), "an empty mask hits nothing");
        });
    }

    public static void AllHitsComeAsANewArray()
    {
        Run(() => {
            BoxCollider near = Box("near", new Vector3(0f, 0f, 10f), Vector3.one);
            BoxCollider far = Box("far", new Vector3(0f, 0f, 20f), Vector3.one);
            RaycastHit[] hits = (RaycastHit[])Physics("INTERNAL_CALL_RaycastAll", Vector3.zero, Vector3.forwardUnit, 100f, EveryLayer);
            Check.Equal(2, hits.Length, "both boxes");
            bool nearFound = false, farFound = false;
            foreach (RaycastHit hit in hits)
            {
                nearFound |= hit.collider == near && Math.Abs(hit.distance - 9.5f) < 1e-4f;
                farFound |= hit.collider == far && Math.Abs(hit.distance - 19.5f) < 1e-4f;
            }
            Check.That(nearFound && farFound, "each hit names its box at its distance");

            RaycastHit[] again = (RaycastHit[])Physics("INTERNAL_CALL_RaycastAll", Vector3.zero, Vector3.backUnit, 100f, EveryLayer);
            Check.Equal(0, again.Length, "nothing behind");
            Check.Equal(2, hits.Length, "the first array keeps its hits");
            Check.That(hits[0].collider != null, "and its colliders");
            RaycastHit[] refused = (RaycastHit[])Physics("INTERNAL_CALL_RaycastAll", Vector3.zero, Vector3.zero, 100f, EveryLayer);
            Check.That(refused != null && refused.Length == 0, "a zero direction gives an empty array");
            RaycastHit[] capsules = (RaycastHit[])Physics("INTERNAL_CALL_CapsuleCastAll", Vector3.zero, Vector3.upUnit, 0.25f, Vector3.zero, 100f, EveryLayer);
            Check.That(capsules != null && capsules.Length == 0, "a zero capsule direction gives an empty array");

            Collider[] overlapping = (Collider[])Physics("INTERNAL_CALL_OverlapSphere", new Vector3(0f, 0f, 10f), 1f, EveryLayer);
            Check.Equal(1, overlapping.Length, "one collider in the sphere");
            Check.That(overlapping[0] == near, "the near box");
            Check.That((bool)Physics("INTERNAL_CALL_CheckSphere", new Vector3(0f, 0f, 20f), 1f, EveryLayer), "the far box overlaps");
            Check.That(!(bool)Physics("INTERNAL_CALL_CheckCapsule", new Vector3(5f, 0f, 0f), new Vector3(5f, 2f, 0f), 1f, EveryLayer), "nothing there");
        });
    }

    public static void SweepsReachAMillionUnitsWhenEndless()
    {
        Run(() => {
            Rigidbody body = Make<Rigidbody>("body", Vector3.zero);
            body.isKinematic = true;
            body.gameObject.AddComponent<SphereCollider>();
            BoxCollider target = Box("target", new Vector3(0f, 0f, 500000f), new Vector3(10f, 10f, 10f));
            object[] arguments = { body, Vector3.forwardUnit, null, float.PositiveInfinity };
            Check.That((bool)Call(typeof(Rigidbody), "INTERNAL_CALL_SweepTest", null, arguments), "the sweep reaches the target");
            RaycastHit hit = Hit(arguments, 2);
            Check.That(hit.collider == target, "the hit names the target");
            Check.Near(499994.5f, hit.distance, 2f, "the fraction of a million units");
            Check.Equal(new Vector3(1f, 0f, 0f), hit.barycentricCoordinate, "no barycentric coordinate for sweeps: u and v zero");

            object[] shortDirection = { body, Vector3.zero, hit, 10f };
            Check.That(!(bool)Call(typeof(Rigidbody), "INTERNAL_CALL_SweepTest", null, shortDirection), "zero direction");
            Check.That((object)Hit(shortDirection, 2).collider == null, "zero direction clears the collider");
            RaycastHit[] all = (RaycastHit[])Call(typeof(Rigidbody), "INTERNAL_CALL_SweepTestAll", null, new object[] { body, Vector3.forwardUnit, float.PositiveInfinity });
            Check.Equal(1, all.Length, "the sweep's hits");

            object[] capsule = { new Vector3(0f, -0.5f, 100f), new Vector3(0f, 0.5f, 100f), 0.5f, new Vector3(0f, 0f, 3f), null, float.PositiveInfinity, EveryLayer };
            Check.That((bool)Physics("INTERNAL_CALL_Internal_CapsuleCast", capsule), "the capsule reaches the target");
            Check.That(Hit(capsule, 4).collider == target, "the capsule hit names the target");
        });
    }

    public static void SettingsAndLayers()
    {
        Physics("set_penetrationPenaltyForce", 5f);
        Check.Equal(0f, (float)Physics("get_penetrationPenaltyForce"), "the penalty force is inert");
        Physics("IgnoreLayerCollision", 3, 4, true);
        Check.That((bool)Physics("GetIgnoreLayerCollision", 4, 3), "ignored both ways");
        Physics("IgnoreLayerCollision", 3, 4, false);
        Check.That(!(bool)Physics("GetIgnoreLayerCollision", 3, 4), "restored");
        Physics("IgnoreLayerCollision", 3, 32, true);
        Check.That(!(bool)Physics("GetIgnoreLayerCollision", 3, 32), "an out-of-range layer reads false");
        object[] gravity = { new Vector3(0f, -3f, 0f) };
        Physics("INTERNAL_set_gravity", gravity);
        object[] read = { null };
        Physics("INTERNAL_get_gravity", read);
        Check.Equal(new Vector3(0f, -3f, 0f), (Vector3)read[0], "gravity round trip");
        Physics("set_solverIterationCount", 1000);
        Check.Equal(100, (int)Physics("get_solverIterationCount"), "the manager clamps the iteration count");
    }

    public static void IgnoreCollisionNeedsLiveColliders()
    {
        Run(() => {
            BoxCollider box = Box("box", Vector3.zero, Vector3.one);
            BoxCollider gone = Box("gone", Vector3.one, Vector3.one);
            Object.DestroyImmediate(gone.gameObject);
            Check.Throws<NullReferenceException>(() => Physics("IgnoreCollision", box, gone, true), "a dead collider");
            Check.Throws<NullReferenceException>(() => Physics("IgnoreCollision", null, box, true), "a null collider");
        });
    }

    public static void RigidbodyValuesAndDeadReceivers()
    {
        Run(() => {
            Rigidbody body = Make<Rigidbody>("body", Vector3.zero);
            Call(typeof(Rigidbody), "INTERNAL_set_velocity", body, new object[] { new Vector3(1f, 2f, 3f) });
            object[] velocity = { null };
            Call(typeof(Rigidbody), "INTERNAL_get_velocity", body, velocity);
            Check.Equal(new Vector3(1f, 2f, 3f), (Vector3)velocity[0], "velocity");
            body.mass = 3f;
            Check.Equal(3f, body.mass, "mass");
            body.interpolation = RigidbodyInterpolation.Extrapolate;
            Check.Equal(RigidbodyInterpolation.Extrapolate, body.interpolation, "stored interpolation");
            body.collisionDetectionMode = CollisionDetectionMode.Continuous;
            Check.Equal(CollisionDetectionMode.Continuous, body.collisionDetectionMode, "stored detection mode");
            body.constraints = RigidbodyConstraints.FreezePositionY;
            Check.That(!body.freezeRotation, "rotation free");
            body.freezeRotation = true;
            Check.Equal(RigidbodyConstraints.FreezePositionY | RigidbodyConstraints.FreezeRotation, body.constraints, "constraints");

            ConstantForce push = body.gameObject.AddComponent<ConstantForce>();
            Call(typeof(ConstantForce), "INTERNAL_set_relativeTorque", push, new object[] { new Vector3(0f, 4f, 0f) });
            object[] torque = { null };
            Call(typeof(ConstantForce), "INTERNAL_get_relativeTorque", push, torque);
            Check.Equal(new Vector3(0f, 4f, 0f), (Vector3)torque[0], "stored relative torque");

            Object.DestroyImmediate(body.gameObject);
            string message = Check.Throws<NullReferenceException>(() => { float unused = body.mass; }, "a dead body");
            Check.Equal("", message, "with an empty message");
            Check.Throws<NullReferenceException>(() => Call(typeof(Rigidbody), "INTERNAL_CALL_AddForce", null, new object[] { body, Vector3.upUnit, ForceMode.Force }), "a dead body's force");
        });
    }

    public static void ColliderMaterialsAreOwnCopies()
    {
        Run(() => {
            BoxCollider plain = Box("plain", Vector3.zero, Vector3.one);
            PhysicMaterial own = plain.material;
            Check.Equal("Default (Instance)", own.name, "a default instance");
            Check.That(plain.material == own, "the same object twice");
            Check.That(plain.sharedMaterial == own, "and assigned");

            PhysicMaterial ice = new PhysicMaterial("Ice");
            Check.Equal("Ice", ice.name, "a script's material keeps its name");
            Check.That(ice.ReadInstanceID() < 0, "with a run-time instance ID");
            ice.dynamicFriction = 0.05f;
            BoxCollider first = Box("first", new Vector3(5f, 0f, 0f), Vector3.one);
            BoxCollider second = Box("second", new Vector3(10f, 0f, 0f), Vector3.one);
            first.sharedMaterial = ice;
            second.material = ice;
            PhysicMaterial copy = first.material;
            Check.Equal("Ice (Instance)", copy.name, "an instance of the shared material");
            Check.Near(0.05f, copy.dynamicFriction, 0f, "with its settings");
            Check.That(copy != ice, "a copy");
            Check.That(first.sharedMaterial == copy, "the copy is now the collider's");
            Check.That(second.sharedMaterial == ice, "the other collider still shares");
            Check.Equal("Ice", ice.name, "the shared material unchanged");
            Object.DestroyImmediate(ice);
            Object.DestroyImmediate(copy);
        });
    }

    public static void ColliderQueries()
    {
        Run(() => {
            BoxCollider box = Box("box", new Vector3(0f, 0f, 10f), new Vector3(2f, 2f, 2f));
            Check.That((object)box.attachedRigidbody == null, "no body");
            object[] arguments = { box, new Ray(Vector3.zero, Vector3.forwardUnit), null, float.PositiveInfinity };
            Check.That((bool)Call(typeof(Collider), "INTERNAL_CALL_Internal_Raycast", null, arguments), "the ray hits the box");
            Check.That(Object.ReferenceEquals(Hit(arguments, 2).collider, box), "the hit names the receiver itself");
            Check.Near(9f, Hit(arguments, 2).distance, 1e-4f, "at its face");

            object[] texCoord = { null, box, Vector2.one, Vector3.zero, 0, 0 };
            Call(typeof(RaycastHit), "INTERNAL_CALL_CalculateRaycastTexCoord", null, texCoord);
            Check.Equal(Vector2.zero, (Vector2)texCoord[0], "a box has no texture coordinates");
            texCoord[1] = null;
            Call(typeof(RaycastHit), "INTERNAL_CALL_CalculateRaycastTexCoord", null, texCoord);
            Check.Equal(Vector2.zero, (Vector2)texCoord[0], "nor has no collider");

            object[] bounds = { null };
            Call(typeof(Collider), "INTERNAL_get_bounds", box, bounds);
            Check.Equal(new Vector3(0f, 0f, 10f), ((Bounds)bounds[0]).center, "bounds centre");
            Check.Equal(Vector3.one, ((Bounds)bounds[0]).extents, "bounds extents");

            box.enabled = false;
            Check.That(!box.enabled, "disabled");
            Check.That(!(bool)Call(typeof(Collider), "INTERNAL_CALL_Internal_Raycast", null, arguments), "a disabled collider has no shape");
            Check.That((object)Hit(arguments, 2).collider == null, "and leaves no collider");

            Rigidbody body = box.gameObject.AddComponent<Rigidbody>();
            box.enabled = true;
            Check.That(box.attachedRigidbody == body, "the body carrying the shape");
        });
    }

    static T Record<T>(Type type, string name, object self)
    {
        object[] read = { null };
        Call(type, "INTERNAL_get_" + name, self, read);
        return (T)read[0];
    }

    static void SetRecord(Type type, string name, object self, object value)
    {
        Call(type, "INTERNAL_set_" + name, self, new object[] { value });
    }

    public static void JointsCopyTheirRecords()
    {
        Run(() => {
            HingeJoint hinge = Make<HingeJoint>("hinge", Vector3.zero);
            JointLimits limits = new JointLimits();
            limits.min = 90f;
            limits.max = -90f;
            SetRecord(typeof(HingeJoint), "limits", hinge, limits);
            JointLimits read = Record<JointLimits>(typeof(HingeJoint), "limits", hinge);
            Check.Equal(90f, read.min, "min as given");
            Check.Equal(-90f, read.max, "max as given");

            JointMotor motor = new JointMotor();
            motor.targetVelocity = 30f;
            motor.force = 5f;
            motor.freeSpin = true;
            SetRecord(typeof(HingeJoint), "motor", hinge, motor);
            JointMotor motorRead = Record<JointMotor>(typeof(HingeJoint), "motor", hinge);
            Check.That(motorRead.freeSpin, "free spin reads back true");
            Check.Equal(30f, motorRead.targetVelocity, "target velocity");
            motor.freeSpin = false;
            SetRecord(typeof(HingeJoint), "motor", hinge, motor);
            Check.That(!Record<JointMotor>(typeof(HingeJoint), "motor", hinge).freeSpin, "and false again");

            hinge.useLimits = true;
            Check.That(hinge.useLimits, "limits on");
            hinge.gameObject.active = false;
            Check.Equal(0f, hinge.angle, "an inactive hinge has no angle");
            Check.Equal(0f, hinge.velocity, "nor velocity");

            FixedJoint fixedJoint = Make<FixedJoint>("fixed", Vector3.one);
            Rigidbody other = Make<Rigidbody>("other", new Vector3(0f, 3f, 0f));
            fixedJoint.connectedBody = other;
            Check.That(fixedJoint.connectedBody == other, "a fixed joint connects through the Joint calls");
            fixedJoint.breakForce = float.PositiveInfinity;
            Check.Equal(float.PositiveInfinity, fixedJoint.breakForce, "an endless break force is stored");
            SetRecord(typeof(Joint), "anchor", fixedJoint, new Vector3(0f, 1f, 0f));
            Check.Equal(new Vector3(0f, 1f, 0f), Record<Vector3>(typeof(Joint), "anchor", fixedJoint), "anchor");
            Object.DestroyImmediate(other.gameObject);
            Check.That((object)fixedJoint.connectedBody == null, "a destroyed body reads as none");

            ConfigurableJoint configurable = Make<ConfigurableJoint>("configurable", new Vector3(5f, 0f, 0f));
            configurable.xMotion = ConfigurableJointMotion.Limited;
            Check.Equal(ConfigurableJointMotion.Limited, configurable.xMotion, "x motion");
            Check.Equal(ConfigurableJointMotion.Free, configurable.yMotion, "y motion untouched");
            SoftJointLimit soft = new SoftJointLimit();
            soft.limit = 2f;
            soft.damper = 3f;
            SetRecord(typeof(ConfigurableJoint), "linearLimit", configurable, soft);
            Check.Equal(soft, Record<SoftJointLimit>(typeof(ConfigurableJoint), "linearLimit", configurable), "linear limit");
            JointDrive drive = new JointDrive();
            drive.mode = JointDriveMode.Velocity;
            drive.positionSpring = 7f;
            SetRecord(typeof(ConfigurableJoint), "slerpDrive", configurable, drive);
            Check.Equal(drive, Record<JointDrive>(typeof(ConfigurableJoint), "slerpDrive", configurable), "slerp drive");
            Check.Equal(7f, Record<JointDrive>(typeof(ConfigurableJoint), "slerpDrive", configurable).positionSpring, "its spring");

            CharacterJoint character = Make<CharacterJoint>("character", new Vector3(9f, 0f, 0f));
            soft.limit = 40f;
            SetRecord(typeof(CharacterJoint), "swing1Limit", character, soft);
            Check.Equal(40f, Record<SoftJointLimit>(typeof(CharacterJoint), "swing1Limit", character).limit, "swing limit");
        });
    }

    public static void WheelsAndCloth()
    {
        Run(() => {
            Rigidbody car = Make<Rigidbody>("car", new Vector3(0f, 50f, 0f));
            WheelCollider wheel = car.gameObject.AddComponent<WheelCollider>();
            wheel.mass = 0f;
            Check.Equal(0.00001f, wheel.mass, "the engine keeps a least mass");
            Check.That(!wheel.isGrounded, "in the air");
            Check.Equal(0f, wheel.rpm, "not turning");
            object marked = new WheelHit();
            typeof(WheelHit).GetField("m_Force", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(marked, 7f);
            object[] hit = { marked };
            Check.That(!(bool)Call(typeof(WheelCollider), "GetGroundHit", wheel, hit), "no ground hit in the air");
            Check.Equal(7f, ((WheelHit)hit[0]).force, "the record is left as it was");
            WheelFrictionCurve curve = new WheelFrictionCurve();
            curve.extremumSlip = 2f;
            curve.stiffnessFactor = 5f;
            SetRecord(typeof(WheelCollider), "sidewaysFriction", wheel, curve);
            Check.Equal(curve, Record<WheelFrictionCurve>(typeof(WheelCollider), "sidewaysFriction", wheel), "friction curve");

            InteractiveCloth cloth = Make<InteractiveCloth>("cloth", Vector3.zero);
            cloth.friction = 2f;
            Check.Equal(1f, cloth.friction, "friction clamped to 1");
            cloth.thickness = 0.5f;
            Check.Equal(0.5f, cloth.thickness, "thickness");
            Check.Equal(0, cloth.vertices.Length, "no mesh, no vertices");
            cloth.AttachToCollider(null, false, false);
            cloth.enabled = false;
            Check.That(!cloth.enabled, "disabled through SetEnabled");

            SkinnedCloth skinned = Make<SkinnedCloth>("skinned", Vector3.one);
            skinned.coefficients = null;
            skinned.coefficients = new ClothSkinningCoefficient[1];
            Check.Equal(0, skinned.coefficients.Length, "the stored coefficients are unchanged");
            skinned.enabled = false;
            skinned.SetEnabledFading(true, 0.5f);
            Check.That(skinned.enabled, "fading in enables first");
        });
    }

    // The flag is only stored: the test checks that it acts when the renderer next hides.
    public static void ClothRendererStoresItsPauseFlag(ClothRenderer renderer)
    {
        Check.That(renderer.pauseWhenNotVisible, "pauses when hidden by default");
        renderer.pauseWhenNotVisible = false;
        Check.That(!renderer.pauseWhenNotVisible, "stored");
        Run(() => {
            ClothRenderer gone = Make<ClothRenderer>("gone", Vector3.zero);
            Object.DestroyImmediate(gone.gameObject);
            Check.Throws<NullReferenceException>(() => gone.pauseWhenNotVisible = true, "a destroyed renderer");
            Check.Throws<NullReferenceException>(() => { bool unused = gone.pauseWhenNotVisible; }, "read on a destroyed renderer");
        });
    }

    public static void TerrainColliderKeepsItsData(TerrainData data)
    {
        Run(() => {
            TerrainCollider collider = Make<TerrainCollider>("terrain", Vector3.zero);
            Check.That((object)collider.terrainData == null, "no data yet");
            collider.terrainData = data;
            Check.That(collider.terrainData == data, "the data it was given");
            collider.terrainData = null;
            Check.That((object)collider.terrainData == null, "none again");
        });
    }

    public static void CharacterControllerMoves()
    {
        Run(() => {
            Box("ground", new Vector3(0f, -0.5f, 0f), new Vector3(20f, 1f, 20f));
            CharacterController controller = Make<CharacterController>("walker", new Vector3(0f, 1.2f, 0f));
            Check.That(!controller.isGrounded, "not grounded before a move");
            CollisionFlags flags = (CollisionFlags)Call(typeof(CharacterController), "INTERNAL_CALL_Move", null, new object[] { controller, new Vector3(0f, -1f, 0f) });
            Check.Equal(CollisionFlags.Below, flags, "the move touched below");
            Check.Equal(flags, controller.collisionFlags, "and is stored");
            Check.That(controller.isGrounded, "grounded after it");
            float height = controller.transform.position.y;
            Check.That((bool)Call(typeof(CharacterController), "INTERNAL_CALL_SimpleMove", null, new object[] { controller, new Vector3(0f, 50f, 0f) }), "a simple move on the ground");
            Check.That(controller.transform.position.y <= height + 1e-3f, "ignores the speed's y");
        });
    }
}

// Records the collisions and controller hits its object receives.
public class CollisionProbe : MonoBehaviour
{
    public static string Seen = "";

    static string Name(Object value)
    {
        return value == null ? "null" : value.name;
    }

    void OnCollisionEnter(Collision collision)
    {
        if (Seen.Contains(name + ":"))
            return;
        Collider own = GetComponent<Collider>();
        bool ownContacts = true;
        foreach (ContactPoint contact in collision.contacts)
            ownContacts &= contact.thisCollider == own && contact.otherCollider == collision.collider;
        ContactPoint first = collision.contacts[0];
        Seen += name + ": collider " + Name(collision.collider) + ", rigidbody " + Name(collision.rigidbody) +
                ", own contacts " + ownContacts + ", normal y " + Math.Sign(first.normal.y) +
                ", velocity y " + Math.Sign(collision.relativeVelocity.y) + "; ";
    }

    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        Seen += name + " hit " + Name(hit.collider) + " by " + Name(hit.controller) + "; ";
    }
}
