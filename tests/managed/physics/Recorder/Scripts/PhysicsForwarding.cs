using System;
using System.Collections;
using System.Reflection;
using MirunEngine;

// Each case makes managed calls on objects without a native side; the
// recorder standing in for the native side shows what reached it.
static class PhysicsForwarding
{
    static readonly Vector3 a = new Vector3(1f, 2f, 3f);
    static readonly Vector3 b = new Vector3(4f, 6f, 3f);
    static readonly Ray ray = new Ray(new Vector3(1f, 2f, 3f), new Vector3(0f, 0f, 1f));
    // Where the queries write their hit records.
    public static RaycastHit hit;

    static Rigidbody Body(object self) { return (Rigidbody)self; }

    // Queries
    public static void RaycastOriginDirection() { Physics.Raycast(a, b); }
    public static void RaycastOriginDirectionDistance() { Physics.Raycast(a, b, 7f); }
    public static void RaycastOriginDirectionHit() { Physics.Raycast(a, b, out hit); }
    public static void RaycastRay() { Physics.Raycast(ray); }
    public static void RaycastRayHit() { Physics.Raycast(ray, out hit); }
    public static void RaycastRayHitDistanceMask() { Physics.Raycast(ray, out hit, float.PositiveInfinity, 8); }
    public static void RaycastAllRay() { Physics.RaycastAll(ray, 7f); }
    public static void LinecastSegment() { Physics.Linecast(a, b); }
    public static void LinecastSegmentHit() { Physics.Linecast(a, b, out hit, 8); }
    public static void LinecastPoint() { Physics.Linecast(a, a); }
    public static void OverlapSphere() { Physics.OverlapSphere(a, 2f); }
    public static void CheckSphere() { Physics.CheckSphere(a, 2f); }
    public static void CheckCapsule() { Physics.CheckCapsule(a, b, 2f); }
    public static void SphereCastRayHit() { Physics.SphereCast(ray, 2f, out hit); }
    public static void CapsuleCastAtTheRayOrigin() { Physics.CapsuleCast(ray.origin, ray.origin, 2f, ray.direction, out hit); }
    public static void SphereCastRay() { Physics.SphereCast(ray, 2f); }
    public static void SphereCastOrigin() { Physics.SphereCast(a, 2f, b, out hit, 7f); }
    public static void CapsuleCastWithoutHit() { Physics.CapsuleCast(a, b, 2f, a); }
    public static void SphereCastAll() { Physics.SphereCastAll(a, 2f, b); }
    public static void SphereCastAllRay() { Physics.SphereCastAll(ray, 2f, 7f, 8); }
    public static void IgnoreCollision(object c, object d) { Physics.IgnoreCollision((Collider)c, (Collider)d); }
    public static void IgnoreLayerCollision() { Physics.IgnoreLayerCollision(8, 9); }
    public static void BounceThresholdAlias() { Physics.bounceThresholdAlias = 0.5f; Check.Equal(0f, Physics.bounceThresholdAlias, "scripted zero"); }
    public static void ReadGravity() { Physics.gravity.ToString(); }

    // A hit record the caller fills with something first: the query gets it as it is.
    public static void RaycastOverAFilledHit()
    {
        RaycastHit filled = new RaycastHit();
        filled.distance = 5f;
        Physics.Raycast(a, b, out filled);
    }

    // Rigidbody
    public static void AddForceFloats(object r) { Body(r).AddForce(1f, 2f, 3f); }
    public static void AddForceVector(object r) { Body(r).AddForce(new Vector3(1f, 2f, 3f), ForceMode.Force); }
    public static void AddForceFloatsMode(object r) { Body(r).AddForce(1f, 2f, 3f, ForceMode.Impulse); }
    public static void AddRelativeForceFloats(object r) { Body(r).AddRelativeForce(1f, 2f, 3f); }
    public static void AddRelativeForceVector(object r) { Body(r).AddRelativeForce(new Vector3(1f, 2f, 3f)); }
    public static void AddTorqueFloats(object r) { Body(r).AddTorque(1f, 2f, 3f); }
    public static void AddTorqueVector(object r) { Body(r).AddTorque(new Vector3(1f, 2f, 3f), ForceMode.Force); }
    public static void AddRelativeTorqueFloats(object r) { Body(r).AddRelativeTorque(1f, 2f, 3f); }
    public static void AddRelativeTorqueVector(object r) { Body(r).AddRelativeTorque(new Vector3(1f, 2f, 3f)); }
    public static void AddForceAtPosition(object r) { Body(r).AddForceAtPosition(a, b); }
    public static void AddExplosionShort(object r) { Body(r).AddExplosionForce(5f, a, 2f); }
    public static void AddExplosionFull(object r) { Body(r).AddExplosionForce(5f, a, 2f, 0f, ForceMode.Force); }
    public static void SweepTest(object r) { Body(r).SweepTest(b, out hit); }
    public static void SweepTestAll(object r) { Body(r).SweepTestAll(b); }
    public static void SetMaxAngularVelocity(object r) { Body(r).SetMaxAngularVelocity(7f); }
    public static void MoveRotation(object r) { Body(r).MoveRotation(new Quaternion(0f, 0f, 0f, 1f)); }
    public static void ReadVelocity(object r) { Body(r).velocity.ToString(); }
    public static void ReadWorldCenterOfMass(object r) { Body(r).worldCenterOfMass.ToString(); }
    public static void ReadInertiaTensorRotation(object r) { Body(r).inertiaTensorRotation.ToString(); }
    public static void ReadRotation(object r) { Body(r).rotation.ToString(); }
    public static void WritePosition(object r) { Body(r).position = a; }

