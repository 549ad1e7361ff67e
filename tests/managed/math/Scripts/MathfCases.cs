using System;
using MirunEngine;

static class MathfCases
{
    const float NaN = float.NaN;

    public static void PowersOfTwo()
    {
        int[,] next = { { 0, 0 }, { 1, 1 }, { 5, 8 }, { 1025, 2048 }, { -5, 0 }, { int.MinValue, int.MinValue } };
        for (int i = 0; i < next.GetLength(0); ++i)
            Check.Equal(next[i, 1], Mathf.NextPowerOfTwo(next[i, 0]), "NextPowerOfTwo " + next[i, 0]);
        int[,] closest = { { 3, 4 }, { 5, 4 }, { 6, 8 }, { 1, 1 }, { 0, 0 } };
        for (int i = 0; i < closest.GetLength(0); ++i)
            Check.Equal(closest[i, 1], Mathf.ClosestPowerOfTwo(closest[i, 0]), "ClosestPowerOfTwo " + closest[i, 0]);
        Check.That(Mathf.IsPowerOfTwo(0) && Mathf.IsPowerOfTwo(int.MinValue) && Mathf.IsPowerOfTwo(64), "powers");
        Check.That(!Mathf.IsPowerOfTwo(6) && !Mathf.IsPowerOfTwo(-4), "not powers");
    }

    public static void PerlinNoise()
    {
        Check.Near(0.46527308f, Mathf.PerlinNoise(3f, 7f), 1e-6f, "integer point");
        Check.Near(0.29669589f, Mathf.PerlinNoise(0.5f, 0.5f), 1e-6f, "(0.5, 0.5)");
        float[,] mirrored = { { 1.25f, 2.75f }, { -1.25f, 2.75f }, { 1.25f, -2.75f } };
        for (int i = 0; i < mirrored.GetLength(0); ++i)
            Check.Near(0.56946796f, Mathf.PerlinNoise(mirrored[i, 0], mirrored[i, 1]), 1e-6f, "mirrored " + i);
        Check.That(float.IsNaN(Mathf.PerlinNoise(float.PositiveInfinity, 0f)), "infinity");
        Check.That(float.IsNaN(Mathf.PerlinNoise(0f, NaN)), "NaN");
    }

    public static void ColourSpaces()
    {
        float[,] toGamma = { { 0.5f, 0.73536062f }, { 0.001f, 0.01292f }, { -1f, 0f }, { 2f, 1.3348337f } };
        for (int i = 0; i < toGamma.GetLength(0); ++i)
            Check.Near(toGamma[i, 1], Mathf.LinearToGammaSpace(toGamma[i, 0]), 1e-7f, "to gamma, case " + i);
        Check.Near(0.21404114f, Mathf.GammaToLinearSpace(0.5f), 1e-7f, "to linear 0.5");
        Check.Near(-0.07739938f, Mathf.GammaToLinearSpace(-1f), 1e-7f, "to linear -1");
        Check.Near(1f, Mathf.LinearToGammaSpace(1f), 1.2e-7f, "to gamma at 1");
        Check.Near(1f, Mathf.GammaToLinearSpace(1f), 1.2e-7f, "to linear at 1");
    }

