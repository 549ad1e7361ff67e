namespace MirunEngine.Helpers
{
    // Stands in for the helper assembly shipped beside the engine: it
    // remembers its last call.
    public static class EngineHelper
    {
        public static string LastCall = "";

        public static bool CallHelper(object value, int a, int b)
        {
            LastCall = value + " " + a + " " + b;
            return a > 0;
        }

        public static int NotABool(object value, int a, int b)
        {
            return a + b;
        }
    }
}
