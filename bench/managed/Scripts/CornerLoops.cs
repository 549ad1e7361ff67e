using System;
using MirunEngine;

// A path's corners read again and again while the path stays unchanged,
// against the same reads of a plain cached array field.
static class CornerLoops
{
    sealed class Holder
    {
        public Vector3[] corners;
    }

    static readonly NavMeshPath path = new NavMeshPath();
    static readonly Holder holder = new Holder();

    // The first read builds the path's cache; the field holds that array.
    static CornerLoops()
    {
        holder.corners = path.corners;
    }

    public static int CornerReads(int count)
    {
        int total = 0;
        for (int i = 0; i < count; ++i)
            total += path.corners.Length;
        return total;
    }

    public static int FieldReads(int count)
    {
        int total = 0;
        for (int i = 0; i < count; ++i)
            total += holder.corners.Length;
        return total;
    }

    // What the heap grew by over count reads after the first.
    public static long BytesOverCornerReads(int count)
    {
        long before = GC.GetTotalMemory(false);
        CornerReads(count);
        return GC.GetTotalMemory(false) - before;
    }
}
