using System;

// The checks a C# case makes; a failed one throws, and the test reports its text.
static class Check
{
    public static void That(bool condition, string what)
    {
        if (!condition)
            throw new Exception("check failed: " + what);
    }

    public static void Equal<T>(T expected, T actual, string what)
    {
        if (!Equals(expected, actual))
            throw new Exception("check failed: " + what + ": expected <" + Text(expected) + ">, got <" + Text(actual) + ">");
    }

    // Within tolerance, or both not a number.
    public static void Near(float expected, float actual, float tolerance, string what)
    {
        if (float.IsNaN(expected) && float.IsNaN(actual))
            return;
        if (!(Math.Abs(expected - actual) <= tolerance))
            throw new Exception("check failed: " + what + ": expected " + Text(expected) + ", got " + Text(actual));
    }

    // The action throws exactly an exception of type T; its message is returned.
    public static string Throws<T>(Action action, string what) where T : Exception
    {
        try
        {
            action();
        }
        catch (Exception thrown)
        {
            if (thrown.GetType() != typeof(T))
                throw new Exception("check failed: " + what + ": threw " + thrown.GetType() + ": " + thrown.Message);
            return thrown.Message;
        }
        throw new Exception("check failed: " + what + ": nothing thrown");
    }

    // Numbers are shown by their bits, so a failure tells floats apart that
    // print alike.
    static string Text(object value)
    {
        if (value is float)
            return "float " + Hex(BitConverter.ToInt32(BitConverter.GetBytes((float)value), 0));
        if (value is int)
            return "int " + Hex((int)value);
        if (value is byte)
            return "byte " + Hex((byte)value);
        return value == null ? "null" : value.ToString();
    }

    static string Hex(int value)
    {
        char[] digits = new char[8];
        for (int i = 7; i >= 0; --i)
        {
            digits[i] = "0123456789ABCDEF"[value & 15];
            value >>= 4;
        }
        return "0x" + new string(digits);
    }
}
