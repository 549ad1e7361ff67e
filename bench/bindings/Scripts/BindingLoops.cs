using System.Runtime.CompilerServices;
using MirunEngine;

// Loops of engine calls, each against a loop of an empty internal call of
// the same shape.
static class BindingLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool EmptyCompare(Object a, Object b);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern int EmptyGetter(Object target);

    public static int CompareObjects(Object a, Object b, int count)
    {
        int equal = 0;
        for (int i = 0; i < count; ++i)
        {
            if (a == b)
                ++equal;
        }
        return equal;
    }

    public static int CompareEmpty(Object a, Object b, int count)
    {
        int equal = 0;
        for (int i = 0; i < count; ++i)
        {
            if (EmptyCompare(a, b))
                ++equal;
        }
        return equal;
    }

    public static int ReadHideFlags(Object target, int count)
    {
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += (int)target.hideFlags;
        return sum;
    }

    public static int ReadEmpty(Object target, int count)
    {
        int sum = 0;
        for (int i = 0; i < count; ++i)
            sum += EmptyGetter(target);
        return sum;
    }
}
