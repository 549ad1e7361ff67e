using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // Single-precision scalar functions. The class library's functions are
    // called in double precision and their results narrowed; every other
    // step is single precision, and every comparison takes the branch a false
    // comparison selects when a NaN is involved.
    public struct Mathf
    {
        const float RelativeTolerance = 1e-6f;
        const float AbsoluteToleranceFloor = 9.40395481e-38f; // 2^-123
        const float MinimumSmoothTime = 0.0001f;
        const float FullTurn = 360f;
        const float HalfTurn = 180f;

        public static float Sin(float f) { return (float)Math.Sin(f); }
        public static float Cos(float f) { return (float)Math.Cos(f); }
        public static float Tan(float f) { return (float)Math.Tan(f); }
        public static float Asin(float f) { return (float)Math.Asin(f); }
        public static float Acos(float f) { return (float)Math.Acos(f); }
        public static float Atan(float f) { return (float)Math.Atan(f); }
        public static float Atan2(float y, float x) { return (float)Math.Atan2(y, x); }
        public static float Sqrt(float f) { return (float)Math.Sqrt(f); }
        public static float Abs(float f) { return Math.Abs(f); }
        public static int Abs(int value) { return Math.Abs(value); }

        public static float Min(float a, float b) { return a < b ? a : b; }

        public static float Min(params float[] values)
        {
            if (values.Length == 0)
                return 0f;
            float minimum = values[0];
            for (int i = 1; i < values.Length; ++i)
            {
                if (values[i] < minimum)
                    minimum = values[i];
            }
            return minimum;
        }

        public static int Min(int a, int b) { return a < b ? a : b; }

        public static int Min(params int[] values)
        {
            if (values.Length == 0)
                return 0;
            int minimum = values[0];
            for (int i = 1; i < values.Length; ++i)
            {
                if (values[i] < minimum)
                    minimum = values[i];
            }
            return minimum;
        }

        public static float Max(float a, float b) { return b < a ? a : b; }

        public static float Max(params float[] values)
        {
            if (values.Length == 0)
                return 0f;
            float maximum = values[0];
            for (int i = 1; i < values.Length; ++i)
            {
                if (values[i] > maximum)
                    maximum = values[i];
            }
            return maximum;
        }

        public static int Max(int a, int b) { return a > b ? a : b; }

        public static int Max(params int[] values)
        {
            if (values.Length == 0)
                return 0;
            int maximum = values[0];
            for (int i = 1; i < values.Length; ++i)
            {
                if (values[i] > maximum)
                    maximum = values[i];
            }
            return maximum;
        }

        public static float Pow(float f, float p) { return (float)Math.Pow(f, p); }
        public static float Exp(float power) { return (float)Math.Exp(power); }
        public static float Log(float f, float p) { return (float)Math.Log(f, p); }
        public static float Log(float f) { return (float)Math.Log(f); }
        public static float Log10(float f) { return (float)Math.Log10(f); }
        public static float Ceil(float f) { return (float)Math.Ceiling(f); }
        public static float Floor(float f) { return (float)Math.Floor(f); }
        // Halves go to the even neighbour.
        public static float Round(float f) { return (float)Math.Round(f); }
        public static int CeilToInt(float f) { return ToInt(Math.Ceiling(f)); }
        public static int FloorToInt(float f) { return ToInt(Math.Floor(f)); }
        public static int RoundToInt(float f) { return ToInt(Math.Round(f)); }

        // Truncated toward zero, saturating at the int range; NaN gives 0.
        static int ToInt(double value)
        {
            if (double.IsNaN(value))
                return 0;
            if (value >= int.MaxValue)
                return int.MaxValue;
            if (value <= int.MinValue)
                return int.MinValue;
            return (int)value;
        }

        public static float Sign(float f) { return f >= 0f ? 1f : -1f; }

        public static float Clamp(float value, float min, float max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static int Clamp(int value, int min, int max)
        {
            if (value < min)
                return min;
            if (value > max)
                return max;
            return value;
        }

        public static float ClampUnit(float value)
        {
            if (value < 0f)
                return 0f;
            if (value > 1f)
                return 1f;
            return value;
        }

        public static float Lerp(float from, float to, float t)
        {
            return from + (to - from) * ClampUnit(t);
        }

        // The shorter way round; the result is not wrapped into [0, 360).
        public static float LerpDegrees(float a, float b, float t)
        {
            float delta = Wrap(b - a, FullTurn);
            if (delta > HalfTurn)
                delta -= FullTurn;
            return a + delta * ClampUnit(t);
        }

        public static float MoveTowards(float current, float target, float maxDelta)
        {
            if (Abs(target - current) <= maxDelta)
                return target;
            return current + Sign(target - current) * maxDelta;
        }

        public static float MoveTowardsDegrees(float current, float target, float maxDelta)
        {
            return MoveTowards(current, current + DegreesDelta(current, target), maxDelta);
        }

        public static float SmoothStep(float from, float to, float t)
        {
            t = ClampUnit(t);
            t = -2f * t * t * t + 3f * t * t;
            return to * t + from * (1f - t);
        }

        public static float ApplyGamma(float value, float absmax, float gamma)
        {
            bool negative = value < 0f;
            float magnitude = Abs(value);
            if (magnitude > absmax)
                return negative ? -magnitude : magnitude;
            float result = Pow(magnitude / absmax, gamma) * absmax;
            return negative ? -result : result;
        }

        // Relative to the larger magnitude, with an absolute floor; strict.
        public static bool NearlyEqual(float a, float b)
        {
            return Abs(b - a) < Max(RelativeTolerance * Max(Abs(a), Abs(b)), AbsoluteToleranceFloor);
        }

        public static float DampTowards(float current, float target, ref float velocity, float smoothTime)
        {
            return DampTowards(current, target, ref velocity, smoothTime, float.PositiveInfinity, Time.deltaTime);
        }

        public static float DampTowards(float current, float target, ref float velocity, float smoothTime, float maxSpeed)
        {
            return DampTowards(current, target, ref velocity, smoothTime, maxSpeed, Time.deltaTime);
        }

        // A critically damped spring, the exponential approximated by a rational function.
        public static float DampTowards(float current, float target, ref float velocity, float smoothTime,
                                        float maxSpeed, float deltaTime)
        {
            smoothTime = Max(MinimumSmoothTime, smoothTime);
            float omega = 2f / smoothTime;
            float x = omega * deltaTime;
            float e = 1f / (1f + x + 0.48f * x * x + 0.235f * x * x * x);
            float change = current - target;
            float savedTarget = target;
            float maxChange = maxSpeed * smoothTime;
            change = Clamp(change, -maxChange, maxChange);
            target = current - change;
            float temp = (velocity + omega * change) * deltaTime;
            velocity = (velocity - omega * temp) * e;
            float output = target + (change + temp) * e;
            if ((savedTarget - current > 0f) == (output > savedTarget))
            {
                output = savedTarget;
                velocity = (output - savedTarget) / deltaTime;
            }
            return output;
        }

        public static float DampTowardsDegrees(float current, float target, ref float velocity, float smoothTime)
        {
            return DampTowards(current, current + DegreesDelta(current, target), ref velocity, smoothTime);
        }

        public static float DampTowardsDegrees(float current, float target, ref float velocity, float smoothTime,
                                               float maxSpeed)
        {
            return DampTowards(current, current + DegreesDelta(current, target), ref velocity, smoothTime, maxSpeed);
        }

        public static float DampTowardsDegrees(float current, float target, ref float velocity, float smoothTime,
                                               float maxSpeed, float deltaTime)
        {
            return DampTowards(current, current + DegreesDelta(current, target), ref velocity, smoothTime, maxSpeed,
                               deltaTime);
        }

        public static float Wrap(float t, float length)
        {
            return t - Floor(t / length) * length;
        }

        public static float Bounce(float t, float length)
        {
            t = Wrap(t, length * 2f);
            return length - Abs(t - length);
        }

        public static float InverseLerp(float from, float to, float value)
        {
            if (from < to)
            {
                if (value < from)
                    return 0f;
                if (value > to)
                    return 1f;
                return (value - from) / (to - from);
            }
            if (to < from)
            {
                if (value < to)
                    return 1f;
                if (value > from)
                    return 0f;
                return 1f - (value - to) / (from - to);
            }
            return 0f;
        }

        public static float DegreesDelta(float current, float target)
        {
            float delta = Wrap(target - current, FullTurn);
            if (delta > HalfTurn)
                delta -= FullTurn;
            return delta;
        }

        public static bool LineIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, ref Vector2 result)
        {
            float t, u;
            return Intersect(p1, p2, p3, p4, out t, out u, ref result);
        }

        // The end points count as intersecting.
        public static bool SegmentIntersection(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, ref Vector2 result)
        {
            float t, u;
            Vector2 found = result;
            if (!Intersect(p1, p2, p3, p4, out t, out u, ref found))
                return false;
            if (t < 0f || t > 1f || u < 0f || u > 1f)
                return false;
            result = found;
            return true;
        }

        // The lines through p1, p2 and through p3, p4; t and u are the
        // positions of the crossing along each. False for parallel lines.
        static bool Intersect(Vector2 p1, Vector2 p2, Vector2 p3, Vector2 p4, out float t, out float u,
                              ref Vector2 result)
        {
            float ax = p2.x - p1.x, ay = p2.y - p1.y;
            float bx = p4.x - p3.x, by = p4.y - p3.y;
            float d = ax * by - ay * bx;
            t = 0f;
            u = 0f;
            if (d == 0f)
                return false;
            float cx = p3.x - p1.x, cy = p3.y - p1.y;
            t = (cx * by - cy * bx) / d;
            u = (cx * ay - cy * ax) / d;
            result = new Vector2(p1.x + t * ax, p1.y + t * ay);
            return true;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ClosestPowerOfTwo(int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsPowerOfTwo(int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NextPowerOfTwo(int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GammaToLinearSpace(float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float LinearToGammaSpace(float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float PerlinNoise(float x, float y);
    }
}
