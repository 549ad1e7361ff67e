using System;

namespace MirunEngine
{
    // What the math value types share: their thresholds, hash and
    // component comparison rules, and the index error.
    static class VectorMath
    {
        public const float NormalizeThreshold = 1e-5f;
        // The squared length below which two vectors are equal: the float
        // nearest 1e-10 from below, 9.99999944e-11.
        public const float EqualityThreshold = 9.99999944e-11f;
        public const float DegreesPerRadian = 57.29578f;
        public const float RadiansPerDegree = 0.017453292f;
        public const float SmallestNormal = 1.17549435e-38f;

        public static int Bits(float value)
        {
            return BitConverter.ToInt32(BitConverter.GetBytes(value), 0);
        }

        // Equal, or both not a number.
        public static bool SameComponent(float a, float b)
        {
            return a == b || (float.IsNaN(a) && float.IsNaN(b));
        }

        public static IndexOutOfRangeException BadIndex()
        {
            return new IndexOutOfRangeException("Invalid vector index!");
        }
    }
}
