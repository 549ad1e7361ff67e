using System;
using System.Diagnostics;
using System.IO;
using MirunEngine;

namespace Traces
{
    // Frames of a namespace, to see the formatted form name it. Each case
    // notes the line it calls from, on that same line.
    static class Frames
    {
        public static int extractLine;
        public static int throwLine;

        public static string Nested(int depth, string label)
        {
            if (depth > 0)
                return Nested(depth - 1, label);
            extractLine = new StackFrame(0, true).GetFileLineNumber(); return StackTraceUtility.ExtractStackTrace();
        }

        public static void Throw(string message)
        {
            throwLine = new StackFrame(0, true).GetFileLineNumber(); throw new InvalidOperationException(message);
        }
    }
}

// Stack traces as the log shows them.
static class StackTraceCases
{
    // The folder above Scripts/, with its trailing slash: what the traces
    // strip, so this file shows as "Scripts/StackTraceCases.cs".
    static string TestFolder()
    {
        string file = new StackFrame(0, true).GetFileName();
        return Path.GetDirectoryName(Path.GetDirectoryName(file)) + "/";
    }

    public static string FormattedTrace()
    {
        StackTraceUtility.SetProjectFolder(TestFolder());
        try
        {
            int line = new StackFrame(0, true).GetFileLineNumber(); string trace = Traces.Frames.Nested(1, "x");
            string frame = "Traces.Frames:Nested(Int32, String) (at Scripts/StackTraceCases.cs:";
            Check.Equal(frame + Traces.Frames.extractLine + ")\n" + frame + (Traces.Frames.extractLine - 1) + ")\n",
                        trace.Substring(0, trace.IndexOf("StackTraceCases:")), "the nested frames");
            Check.That(trace.Contains("StackTraceCases:FormattedTrace() (at Scripts/StackTraceCases.cs:" + line + ")\n"),
                       "the caller's frame: " + trace);
            return trace;
        }
        finally
        {
            StackTraceUtility.SetProjectFolder("");
        }
    }

    // A trace the runtime wrote for a real throw, post-processed.
    public static string ThrownTrace()
    {
        StackTraceUtility.SetProjectFolder(TestFolder());
        try
        {
            Traces.Frames.Throw("real");
            return null;
        }
        catch (InvalidOperationException thrown)
        {
            string trace = StackTraceUtility.PostprocessStacktrace(thrown.StackTrace, true);
            Check.Equal("Traces.Frames.Throw (System.String message) (at Scripts/StackTraceCases.cs:" +
                        Traces.Frames.throwLine + ")\n", trace.Substring(0, trace.IndexOf('\n') + 1), "the thrower");
            return trace;
        }
        finally
        {
            StackTraceUtility.SetProjectFolder("");
        }
    }

    public static int ThrowLine()
    {
        return Traces.Frames.throwLine;
    }

    public static int ExtractLine()
    {
        return Traces.Frames.extractLine;
    }

