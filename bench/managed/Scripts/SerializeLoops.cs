using System.Runtime.CompilerServices;
using MirunEngine;

// A stream's vector from C#: the public overload, which supplies the default
// delta, against the internal call behind it called straight away.
static class SerializeLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void SerializeVector(BitStream stream, ref Vector3 value, float maxDelta);

    public static int ThroughOverload(BitStream stream, int count)
    {
        Vector3 value = new Vector3(1f, 2f, 3f);
        for (int i = 0; i < count; ++i)
            stream.Serialize(ref value);
        return count;
    }

    public static int Direct(BitStream stream, int count)
    {
        Vector3 value = new Vector3(1f, 2f, 3f);
        for (int i = 0; i < count; ++i)
            SerializeVector(stream, ref value, 1e-05f);
        return count;
    }
}
