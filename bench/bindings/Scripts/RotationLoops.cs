using System.Runtime.CompilerServices;
using MirunEngine;

// Loops of managed rotations and matrices, beside the same steps in C++ and
// through an internal call the bench registers.
static class RotationLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Quaternion NativeProduct(ref Quaternion a, ref Quaternion b);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern Vector3 NativeRotate(ref Quaternion q, ref Vector3 p);

    static readonly Quaternion Step = new Quaternion(0.0087265f, 0.0174524f, 0f, 0.9998096f);

    public static float QuaternionProducts(int count)
    {
        Quaternion q = Quaternion.identity, step = Step;
        for (int i = 0; i < count; ++i)
            q = q * step;
        return q.w;
    }

    public static float QuaternionProductsByCall(int count)
    {
        Quaternion q = Quaternion.identity, step = Step;
        for (int i = 0; i < count; ++i)
            q = NativeProduct(ref q, ref step);
        return q.w;
    }

    public static float RotatePoints(int count)
    {
        Quaternion q = Step;
        Vector3 p = new Vector3(1f, 2f, 3f);
        for (int i = 0; i < count; ++i)
            p = q * p;
        return p.x;
    }

    public static float RotatePointsByCall(int count)
    {
        Quaternion q = Step;
        Vector3 p = new Vector3(1f, 2f, 3f);
        for (int i = 0; i < count; ++i)
            p = NativeRotate(ref q, ref p);
        return p.x;
    }

    public static float MatrixProducts(int count)
    {
        Matrix4x4 m = Matrix4x4.identity;
        Matrix4x4 step = Matrix4x4.TRS(new Vector3(0.001f, 0f, 0f), Step, Vector3.one);
        for (int i = 0; i < count; ++i)
            m = m * step;
        return m.m03;
    }

    public static Transform MakeMover()
    {
        return new GameObject("Mover").transform;
    }

    public static float ReadPositions(Transform mover, int count)
    {
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += mover.position.x;
        return sum;
    }
}
