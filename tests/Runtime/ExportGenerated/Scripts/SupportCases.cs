using System;
using MirunEngine;

// Methods the host calls by name with an argument of another type.
class DispatchTarget
{
    void TakesFloat(float value) { CallLog.Calls += "TakesFloat(" + value + ");"; }
    void TakesInt(int value) { CallLog.Calls += "TakesInt(" + value + ");"; }
    static void StaticTakesDouble(double value) { CallLog.Calls += "StaticTakesDouble(" + value + ");"; }
}

// Console output of scripts and the engine's support classes.
static class SupportCases
{
    public static void WriteToTheConsole()
    {
        Console.Write("a\nb");
        Console.Write((string)null);
        Console.Write('x');
    }

    public static void SetProjectFolder(string folder)
    {
        StackTraceUtility.SetProjectFolder(folder);
    }
}