    public static void PostprocessedLines()
    {
        string[,] cases = {
            // text, strip, project folder, expected
            { null, "1", "", "" },
            { "\n   \n\t\n", "1", "", "" },
            { "  at System.A.B () [0x00000] in <a1>:0 \n  at System.C.D (System.Int32 x) [0x00003] in <a1>:0 \n" +
              "  at Hero.Update () [0x00001] in /p/Assets/Hero.cs:7 ", "1", "/p/",
              "System.C.D (System.Int32 x)\nHero.Update () (at Assets/Hero.cs:7)\n" },
            { "  at System.A.B () [0x00000] in <a1>:0 \n  at Hero.Update () [0x00001] in /p/Assets/Hero.cs:7 ", "0", "/p/",
              "System.A.B () (at <a1>:0)\nHero.Update () (at Assets/Hero.cs:7)\n" },
            { "  at Hero.Jump () [0x0000c] in C:\\work\\Assets\\Hero.cs:12 ", "1", "C:\\work\\",
              "Hero.Jump () (at Assets/Hero.cs:12)\n" },
            { "  at Hero.Jump () [0x0000c] in C:\\work\\Assets\\Hero.cs:12 ", "1", "",
              "Hero.Jump () (at C:/work/Assets/Hero.cs:12)\n" },
            { "  at Hero.A () [0x00001] in /p/Hero.cs:3 \n  at (wrapper runtime-invoke) object.runtime_invoke_void (object,intptr,intptr,intptr)\n" +
              "  at Hero.B () [0x00001] in /p/Hero.cs:4 ", "1", "/p/", "Hero.A () (at Hero.cs:3)\n" },
            { "  at Hero.A () [0x00001] in /p/Hero.cs:3 \n   --- End of inner exception stack trace ---\n" +
              "  at (wrapper managed-to-native) System.Object.Call(object)\n[0x00001 stray]\n  at Hero.B ()", "1", "/p/",
              "Hero.A () (at Hero.cs:3)\nHero.B ()\n" },
            { "Hero.A () (at Hero.cs:3)\n", "1", "", "Hero.A () (at Hero.cs:3)\n" },
            { "at Hero.A () [0x1", "1", "", "Hero.A () [0x1\n" },
            { "at Hero.Load (/p/x.txt) [0x00002] in /p/Hero.cs:9", "1", "/p/", "Hero.Load (x.txt) (at Hero.cs:9)\n" },
            { "  at Hero.A () in /p/Hero.cs:3 ", "1", "/p/", "Hero.A () in Hero.cs:3\n" },
            { "  at (wrapper dynamic-method) Hero.Lambda (object) [0x00004] in /p/Hero.cs:5 \r\n\tat Hero.B () [0x1] in /p/Hero.cs:6",
              "1", "/p/", "Hero.Lambda (object) (at Hero.cs:5)\nHero.B () (at Hero.cs:6)\n" },
        };
        for (int i = 0; i < cases.GetLength(0); ++i)
        {
            StackTraceUtility.SetProjectFolder(cases[i, 2]);
            try
            {
                Check.Equal(cases[i, 3], StackTraceUtility.PostprocessStacktrace(cases[i, 0], cases[i, 1] == "1"),
                            "case " + i);
            }
            finally
            {
                StackTraceUtility.SetProjectFolder("");
            }
        }
    }

    public static void SystemFramesAreKnownByTheirNamespace()
    {
        Check.That(StackTraceUtility.IsSystemStacktraceType("MirunEngine.Debug:LogLevel0(Object)"), "engine");
        Check.That(StackTraceUtility.IsSystemStacktraceType("at System.Type.InvokeMember ()"), "class library");
        Check.That(!StackTraceUtility.IsSystemStacktraceType("Hero:Update()"), "script");
        Check.That(!StackTraceUtility.IsSystemStacktraceType("SystemHero:Update()"), "a script named like a namespace");
        Check.Throws<InvalidCastException>(() => StackTraceUtility.IsSystemStacktraceType(5), "not a string");
    }

    static Exception Thrown(Action action)
    {
        try
        {
            action();
        }
        catch (Exception thrown)
        {
            return thrown;
        }
        return null;
    }

    public static void NestedExceptionsGiveTheInnermostMessageAndStackFirst()
    {
        Exception innermost = Thrown(() => Traces.Frames.Throw("deepest"));
        Exception middle = Thrown(() => { throw new ArgumentException("middle", innermost); });
        Exception outer = Thrown(() => { throw new MirunException("outer", middle); });
        string message;
        string stackTrace;
        StackTraceUtility.ExtractStringFromExceptionInternal(outer, out message, out stackTrace);
        Check.Equal("InvalidOperationException: deepest", message, "message");
        string expectedStart = innermost.StackTrace + "\nRethrow as ArgumentException: middle\n" + middle.StackTrace +
                               "\nRethrow as MirunException: outer\n" + outer.StackTrace + "\n";
        Check.Equal(expectedStart, stackTrace.Substring(0, Math.Min(expectedStart.Length, stackTrace.Length)), "stack");
        Check.That(stackTrace.Substring(expectedStart.Length).StartsWith("StackTraceCases:"), "then where it was extracted");
        string fromMiddle = StackTraceUtility.ExtractStringFromException(middle);
        Check.That(fromMiddle.StartsWith("InvalidOperationException: deepest\n" + innermost.StackTrace + "\n"),
                   "message, line break, stack: " + fromMiddle);
    }

    public static void BlankMessagesAndBadArguments()
    {
        string message;
        string stackTrace;
        StackTraceUtility.ExtractStringFromExceptionInternal(new MirunException(" \t "), out message, out stackTrace);
        Check.Equal("MirunException", message, "a blank message");
        Check.That(stackTrace.StartsWith("\nStackTraceCases:"), "a never thrown exception has no stack of its own");
        Check.Throws<ArgumentException>(() => StackTraceUtility.ExtractStringFromExceptionInternal(null, out message, out stackTrace), "null");
        Check.Throws<ArgumentException>(() => StackTraceUtility.ExtractStringFromExceptionInternal("text", out message, out stackTrace), "a string");
    }
}
