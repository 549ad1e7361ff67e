using System;
using MirunEngine;
using Object = MirunEngine.Object;

// Script messages into the engine log, from C#.
static class DebugCases
{
    public static void LogEachLevel(Object context)
    {
        Debug.LogLevel0("plain", context);
        Debug.LogLevel1("warning", context);
        Debug.LogLevel2(2.5f);
        Debug.LogLevel0(null);
    }

    public static void WarningsAndErrorsNeedAMessage()
    {
        Check.Throws<NullReferenceException>(() => Debug.LogLevel1(null), "warning");
        Check.Throws<NullReferenceException>(() => Debug.LogLevel2(null, null), "error");
    }

    public static void DrawingAndBreaksDoNothing()
    {
        Debug.DrawLine(Vector3.zero, Vector3.one);
        Debug.DrawRay(Vector3.zero, Vector3.one, Color.opaqueWhite, 1f, false);
        Debug.Break();
        Debug.DebugBreak();
    }

    public static bool IsDebugBuild()
    {
        return Debug.isDebugBuild;
    }
}
