using System;
using System.Runtime.CompilerServices;
using MirunEngine;
using Object = MirunEngine.Object;

// Loops of a resource load by path and of a finished download's bytes, each
// against an internal call of the same shape that does nothing.
static class ResourceLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Object EmptyLoad(string path, Type type);

    public static int LoadOrc(int count)
    {
        int found = 0;
        for (int i = 0; i < count; ++i)
            found += Resources.Load("Enemies/Orc") != null ? 1 : 0;
        return found;
    }

    public static int LoadEmpty(int count)
    {
        int found = 0;
        for (int i = 0; i < count; ++i)
            found += EmptyLoad("Enemies/Orc", typeof(Object)) != null ? 1 : 0;
        return found;
    }

    public static int NewMegabyte(int count)
    {
        int total = 0;
        for (int i = 0; i < count; ++i)
            total += new byte[1 << 20].Length;
        return total;
    }

    public static int ReadBytes(WWW www, int count)
    {
        int total = 0;
        for (int i = 0; i < count; ++i)
            total += www.bytes.Length;
        return total;
    }
}
