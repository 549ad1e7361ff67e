using System;
using MirunEngine;

static class VectorCases
{
    const float NaN = float.NaN;

    static void Same(Vector3 expected, Vector3 actual, float tolerance, string what)
    {
        Check.Near(expected.x, actual.x, tolerance, what + " x");
        Check.Near(expected.y, actual.y, tolerance, what + " y");
        Check.Near(expected.z, actual.z, tolerance, what + " z");
    }

    public static void NormalizeAndEquality()
    {
        Check.That(new Vector3(1e-6f, 0f, 0f).normalized.Equals(Vector3.zero), "too short");
        Check.That(new Vector3(2e-5f, 0f, 0f).normalized.Equals(Vector3.rightUnit), "just long enough");
        Check.That(new Vector3(NaN, 0f, 0f).normalized.Equals(Vector3.zero), "NaN length");
        Check.That(new Vector3(1f, 2f, 3f) == new Vector3(1f, 2f, 3.000003f), "3e-6 apart");
        Vector3 withNaN = new Vector3(NaN, 0f, 0f);
        Check.That(!(withNaN == Vector3.zero) && !(withNaN != Vector3.zero), "NaN is neither");
        Check.That(withNaN.Equals(withNaN), "NaN Equals itself");
        Vector3 negativeZero = new Vector3(-0f, 0f, 0f);
        Check.That(Vector3.zero.Equals(negativeZero), "-0 Equals 0");
        Check.That(Vector3.zero.GetHashCode() != negativeZero.GetHashCode(), "-0 hashes differently");
        Check.Equal(797966336, new Vector3(1f, 2f, 3f).GetHashCode(), "hash of (1, 2, 3)");
        Check.Equal(new Vector2(1f, 2f).GetHashCode(),
                    BitConverter.ToInt32(BitConverter.GetBytes(1f), 0) ^ (BitConverter.ToInt32(BitConverter.GetBytes(2f), 0) << 2),
                    "Vector2 hash");
        Check.That(!Vector3.zero.Equals("zero") && !Vector3.zero.Equals(null), "foreign objects");
    }

    public static void NativeCalls()
    {
        Same(new Vector3(1.0606602f, 1.0606602f, 0f), Vector3.Slerp(Vector3.rightUnit, new Vector3(0f, 2f, 0f), 0.5f),
             1e-6f, "Slerp");
        Same(new Vector3(0f, 2f, 0f), Vector3.Slerp(Vector3.rightUnit, new Vector3(0f, 2f, 0f), 7f), 1e-6f,
             "Slerp clamps t");
        Same(new Vector3(0.9950042f, 0.0998334f, 0f), Vector3.RotateTowards(Vector3.rightUnit, Vector3.upUnit, 0.1f, 0f),
             1e-6f, "RotateTowards");
        Vector3 a = Vector3.zero, b = new Vector3(0f, 3f, 0f);
        Vector3.OrthoNormalize(ref a, ref b);
        Check.That(a.Equals(Vector3.rightUnit), "zero first vector becomes x");
        Same(Vector3.upUnit, b, 0f, "second vector");
        Vector3 c = new Vector3(1f, 1f, 1f);
        a = new Vector3(2f, 0f, 0f);
        b = new Vector3(1f, 1f, 0f);
        Vector3.OrthoNormalize(ref a, ref b, ref c);
        Same(Vector3.forwardUnit, c, 1e-7f, "third vector");
    }

