using System;
using System.Text;

namespace MirunEngine
{
    // What the engine's log path asks of managed code to describe where a
    // message or an exception came from.
    public static class StackTraceUtility
    {
        static string projectFolder = "";

        public static void SetProjectFolder(string folder)
        {
            projectFolder = folder;
        }

        public static string ExtractStackTrace()
        {
            return PostprocessStacktrace(new System.Diagnostics.StackTrace(1, true).ToString(), true);
        }

        public static void ExtractStringFromExceptionInternal(object exception, out string message, out string stackTrace)
        {
            Exception thrown = (Exception)exception;
            message = thrown.GetType().Name + ": " + thrown.Message;
            stackTrace = thrown.StackTrace ?? "";
        }

        // " in FILE:LINE" becomes " (at FILE:LINE)", the project folder stripped.
        public static string PostprocessStacktrace(string trace, bool stripEngineInternal)
        {
            StringBuilder text = new StringBuilder();
            foreach (string entry in trace.Split('\n'))
            {
                string line = entry;
                int location = line.LastIndexOf(" in ", StringComparison.Ordinal);
                if (location >= 0)
                {
                    string file = line.Substring(location + 4).Trim();
                    if (projectFolder.Length > 0 && file.StartsWith(projectFolder, StringComparison.Ordinal))
                        file = file.Substring(projectFolder.Length);
                    line = line.Substring(0, location) + " (at " + file + ")";
                }
                text.Append(line).Append('\n');
            }
            return text.ToString();
        }
    }
}