    public static void MinMaxSignRoundAndClamp()
    {
        Check.Equal(1f, Mathf.Min(NaN, 1f), "Min(NaN, 1)");
        Check.That(float.IsNaN(Mathf.Min(1f, NaN)), "Min(1, NaN)");
        Check.Equal(1f, Mathf.Max(NaN, 1f), "Max(NaN, 1)");
        Check.Equal(0f, Mathf.Min(new float[0]), "Min of nothing");
        Check.Equal(0, Mathf.Max(new int[0]), "Max of nothing");
        Check.Equal(-3f, Mathf.Min(2f, -3f, 5f), "Min of three");
        Check.Equal(5, Mathf.Max(2, -3, 5), "Max of three");
        Check.Equal(1f, Mathf.Sign(0f), "Sign(0)");
        Check.Equal(1f, Mathf.Sign(-0f), "Sign(-0)");
        Check.Equal(-1f, Mathf.Sign(NaN), "Sign(NaN)");
        float[,] rounds = { { 0.5f, 0f }, { 1.5f, 2f }, { -2.5f, -2f }, { 3.5f, 4f } };
        for (int i = 0; i < rounds.GetLength(0); ++i)
            Check.Equal(rounds[i, 1], Mathf.Round(rounds[i, 0]), "Round, case " + i);
        Check.Equal(2, Mathf.RoundToInt(2.5f), "RoundToInt(2.5)");
        Check.Equal(int.MaxValue, Mathf.RoundToInt(3e9f), "RoundToInt(3e9)");
        Check.Equal(int.MinValue, Mathf.FloorToInt(-3e9f), "FloorToInt(-3e9)");
        Check.Equal(0, Mathf.RoundToInt(NaN), "RoundToInt(NaN)");
        Check.Equal(-2, Mathf.CeilToInt(-2.5f), "CeilToInt(-2.5)");
        Check.Throws<OverflowException>(() => Mathf.Abs(int.MinValue), "Abs(int.MinValue)");
        Check.That(float.IsNaN(Mathf.ClampUnit(NaN)) && float.IsNaN(Mathf.Clamp(NaN, 0f, 1f)), "clamps keep NaN");
        Check.Equal(2f, Mathf.Clamp(0f, 2f, 1f), "min wins when min > max");
        Check.Equal(2, Mathf.Clamp(0, 2, 1), "int min wins when min > max");
    }

    public static void Interpolation()
    {
        Check.Equal(10f, Mathf.Lerp(0f, 10f, 2f), "Lerp t 2");
        Check.Equal(0f, Mathf.Lerp(0f, 10f, -1f), "Lerp t -1");
        Check.Equal(360f, Mathf.LerpDegrees(350f, 10f, 0.5f), "LerpDegrees");
        float[,] deltas = { { 350f, 10f, 20f }, { 10f, 350f, -20f }, { 0f, 180f, 180f }, { 0f, 181f, -179f } };
        for (int i = 0; i < deltas.GetLength(0); ++i)
            Check.Equal(deltas[i, 2], Mathf.DegreesDelta(deltas[i, 0], deltas[i, 1]), "DegreesDelta " + i);
        Check.Equal(3f, Mathf.MoveTowards(0f, 10f, 3f), "MoveTowards step");
        Check.Equal(10f, Mathf.MoveTowards(0f, 10f, 20f), "MoveTowards arrives");
        Check.Equal(5f, Mathf.MoveTowards(5f, 5f, 0f), "MoveTowards there");
        Check.Equal(-5f, Mathf.MoveTowardsDegrees(0f, 350f, 5f), "MoveTowardsDegrees");
        Check.Equal(2f, Mathf.Wrap(-1f, 3f), "Wrap");
        Check.Equal(2f, Mathf.Bounce(4f, 3f), "Bounce(4, 3)");
        Check.Equal(1f, Mathf.Bounce(7f, 3f), "Bounce(7, 3)");
        Check.Equal(0.75f, Mathf.InverseLerp(10f, 0f, 2.5f), "InverseLerp reversed");
        Check.Equal(0f, Mathf.InverseLerp(1f, 1f, 1f), "InverseLerp empty");
        Check.Equal(0.25f, Mathf.InverseLerp(0f, 4f, 1f), "InverseLerp");
        Check.Equal(5f, Mathf.SmoothStep(0f, 10f, 0.5f), "SmoothStep");
        Check.Equal(-0.25f, Mathf.ApplyGamma(-0.5f, 1f, 2f), "ApplyGamma");
        Check.Equal(-3f, Mathf.ApplyGamma(-3f, 1f, 2f), "ApplyGamma beyond absmax");
    }

