using System;
using MirunEngine;

static class QuaternionCases
{
    static void Near(Quaternion expected, Quaternion actual, float tolerance, string what)
    {
        for (int i = 0; i < 4; ++i)
            Check.Near(expected[i], actual[i], tolerance, what + " [" + i + "]");
    }

    static void Near(Vector3 expected, Vector3 actual, float tolerance, string what)
    {
        Check.Near(expected.x, actual.x, tolerance, what + " x");
        Check.Near(expected.y, actual.y, tolerance, what + " y");
        Check.Near(expected.z, actual.z, tolerance, what + " z");
    }

    public static void EqualityAndAngles()
    {
        Quaternion q = Quaternion.Euler(10f, 20f, 30f);
        Quaternion negated = new Quaternion(-q.x, -q.y, -q.z, -q.w);
        Check.That(Quaternion.identity == Quaternion.identity, "identity == identity");
        Check.That(!(q == negated) && q != negated, "q and -q differ");
        Quaternion nan = new Quaternion(float.NaN, 0f, 0f, 1f);
        Check.That(!(nan == Quaternion.identity) && !(nan != Quaternion.identity), "NaN neither");
        Check.That(nan.Equals(new Quaternion(float.NaN, 0f, 0f, 1f)), "NaN Equals");
        Check.Equal(0f, Quaternion.Angle(q, negated), "Angle(q, -q)");
        Check.Near(90f, Quaternion.Angle(Quaternion.identity, Quaternion.Euler(0f, 90f, 0f)), 1e-4f, "90 degrees");
        Check.Throws<IndexOutOfRangeException>(() => { float f = q[4]; f += 1f; }, "index 4");
    }

    public static void NativeConversions()
    {
        Check.That(Quaternion.Inverse(new Quaternion(1f, 2f, 3f, 4f)).Equals(new Quaternion(-1f, -2f, -3f, 4f)), "inverse");
        Check.That(Quaternion.Inverse(new Quaternion(0f, 0f, 0f, 2f)).Equals(new Quaternion(0f, 0f, 0f, 2f)), "no division");
        Near(new Vector3(1f, 0f, 0f), Quaternion.Euler(0f, 90f, 0f) * new Vector3(0f, 0f, 1f), 1e-6f, "Euler y 90 turns z to x");
        Vector3 euler = Quaternion.Euler(0f, -90f, 0f).eulerAngles;
        Near(new Vector3(0f, 270f, 0f), euler, 1e-4f, "eulerAngles wrap");
        Check.That(euler.x >= -0.0001f * 57.29578f && euler.z >= -0.0001f * 57.29578f, "none below the tolerance");
        Near(Quaternion.Euler(0f, 30f, 0f), Quaternion.RotateTowards(Quaternion.identity, Quaternion.Euler(0f, 90f, 0f), 30f),
             1e-6f, "RotateTowards 30");
        Near(new Quaternion(0f, 0.25881904f, 0f, 0.9659258f), Quaternion.Euler(0f, 30f, 0f), 1e-6f, "Euler 30");
        Quaternion unit = Quaternion.Euler(5f, 6f, 7f);
        Check.That(Quaternion.RotateTowards(unit, unit, 0f) == unit && Quaternion.RotateTowards(unit, unit, -5f) == unit,
                   "towards itself");
        Near(new Quaternion(-0.70710677f, 0f, 0f, 0.70710677f),
             Quaternion.LookRotation(new Vector3(0f, 1f, 0f), new Vector3(0f, 1f, 0f)), 1e-6f, "forward along up");
        Check.Near(180f, Quaternion.Angle(Quaternion.identity,
                                          Quaternion.FromToRotation(Vector3.rightUnit, Vector3.leftUnit)), 1e-3f, "half-turn");
        Check.That(Quaternion.FromToRotation(Vector3.upUnit, Vector3.upUnit).Equals(Quaternion.identity), "equal vectors");
        Check.That(Quaternion.AxisAngle(Vector3.zero, 1f).Equals(Quaternion.identity), "zero axis");
        Vector3 axis;
        float angle;
        Quaternion.identity.ToAxisAngleRad(out axis, out angle);
        Check.That(axis.Equals(Vector3.rightUnit) && angle == 0f, "identity's axis and angle");
        Quaternion.AngleAxis(90f, new Vector3(0f, 2f, 0f)).ToAngleAxis(out angle, out axis);
        Check.Near(90f, angle, 1e-4f, "degrees back");
        Near(Vector3.upUnit, axis, 1e-6f, "unit axis back");
        Quaternion a = Quaternion.Euler(0f, 10f, 0f), b = Quaternion.Euler(0f, 50f, 0f);
        Check.That(Quaternion.Slerp(a, b, 2f).Equals(Quaternion.Slerp(a, b, 1f)), "Slerp clamps");
        Check.That(Quaternion.Lerp(a, b, -1f).Equals(Quaternion.Lerp(a, b, 0f)), "Lerp clamps");
        Quaternion q = Quaternion.identity;
        q.SetEulerRad(0f, 1.5707964f, 0f);
        Near(Quaternion.Euler(0f, 90f, 0f), q, 1e-6f, "radian setter");
        Near(new Vector3(0f, 1.5707964f, 0f), q.ToEulerRad(), 1e-6f, "radian getter");
    }

    public static Quaternion LookAtNothing()
    {
        return Quaternion.LookRotation(Vector3.zero);
    }

    // For each (quaternion, quaternion, point) of 11 floats: the product and the rotated point.
    public static float[] Products(float[] inputs)
    {
        int count = inputs.Length / 11;
        float[] results = new float[count * 7];
        for (int i = 0; i < count; ++i)
        {
            int at = i * 11;
            Quaternion a = new Quaternion(inputs[at], inputs[at + 1], inputs[at + 2], inputs[at + 3]);
            Quaternion b = new Quaternion(inputs[at + 4], inputs[at + 5], inputs[at + 6], inputs[at + 7]);
            Vector3 p = new Vector3(inputs[at + 8], inputs[at + 9], inputs[at + 10]);
            Quaternion product = a * b;
            Vector3 rotated = a * p;
            for (int k = 0; k < 4; ++k)
                results[i * 7 + k] = product[k];
            results[i * 7 + 4] = rotated.x;
            results[i * 7 + 5] = rotated.y;
            results[i * 7 + 6] = rotated.z;
        }
        return results;
    }
}
