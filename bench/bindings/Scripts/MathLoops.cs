using MirunEngine;

// Loops of managed math; the bench runs the same steps in C++ beside them.
static class MathLoops
{
    public static float Damp(int count)
    {
        float position = 0f, velocity = 0f;
        for (int i = 0; i < count; ++i)
        {
            position = Mathf.DampTowards(position, 10f, ref velocity, 0.3f, float.PositiveInfinity, 0.016f);
            if (position > 9.9f)
                position = 0f;
        }
        return position;
    }

    public static float NormalizeCrossDot(int count)
    {
        Vector3 a = new Vector3(1f, 2f, 3f), b = new Vector3(-2f, 0.5f, 1f);
        float sum = 0f;
        for (int i = 0; i < count; ++i)
        {
            Vector3 n = Vector3.Normalize(a);
            Vector3 c = Vector3.Cross(n, b);
            sum += Vector3.Dot(c, a);
            a = c + b;
        }
        return sum;
    }

    public static float Slerp(int count)
    {
        Vector3 a = new Vector3(1f, 0f, 0f), b = new Vector3(0f, 2f, 1f);
        float sum = 0f;
        for (int i = 0; i < count; ++i)
            sum += Vector3.Slerp(a, b, (i & 1023) * 0.0009765625f).y;
        return sum;
    }
}
