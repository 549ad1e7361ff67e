using System;
using System.Diagnostics;
using System.Text;
using MirunEngine;

// Stack traces as the log takes them, against the class library's own text
// of the same stack, and trace post-processing against one split and join of
// the same text.
static class StackTraceLoops
{
    const int kDepth = 10;

    public static int ExtractStackTraces(int count)
    {
        return Deep(kDepth, count, true);
    }

    public static int ClassLibraryStackTraces(int count)
    {
        return Deep(kDepth, count, false);
    }

    static int Deep(int depth, int count, bool formatted)
    {
        if (depth > 1)
            return Deep(depth - 1, count, formatted);
        int length = 0;
        for (int i = 0; i < count; ++i)
        {
            string trace = formatted ? StackTraceUtility.ExtractStackTrace() : new StackTrace(1, true).ToString();
            length += trace.Length;
        }
        return length;
    }

    // Twenty frames as the runtime writes them, script and class library mixed.
    static readonly string kTrace = TwentyLines();

    static string TwentyLines()
    {
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < 20; ++i)
        {
            if (i % 4 == 3)
                text.Append("  at System.Collections.Generic.List`1[T].ForEach (System.Action`1[T] action) [0x0001e] in <a1b2c3>:0 \n");
            else
                text.Append("  at Hero.Step" + i + " (System.Int32 depth, System.String label) [0x0000" + (i % 10) +
                            "] in /data/Assets/Scripts/Hero.cs:" + (10 + i) + " \n");
        }
        return text.ToString();
    }

    public static int PostprocessTraces(int count)
    {
        StackTraceUtility.SetProjectFolder("/data/");
        int length = 0;
        for (int i = 0; i < count; ++i)
            length += StackTraceUtility.PostprocessStacktrace(kTrace, true).Length;
        return length;
    }

    public static int SplitAndJoinTraces(int count)
    {
        int length = 0;
        for (int i = 0; i < count; ++i)
            length += string.Join("\n", kTrace.Split('\n')).Length;
        return length;
    }
}
