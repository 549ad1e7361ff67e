using System.Runtime.CompilerServices;
using MirunEngine;

// Loops of key and axis reads, each against a loop of an empty internal
// call of the same shape.
static class InputLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern bool EmptyKey(int key);
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern float EmptyAxis(string name);

    public static int ReadKey(int count)
    {
        int held = 0;
        for (int i = 0; i < count; ++i)
        {
            if (Input.GetKey(KeyCode.Space))
                ++held;
        }
        return held;
    }

    public static int ReadEmptyKey(int count)
    {
        int held = 0;
        for (int i = 0; i < count; ++i)
        {
            if (EmptyKey((int)KeyCode.Space))
                ++held;
        }
        return held;
    }

    public static float ReadAxis(int count)
    {
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += Input.GetAxis("Horizontal");
        return sum;
    }

    public static float ReadEmptyAxis(int count)
    {
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += EmptyAxis("Horizontal");
        return sum;
    }
}
