using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using MirunEngine;

// A ray cast and a body's velocity from C#, each against a loop of an empty
// internal call of the same shape. The engine's calls are private to its
// assembly, so both sides go through a delegate made once.
static class PhysicsLoops
{
    delegate bool RaycastCall(ref Vector3 origin, ref Vector3 direction, out RaycastHit hit, float distance, int layerMask);
    delegate void VelocityRead(Rigidbody body, out Vector3 value);

    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool EmptyRaycast(ref Vector3 origin, ref Vector3 direction, out RaycastHit hit, float distance, int layerMask);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void EmptyVelocity(Rigidbody body, out Vector3 value);

    const BindingFlags Hidden = BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance;
    static readonly RaycastCall engineRaycast = (RaycastCall)Delegate.CreateDelegate(typeof(RaycastCall),
        typeof(Physics).GetMethod("INTERNAL_CALL_Internal_Raycast", Hidden));
    static readonly RaycastCall emptyRaycast = EmptyRaycast;
    static readonly VelocityRead engineVelocity = (VelocityRead)Delegate.CreateDelegate(typeof(VelocityRead),
        typeof(Rigidbody).GetMethod("INTERNAL_get_velocity", Hidden));
    static readonly VelocityRead emptyVelocity = EmptyVelocity;

    // A box ahead of the origin along z, and a body away from it.
    public static Rigidbody MakeScene()
    {
        GameObject wall = new GameObject("Wall", typeof(BoxCollider));
        wall.transform.position = new Vector3(0f, 0f, 10f);
        GameObject body = new GameObject("Body", typeof(Rigidbody));
        body.transform.position = new Vector3(100f, 0f, 0f);
        return body.GetComponent<Rigidbody>();
    }

    static int Raycasts(RaycastCall call, int count)
    {
        Vector3 origin = new Vector3(0f, 0f, 0f);
        Vector3 direction = new Vector3(0f, 0f, 1f);
        RaycastHit hit;
        int hits = 0;
        for (int i = 0; i < count; ++i)
        {
            if (call(ref origin, ref direction, out hit, 100f, -1))
                ++hits;
        }
        return hits;
    }

    public static int Raycast(int count)
    {
        return Raycasts(engineRaycast, count);
    }

    public static int RaycastEmpty(int count)
    {
        return Raycasts(emptyRaycast, count);
    }

    static float Velocities(VelocityRead read, Rigidbody body, int count)
    {
        float sum = 0f;
        Vector3 velocity;
        for (int i = 0; i < count; ++i)
        {
            read(body, out velocity);
            sum += velocity.x;
        }
        return sum;
    }

    public static float ReadVelocity(Rigidbody body, int count)
    {
        return Velocities(engineVelocity, body, count);
    }

    public static float ReadEmptyVelocity(Rigidbody body, int count)
    {
        return Velocities(emptyVelocity, body, count);
    }
}
