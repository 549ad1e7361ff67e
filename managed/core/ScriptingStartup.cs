namespace MirunEngine
{
    // What the scripting host runs once at start-up, before any script.
    class ScriptingStartup
    {
        public static void InstallLogWriter()
        {
            MirunLogWriter.InstallAsConsoleOutput();
        }
    }
}
