using System;
using MirunEngine;
using Random = MirunEngine.Random;

// Time settings and scripts' random numbers, from C#.
static class TimeRandomCases
{
    public static void TimeSettings()
    {
        Time.fixedDeltaTime = 0f;
        Check.Equal(0.0001f, Time.fixedDeltaTime, "step clamped up");
        Time.fixedDeltaTime = 50f;
        Check.Equal(10f, Time.fixedDeltaTime, "step clamped down");
        Time.fixedDeltaTime = 0.02f;
        Time.maximumDeltaTime = 0.33333334f;
        Time.fixedDeltaTime = 0.5f;
        Check.Equal(0.5f, Time.maximumDeltaTime, "a longer step raises the maximum");
        Time.maximumDeltaTime = 0.1f;
        Check.Equal(0.5f, Time.maximumDeltaTime, "the maximum never below the step");

        Time.timeScale = 1f;
        Time.timeScale = 100f;
        Time.timeScale = -1f;
        Check.Equal(1f, Time.timeScale, "100 and -1 refused");
        Time.timeScale = 99.9f;
        Check.Equal(99.9f, Time.timeScale, "99.9 stored");
        Time.captureFramerate = 25;
        Check.Equal(25, Time.captureFramerate, "capture frame rate");
    }

    public static void ReadClock(float[] into)
    {
        into[0] = Time.time;
        into[1] = Time.deltaTime;
        into[2] = Time.fixedTime;
        into[3] = Time.frameCount;
        into[4] = Time.timeSinceLevelLoad;
    }

    static float[] Values(int seed, int count)
    {
        Random.seed = seed;
        float[] values = new float[count];
        for (int i = 0; i < count; ++i)
            values[i] = Random.value;
        return values;
    }

    public static void KnownSequences()
    {
        Random.seed = 0;
        Check.Equal(0, Random.seed, "seed 0");
        GC.KeepAlive(Random.value);
        Check.Equal(1, Random.seed, "after one draw, the former second word");

        float[] fortyTwo = Values(42, 3);
        Check.Equal(0.00085771095f, fortyTwo[0], "42 first");
        Check.Equal(0.41775447f, fortyTwo[1], "42 second");
        Check.Equal(0.67634338f, fortyTwo[2], "42 third");
        Check.Equal(unchecked((int)4076950273u), Random.seed, "42 state");
        float[] one = Values(1, 3);
        Check.Equal(0.99968469f, one[0], "1 first");
        Check.Equal(0.77426279f, one[1], "1 second");
        Check.Equal(0.68098384f, one[2], "1 third");

        Random.seed = 42;
        Check.Equal(3, Random.Range(0, 10), "int range from 42");
        Random.seed = 42;
        Check.Equal(6.9957118f, Random.Range(2f, 7f), "float range from 42");
    }

    public static void RangesAndShapes()
    {
        Random.seed = 7;
        Check.Equal(5, Random.Range(5, 5), "empty range");
        Check.Equal(7, Random.seed, "no draw for an empty range");
        bool sawLow = false, sawHigh = false;
        for (int i = 0; i < 1000; ++i)
        {
            int down = Random.Range(5, 3), up = Random.Range(3, 5);
            Check.That(down == 4 || down == 5, "(5, 3) gives " + down);
            Check.That(up == 3 || up == 4, "(3, 5) gives " + up);
            sawLow |= up == 3;
            sawHigh |= up == 4;
        }
        Check.That(sawLow && sawHigh, "both values drawn");
        Check.Equal(int.MinValue + 1, RangeFrom(3, int.MinValue + 1, int.MinValue + 2), "unsigned span");

        Random.seed = 11;
        float first = Random.Range(2f, 7f);
        Random.seed = 11;
        Check.Equal(first, Random.RandomRange(2f, 7f), "RandomRange is Range");
        Random.seed = 11;
        int firstInt = Random.Range(0, 100);
        Random.seed = 11;
        Check.Equal(firstInt, Random.RandomRange(0, 100), "int RandomRange is Range");

        for (int i = 0; i < 100; ++i)
        {
            Check.That(Math.Abs(Random.onUnitSphere.length - 1f) <= 1e-6f, "on the sphere");
            Check.That(Random.insideUnitSphere.length <= 1f, "inside the sphere");
            Vector2 disc = Random.insideUnitCircle;
            Check.That(disc.x * disc.x + disc.y * disc.y <= 1.000001f, "inside the circle");
            Quaternion q = Random.rotation;
            Check.That(q.w >= 0f, "w never negative");
            Check.That(Math.Abs(Quaternion.Dot(q, q) - 1f) <= 1e-5f, "unit rotation");
        }
    }

    static int RangeFrom(int seed, int a, int b)
    {
        Random.seed = seed;
        return Random.Range(a, b);
    }
}