    // Colliders
    public static void ReadBounds(object c) { ((Collider)c).bounds.ToString(); }
    public static void ClosestPoint(object c) { ((Collider)c).ClosestPointOnBounds(a); }
    public static void ColliderRaycast(object c) { ((Collider)c).Raycast(ray, out hit, 7f); }
    public static void ReadSphereCenter(object c) { ((SphereCollider)c).center.ToString(); }
    public static void WriteCapsuleCenter(object c) { ((CapsuleCollider)c).center = a; }

    // The stand-in reports a size of (1, 2, 3).
    public static void BoxExtents(object c)
    {
        BoxCollider box = (BoxCollider)c;
        Check.Equal(new Vector3(0.5f, 1f, 1.5f), box.extents, "half the size");
        box.extents = new Vector3(1f, 1f, 1f);
        box.extents = new Vector3(-1f, 0.25f, 2f);
    }

    public static void MeshAlias(object c, object m)
    {
        MeshCollider collider = (MeshCollider)c;
        collider.mesh = (Mesh)m;
        Check.That(collider.mesh == null, "the scripted mesh");
    }

    // Physic material
    public static void NewMaterial() { GC.KeepAlive(new PhysicMaterial()); }
    public static void NewNamedMaterial() { GC.KeepAlive(new PhysicMaterial("ice")); }
    public static void Bouncyness(object m)
    {
        PhysicMaterial material = (PhysicMaterial)m;
        material.bouncyness = 0.3f;
        Check.Equal(0f, material.bouncyness, "scripted zero");
    }
    public static void FrictionDirection(object m)
    {
        PhysicMaterial material = (PhysicMaterial)m;
        material.frictionDirection = new Vector3(0f, 0f, 2f);
        material.frictionDirection.ToString();
    }

    // Records. The scripted texture coordinates are zero.
    public static void ZeroFilledHit()
    {
        RaycastHit empty = new RaycastHit();
        Check.That((object)empty.collider == null, "no collider");
        Check.That((object)empty.rigidbody == null, "no rigidbody");
        Check.That((object)empty.transform == null, "no transform");
        Check.Equal(new Vector3(1f, 0f, 0f), empty.barycentricCoordinate, "the first vertex weighs all");
        Check.Equal(new Vector2(0f, 0f), empty.textureCoord, "the scripted coordinate");
        Check.Throws<NullReferenceException>(() => empty.lightmapCoord.ToString(), "no collider to find a renderer on");
    }

    public static void SecondTextureCoordinates()
    {
        RaycastHit empty = new RaycastHit();
        Check.Equal(empty.textureCoord2, empty.textureCoord2Alias, "the alias");
    }

    // Only x and y are kept; the first weight is what they leave.
    public static void BarycentricKeepsTwo()
    {
        RaycastHit record = new RaycastHit();
        record.barycentricCoordinate = new Vector3(0.2f, 0.3f, 0.9f);
        Vector3 read = record.barycentricCoordinate;
        Check.Near(0.5f, read.x, 1e-6f, "recomputed first weight");
        Check.Near(0.2f, read.y, 0f, "u");
        Check.Near(0.3f, read.z, 0f, "v");
        Check.Equal(0f, record.distance, "nothing else changes");
    }

