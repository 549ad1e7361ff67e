using System;
using System.Runtime.CompilerServices;

namespace MirunEngine
{
    // Script messages into the engine log, with an optional context object
    // whose instance ID tools use to select it.
    public sealed class Debug
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawLine(ref Vector3 start, ref Vector3 end, ref Color color, float duration,
                                                  bool depthTest);

        // Drawing has no effect in this player.
        public static void DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest)
        {
            INTERNAL_CALL_DrawLine(ref start, ref end, ref color, duration, depthTest);
        }

        public static void DrawLine(Vector3 start, Vector3 end, Color color, float duration)
        {
            DrawLine(start, end, color, duration, true);
        }

        public static void DrawLine(Vector3 start, Vector3 end, Color color)
        {
            DrawLine(start, end, color, 0f, true);
        }

        public static void DrawLine(Vector3 start, Vector3 end)
        {
            DrawLine(start, end, Color.opaqueWhite, 0f, true);
        }

        public static void DrawRay(Vector3 start, Vector3 direction, Color color, float duration, bool depthTest)
        {
            DrawLine(start, start + direction, color, duration, depthTest);
        }

        public static void DrawRay(Vector3 start, Vector3 direction, Color color, float duration)
        {
            DrawRay(start, direction, color, duration, true);
        }

        public static void DrawRay(Vector3 start, Vector3 direction, Color color)
        {
            DrawRay(start, direction, color, 0f, true);
        }

        public static void DrawRay(Vector3 start, Vector3 direction)
        {
            DrawRay(start, direction, Color.opaqueWhite, 0f, true);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Break();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DebugBreak();

        // Levels: 0 a message, 1 a warning, anything else an error.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_Log(int level, string message, Object context);

        // A null message logs "Null"; the warning and error forms need a message.
        public static void LogLevel0(object message)
        {
            Internal_Log(0, message != null ? message.ToString() : "Null", null);
        }

        public static void LogLevel0(object message, Object context)
        {
            Internal_Log(0, message != null ? message.ToString() : "Null", context);
        }

        public static void LogLevel1(object message)
        {
            Internal_Log(1, message.ToString(), null);
        }

        public static void LogLevel1(object message, Object context)
        {
            Internal_Log(1, message.ToString(), context);
        }

        public static void LogLevel2(object message)
        {
            Internal_Log(2, message.ToString(), null);
        }

        public static void LogLevel2(object message, Object context)
        {
            Internal_Log(2, message.ToString(), context);
        }

        public static extern bool isDebugBuild { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    // Marks code that only a debug build should reach; it carries nothing.
    public sealed class DebugOnlyMarker
    {
        public DebugOnlyMarker() {}
    }

    // A label for debug output; this player shows none, so it keeps nothing.
    public sealed class DebugLabel
    {
        public DebugLabel(string label) {}
    }

    // A debug setting scripts may read but never change.
    public sealed class DebugReadOnlySetting
    {
        public DebugReadOnlySetting() {}

        public void Set(object value)
        {
            throw new InvalidOperationException();
        }
    }
}