    public static void NearlyEqual()
    {
        Check.That(Mathf.NearlyEqual(1f, 1.0000009f), "(1, 1.0000009)");
        Check.That(!Mathf.NearlyEqual(1f, 1.000002f), "(1, 1.000002)");
        Check.That(Mathf.NearlyEqual(0f, 1e-38f), "(0, 1e-38)");
        Check.That(!Mathf.NearlyEqual(0f, 1e-37f), "(0, 1e-37)");
        Check.That(!Mathf.NearlyEqual(NaN, NaN), "NaN");
    }

    public static void DampTowards()
    {
        float velocity = 0f;
        Check.Equal(0.17263412f, Mathf.DampTowards(0f, 10f, ref velocity, 1f, float.PositiveInfinity, 0.1f), "step");
        Check.Equal(3.2757885f, velocity, "velocity");

        velocity = 50f;
        Check.Equal(10f, Mathf.DampTowards(9.99f, 10f, ref velocity, 0.1f, float.PositiveInfinity, 0.1f), "overshoot");
        Check.Equal(0f, velocity, "velocity after overshoot");

        float zeroTime = 0f, tinyTime = 0f;
        Check.Equal(Mathf.DampTowards(0f, 10f, ref tinyTime, 0.0001f, float.PositiveInfinity, 0.00001f),
                    Mathf.DampTowards(0f, 10f, ref zeroTime, 0f, float.PositiveInfinity, 0.00001f), "smooth time 0");
        Check.Equal(tinyTime, zeroTime, "smooth time 0 velocity");

        velocity = 0f;
        Check.Equal(4f, Mathf.DampTowards(4f, 4f, ref velocity, 1f, float.PositiveInfinity, 0f), "standing");
        Check.That(float.IsNaN(velocity), "velocity with no time");

        velocity = 0f;
        float degrees = Mathf.DampTowardsDegrees(350f, 10f, ref velocity, 1f, float.PositiveInfinity, 0.1f);
        Check.That(degrees > 350f, "the short way round");
    }

    // The short forms take the frame's delta time from the engine.
    public static void ShortDampFormsUseTheFrameTime(float deltaTime)
    {
        Check.Equal(deltaTime, Time.deltaTime, "Time.deltaTime");
        float shortVelocity = 1f, longVelocity = 1f;
        Check.Equal(Mathf.DampTowards(0f, 10f, ref longVelocity, 0.5f, float.PositiveInfinity, deltaTime),
                    Mathf.DampTowards(0f, 10f, ref shortVelocity, 0.5f), "float");
        Vector3 shortVector = Vector3.one, longVector = Vector3.one;
        Check.That(Vector3.DampTowards(Vector3.zero, Vector3.one, ref shortVector, 0.5f).Equals(
                       Vector3.DampTowards(Vector3.zero, Vector3.one, ref longVector, 0.5f, float.PositiveInfinity,
                                           deltaTime)), "vector");
    }

    public static void Intersections()
    {
        Vector2 result = new Vector2(7f, 7f);
        Check.That(!Mathf.LineIntersection(new Vector2(0f, 0f), new Vector2(1f, 0f), new Vector2(0f, 1f),
                                           new Vector2(1f, 1f), ref result), "parallel");
        Check.That(result.x == 7f && result.y == 7f, "parallel keeps the result");
        Check.That(Mathf.LineIntersection(new Vector2(0f, 0f), new Vector2(1f, 0f), new Vector2(3f, -1f),
                                          new Vector2(3f, 1f), ref result), "lines");
        Check.That(result.x == 3f && result.y == 0f, "crossing of the lines");
        result = new Vector2(7f, 7f);
        Check.That(!Mathf.SegmentIntersection(new Vector2(0f, 0f), new Vector2(1f, 0f), new Vector2(3f, -1f),
                                              new Vector2(3f, 1f), ref result), "segments apart");
        Check.That(result.x == 7f, "segments apart keep the result");
        Check.That(Mathf.SegmentIntersection(new Vector2(0f, 0f), new Vector2(2f, 0f), new Vector2(2f, 0f),
                                             new Vector2(2f, 5f), ref result), "end points touch");
        Check.That(result.x == 2f && result.y == 0f, "touching point");
    }
}