    static Collision MadeCollision(Vector3 velocity, ContactPoint[] contacts)
    {
        Collision collision = new Collision();
        FieldInfo velocityField = typeof(Collision).GetField("m_RelativeVelocity", BindingFlags.Instance | BindingFlags.NonPublic);
        velocityField.SetValue(collision, velocity);
        typeof(Collision).GetField("m_Contacts", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(collision, contacts);
        return collision;
    }

    static ContactPoint Contact(float x)
    {
        object contact = new ContactPoint();
        typeof(ContactPoint).GetField("m_Point", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(contact, new Vector3(x, 0f, 0f));
        return (ContactPoint)contact;
    }

    public static void CollisionRecord()
    {
        ContactPoint[] contacts = { Contact(1f), Contact(2f), Contact(3f) };
        Collision collision = MadeCollision(new Vector3(1f, -2f, 3f), contacts);
        Check.Equal(collision.relativeVelocity, collision.relativeVelocityAlias, "the alias");
        Check.Equal(new Vector3(1f, -2f, 3f), collision.relativeVelocity, "the velocity");
        Check.Equal(new Vector3(0f, 0f, 0f), collision.zeroVector, "zero");
        Check.That(collision.contacts == contacts, "the array itself");
        float expected = 1f;
        foreach (ContactPoint contact in collision)
        {
            Check.Equal(expected, contact.point.x, "contacts in order");
            expected += 1f;
        }
        Check.Equal(4f, expected, "every contact");
        Check.That(collision.otherComponent == null, "no party");
        Check.Throws<NullReferenceException>(() => collision.transform.ToString(), "a transform of nobody");
        Check.Throws<NullReferenceException>(() => collision.gameObject.ToString(), "a game object of nobody");
        Check.Throws<NullReferenceException>(() => new Collision().GetEnumerator(), "no contacts to walk");
    }

    // Allocation: the managed layer of each bool query and of AddForce
    // allocates nothing; the recorder's own bookkeeping is native.
    delegate void Form();

    static long AllocatedBy(Form form)
    {
        form();
        long before = GC.GetAllocatedBytesForCurrentThread();
        for (int i = 0; i < 10000; ++i)
            form();
        return GC.GetAllocatedBytesForCurrentThread() - before;
    }

    public static void QueriesAllocateNothing(object r)
    {
        Rigidbody body = Body(r);
        Form[] forms = {
            () => Physics.Raycast(a, b),
            () => Physics.Raycast(a, b, 7f),
            () => Physics.Raycast(a, b, 7f, 8),
            () => Physics.Raycast(a, b, out hit),
            () => Physics.Raycast(a, b, out hit, 7f),
            () => Physics.Raycast(a, b, out hit, 7f, 8),
            () => Physics.Raycast(ray),
            () => Physics.Raycast(ray, 7f),
            () => Physics.Raycast(ray, 7f, 8),
            () => Physics.Raycast(ray, out hit),
            () => Physics.Raycast(ray, out hit, 7f),
            () => Physics.Raycast(ray, out hit, 7f, 8),
            () => Physics.Linecast(a, b),
            () => Physics.Linecast(a, b, 8),
            () => Physics.Linecast(a, b, out hit),
            () => Physics.Linecast(a, b, out hit, 8),
            () => Physics.CapsuleCast(a, b, 2f, a),
            () => Physics.CapsuleCast(a, b, 2f, a, 7f),
            () => Physics.CapsuleCast(a, b, 2f, a, 7f, 8),
            () => Physics.CapsuleCast(a, b, 2f, a, out hit),
            () => Physics.CapsuleCast(a, b, 2f, a, out hit, 7f),
            () => Physics.CapsuleCast(a, b, 2f, a, out hit, 7f, 8),
            () => Physics.SphereCast(a, 2f, b, out hit),
            () => Physics.SphereCast(a, 2f, b, out hit, 7f),
            () => Physics.SphereCast(a, 2f, b, out hit, 7f, 8),
            () => Physics.SphereCast(ray, 2f),
            () => Physics.SphereCast(ray, 2f, 7f),
            () => Physics.SphereCast(ray, 2f, 7f, 8),
            () => Physics.SphereCast(ray, 2f, out hit),
            () => Physics.SphereCast(ray, 2f, out hit, 7f),
            () => Physics.SphereCast(ray, 2f, out hit, 7f, 8),
            () => Physics.CheckSphere(a, 2f),
            () => Physics.CheckSphere(a, 2f, 8),
            () => Physics.CheckCapsule(a, b, 2f),
            () => Physics.CheckCapsule(a, b, 2f, 8),
            () => body.SweepTest(b, out hit),
            () => body.SweepTest(b, out hit, 7f),
            () => body.AddForce(a),
            () => body.AddForce(a, ForceMode.Impulse),
            () => body.AddForce(1f, 2f, 3f),
            () => body.AddForce(1f, 2f, 3f, ForceMode.Impulse),
        };
        for (int i = 0; i < forms.Length; ++i)
            Check.Equal(0L, AllocatedBy(forms[i]), "bytes allocated by form " + i);
    }
}
