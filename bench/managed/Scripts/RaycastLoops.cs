using System;
using System.Runtime.CompilerServices;
using MirunEngine;

// Physics.Raycast (origin, direction) from C#, against the internal call
// behind it called directly; the bench makes both reach one no-op.
static class RaycastLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool RaycastTest(ref Vector3 origin, ref Vector3 direction, float distance, int layerMask);

    public static int PublicForm(int count)
    {
        Vector3 origin = new Vector3(1f, 2f, 3f);
        Vector3 direction = new Vector3(0f, 0f, 1f);
        for (int i = 0; i < count; ++i)
            Physics.Raycast(origin, direction);
        return count;
    }

    public static int DirectCall(int count)
    {
        Vector3 origin = new Vector3(1f, 2f, 3f);
        Vector3 direction = new Vector3(0f, 0f, 1f);
        for (int i = 0; i < count; ++i)
            RaycastTest(ref origin, ref direction, float.PositiveInfinity, -5);
        return count;
    }

    // What the public form's calls take from the managed heap, in bytes.
    public static long PublicFormAllocation(int count)
    {
        PublicForm(1);
        long before = GC.GetAllocatedBytesForCurrentThread();
        PublicForm(count);
        return GC.GetAllocatedBytesForCurrentThread() - before;
    }
}
