using System.Runtime.CompilerServices;
using MirunEngine;

// Loops of time, random and log calls, each against a loop of an empty
// internal call of the same shape.
static class UtilsLoops
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    static extern float EmptyFloat();

    public static float ReadDeltaTime(int count)
    {
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += Time.deltaTime;
        return sum;
    }

    public static float ReadRandomValue(int count)
    {
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += Random.value;
        return sum;
    }

    public static float ReadEmptyFloat(int count)
    {
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += EmptyFloat();
        return sum;
    }

    public static int LogMessages(int count)
    {
        for (int i = 0; i < count; ++i)
            Debug.LogLevel0("m");
        return count;
    }
}
