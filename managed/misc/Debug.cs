using System.Runtime.CompilerServices;

namespace MirunEngine
{
    public sealed class Debug
    {
        // Levels: 0 a message, 1 a warning, anything else an error.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Log(int level, string message, Object context);

        public static void LogLevel0(object message)
        {
            Internal_Log(0, message != null ? message.ToString() : "Null", null);
        }
    }
}
