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
            throw new Exception("check failed: " + what + ": expected <" + expected + ">, got <" + actual + ">");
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
}
