namespace MirunEngine
{
    public static class Application
    {
        // Native code hands each log message here for the script's log handler.
        static void CallLogCallback(string logString, string stackTrace, int type) {}
    }
}
