using System.Runtime.CompilerServices;
using MirunEngine;

// A bit stream's int serialization and a view ID's text from C#, against a
// loop of an empty internal call of the same shape.
static class NetworkLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern void EmptySerialize(BitStream stream, ref int value);

    public static int SerializeInt(BitStream stream, int count)
    {
        int value = 0;
        for (int i = 0; i < count; ++i)
        {
            value = i;
            stream.Serialize(ref value);
        }
        return value;
    }

    public static int SerializeIntEmpty(BitStream stream, int count)
    {
        int value = 0;
        for (int i = 0; i < count; ++i)
        {
            value = i;
            EmptySerialize(stream, ref value);
        }
        return value;
    }

    public static int ViewIDText(NetworkViewID id, int count)
    {
        int length = 0;
        for (int i = 0; i < count; ++i)
            length += id.ToString().Length;
        return length;
    }
}