    public static void Members()
    {
        Check.That(Vector3.Project(new Vector3(1f, 2f, 3f), Vector3.zero).Equals(Vector3.zero), "Project onto zero");
        Check.Near(180f, Vector3.Angle(Vector3.rightUnit, Vector3.leftUnit), 1e-4f, "Angle opposite");
        Check.Equal(0f, Vector3.Angle(Vector3.rightUnit, Vector3.rightUnit), "Angle same");
        Check.That(Vector3.MoveTowards(Vector3.one, Vector3.one, 0f).Equals(Vector3.one), "MoveTowards there");
        Check.That(Vector3.Lerp(Vector3.zero, Vector3.one, 2f).Equals(Vector3.one), "Lerp t 2");
        Check.That(Vector3.Lerp(Vector3.zero, Vector3.one, -1f).Equals(Vector3.zero), "Lerp t -1");
        Check.That(Vector3.ClampLength(new Vector3(0f, 6f, 8f), 5f) == new Vector3(0f, 3f, 4f), "ClampLength");
        Check.That(Vector3.Reject(Vector3.upUnit, new Vector3(1f, 5f, 0f)).Equals(Vector3.rightUnit), "Reject");
        Check.That(Vector3.Reflect(new Vector3(1f, -1f, 0f), Vector3.upUnit).Equals(new Vector3(1f, 1f, 0f)), "Reflect");
        Check.That(Vector3.forwardUnit.Equals(Vector3.zAxisUnit), "forward is z");
        Check.Equal(5f, Vector2.Distance(new Vector2(3f, 0f), new Vector2(0f, 4f)), "Vector2 Distance");
        Vector3 fromVector2 = new Vector2(1f, 2f);
        Check.That(fromVector2.Equals(new Vector3(1f, 2f, 0f)), "Vector2 to Vector3");
        Check.Throws<IndexOutOfRangeException>(() => { float f = new Vector3()[3]; f += 1f; }, "index 3");
        Check.Throws<IndexOutOfRangeException>(() => { Vector3 v = new Vector3(); v[-1] = 1f; }, "index -1");
        Check.Throws<IndexOutOfRangeException>(() => { float f = new Vector2()[2]; f += 1f; }, "Vector2 index 2");
    }

    public static void DampTowardsNeverPassesTheTarget()
    {
        Vector3 velocity = new Vector3(50f, 0f, 0f);
        Vector3 result = Vector3.DampTowards(new Vector3(9.99f, 0f, 0f), new Vector3(10f, 0f, 0f), ref velocity, 0.1f,
                                             float.PositiveInfinity, 0.1f);
        Check.That(result.Equals(new Vector3(10f, 0f, 0f)), "exactly the target");
        Check.That(velocity.Equals(Vector3.zero), "velocity stops");
    }

    // For each pair (a, b) of the input, in this order: Cross, Dot, Normalize(a),
    // Lerp(a, b, 0.3), MoveTowards(a, b, 0.5), Project(a, b), Slerp(a, b, 0.3),
    // RotateTowards(a, b, 0.2, 0.1), OrthoNormalize(a, b), OrthoNormalize(a, b, b - a).
    public const int ResultsPerPair = 37;

    public static float[] Operations(float[] pairs)
    {
        int count = pairs.Length / 6;
        float[] results = new float[count * ResultsPerPair];
        for (int i = 0; i < count; ++i)
        {
            Vector3 a = new Vector3(pairs[i * 6], pairs[i * 6 + 1], pairs[i * 6 + 2]);
            Vector3 b = new Vector3(pairs[i * 6 + 3], pairs[i * 6 + 4], pairs[i * 6 + 5]);
            int at = i * ResultsPerPair;
            at = Put(results, at, Vector3.Cross(a, b));
            results[at++] = Vector3.Dot(a, b);
            at = Put(results, at, Vector3.Normalize(a));
            at = Put(results, at, Vector3.Lerp(a, b, 0.3f));
            at = Put(results, at, Vector3.MoveTowards(a, b, 0.5f));
            at = Put(results, at, Vector3.Project(a, b));
            at = Put(results, at, Vector3.Slerp(a, b, 0.3f));
            at = Put(results, at, Vector3.RotateTowards(a, b, 0.2f, 0.1f));
            Vector3 u = a, v = b;
            Vector3.OrthoNormalize(ref u, ref v);
            at = Put(results, at, u);
            at = Put(results, at, v);
            Vector3 w = b - a;
            u = a;
            v = b;
            Vector3.OrthoNormalize(ref u, ref v, ref w);
            at = Put(results, at, u);
            at = Put(results, at, v);
            Put(results, at, w);
        }
        return results;
    }

    static int Put(float[] results, int at, Vector3 v)
    {
        results[at] = v.x;
        results[at + 1] = v.y;
        results[at + 2] = v.z;
        return at + 3;
    }
}
