using System;
using System.Diagnostics;
using System.Reflection;
using System.Runtime.Serialization;
using System.Text;

namespace MirunEngine
{
    // What the engine's log path asks of managed code to describe where a
    // message or an exception came from. The host reads the file and line of
    // the first " (at FILE:LINE)" in what comes out, so both the formatted
    // stack and the post-processed class-library trace end their frames so.
    public class StackTraceUtility
    {
        const string kNamespaceSeparator = ".";
        const string kTypeMethodSeparator = ":";
        const string kOpenBracket = "(";
        const string kCloseBracket = ")";
        const string kParameterSeparator = ", ";
        const string kFilePositionPrefix = " (at ";
        const string kLineSeparator = "\n";
        const string kTypeMessageSeparator = ": ";
        const string kRethrowPrefix = "Rethrow as ";

        // Lines of the class library's trace text, as the runtime writes them.
        const string kFramePrefix = "at ";
        const string kBoundaryMarker = "--- End of ";
        const string kStopMarker = "at (wrapper runtime-invoke)";
        const string kCutMarker = " [0x";
        static readonly string[] kWrapperMarkers =
        {
            "(wrapper managed-to-native)", "(wrapper delegate-invoke)", "(wrapper remoting-invoke)"
        };
        const string kOpeningMarker = "[";
        const string kClosingMarker = "]";
        const string kRemovalStartMarker = "[0x";
        const string kWrapperStart = "(wrapper ";
        const string kRemovableText = "(wrapper dynamic-method) ";
        const string kLocationSeparator = "  in ";

        // Frames of the engine and of the class library, in the formatted
        // form and in the runtime's own.
        static readonly string[] kSystemPrefixes =
        {
            "MirunEngine.", "System.", "Mono.", "at MirunEngine.", "at System.", "at Mono."
        };

        // Debug's own frames point at the engine, never at a script.
        const string kExcludedNamespace = "MirunEngine";
        const string kExcludedClass = "Debug";

        const string kNullExceptionMessage = "ExtractStringFromExceptionInternal called with a null exception";
        const string kNotAnExceptionMessage =
            "ExtractStringFromExceptionInternal called with an object that is not a System.Exception";

        static string projectFolder;

        static StackTraceUtility()
        {
            projectFolder = "";
        }

        public StackTraceUtility() {}

        public static void SetProjectFolder(string folder)
        {
            projectFolder = folder;
        }

        public static string ExtractStackTrace()
        {
            return ExtractFormattedStackTrace(new StackTrace(1, true));
        }

        public static bool IsSystemStacktraceType(object name)
        {
            string text = (string)name;
            foreach (string prefix in kSystemPrefixes)
            {
                if (text.StartsWith(prefix, StringComparison.Ordinal))
                    return true;
            }
            return false;
        }

        public static string ExtractStringFromException(object exception)
        {
            string message;
            string stackTrace;
            ExtractStringFromExceptionInternal(exception, out message, out stackTrace);
            return message + kLineSeparator + stackTrace;
        }

        // The innermost exception's line is the message; its stack comes
        // first, each outer exception's after a line that names it.
        public static void ExtractStringFromExceptionInternal(object thrown, out string message,
                                                              out string stackTrace)
        {
            if (thrown == null)
                throw new ArgumentException(kNullExceptionMessage);
            Exception exception = thrown as Exception;
            if (exception == null)
                throw new ArgumentException(kNotAnExceptionMessage);

            string outerTrace = exception.StackTrace;
            StringBuilder text = new StringBuilder(outerTrace != null ? outerTrace.Length * 2 : 512);
            message = "";
            string traceText = "";
            for (Exception current = exception; current != null; current = current.InnerException)
            {
                traceText = string.IsNullOrEmpty(traceText)
                    ? current.StackTrace
                    : current.StackTrace + kLineSeparator + traceText;

                string line = current.GetType().Name;
                if (current.Message != null && current.Message.Trim().Length > 0)
                    line += kTypeMessageSeparator + current.Message;
                message = line;

                if (current.InnerException != null)
                    traceText = kRethrowPrefix + line + kLineSeparator + traceText;
            }
            text.Append(traceText + kLineSeparator);
            text.Append(ExtractFormattedStackTrace(new StackTrace(1, true)));
            stackTrace = text.ToString();
        }

        public static string PostprocessStacktrace(string oldString, bool stripEngineInternalInformation)
        {
            if (oldString == null)
                return "";
            string[] lines = oldString.Split('\n');
            StringBuilder text = new StringBuilder(oldString.Length);
            // Each line is asked once whether it is an engine or class-library frame.
            bool[] system = new bool[lines.Length];
            for (int i = 0; i < lines.Length; ++i)
            {
                lines[i] = lines[i].Trim();
                system[i] = stripEngineInternalInformation && IsSystemStacktraceType(lines[i]);
            }

            for (int i = 0; i < lines.Length; ++i)
            {
                string line = lines[i];
                if (line.Length == 0)
                    continue;
                if (line.StartsWith(kBoundaryMarker, StringComparison.Ordinal))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(kStopMarker, StringComparison.Ordinal))
                    break;

                if (system[i] && i < lines.Length - 1)
                {
                    if (system[i + 1])
                        continue;
                    int cut = IndexOfText(line, kCutMarker, 0);
                    if (cut != -1)
                        line = line.Substring(0, cut);
                }

                // The wrapper texts share their start, so most lines are passed over by one search.
                bool wrapped = IndexOfText(line, kWrapperStart, 0) != -1;
                if (wrapped && ContainsAny(line, kWrapperMarkers))
                    continue;
                if (stripEngineInternalInformation && line.StartsWith(kOpeningMarker, StringComparison.Ordinal) &&
                    line.EndsWith(kClosingMarker, StringComparison.Ordinal))
                    continue;

                int start = line.StartsWith(kFramePrefix, StringComparison.Ordinal) ? kFramePrefix.Length : 0;
                int removalStart = IndexOfText(line, kRemovalStartMarker, start);
                int removalEnd = removalStart != -1
                    ? IndexOfText(line, kClosingMarker, removalStart)
                    : -1;
                if (removalEnd != -1)
                    line = line.Remove(removalStart, removalEnd - removalStart + kClosingMarker.Length);
                if (start > 0)
                    line = line.Substring(start);

                // Replacing costs more than looking, and most lines hold nothing to replace.
                if (wrapped)
                    line = line.Replace(kRemovableText, "");
                // Nothing of an empty folder occurs, and the runtime refuses to replace it.
                if (projectFolder.Length > 0)
                {
                    for (int at = IndexOfText(line, projectFolder, 0); at != -1; at = IndexOfText(line, projectFolder, at))
                        line = line.Remove(at, projectFolder.Length);
                }
                if (line.IndexOf('\\') != -1)
                    line = line.Replace('\\', '/');

                int location = LastIndexOfText(line, kLocationSeparator);
                if (location != -1)
                {
                    int after = location + kLocationSeparator.Length;
                    text.Append(line, 0, location).Append(kFilePositionPrefix).Append(line, after, line.Length - after)
                        .Append(kCloseBracket);
                }
                else
                {
                    text.Append(line);
                }
                text.Append(kLineSeparator);
            }
            return text.ToString();
        }

        // Ordinal searches written out: the class library's own cost several
        // times more per call on lines this short, and every line takes many.
        static int IndexOfText(string line, string text, int start)
        {
            int last = line.Length - text.Length;
            for (int at = line.IndexOf(text[0], start); at != -1 && at <= last; at = line.IndexOf(text[0], at + 1))
            {
                if (MatchesAt(line, text, at))
                    return at;
            }
            return -1;
        }

        static int LastIndexOfText(string line, string text)
        {
            for (int at = line.Length - text.Length; at >= 0; --at)
            {
                if (MatchesAt(line, text, at))
                    return at;
            }
            return -1;
        }

        static bool MatchesAt(string line, string text, int at)
        {
            int k = 0;
            while (k < text.Length && line[at + k] == text[k])
                ++k;
            return k == text.Length;
        }

        static bool ContainsAny(string line, string[] markers)
        {
            foreach (string marker in markers)
            {
                if (IndexOfText(line, marker, 0) != -1)
                    return true;
            }
            return false;
        }

        public static string ExtractFormattedStackTrace(StackTrace stackTrace)
        {
            StringBuilder text = new StringBuilder(255);
            for (int i = 0; i < stackTrace.FrameCount; ++i)
            {
                StackFrame frame = stackTrace.GetFrame(i);
                MethodBase method = frame.GetMethod();
                if (method == null)
                    continue;
                Type type = method.DeclaringType;
                if (type == null)
                    continue;

                string nameSpace = type.Namespace;
                if (!string.IsNullOrEmpty(nameSpace))
                    text.Append(nameSpace).Append(kNamespaceSeparator);
                text.Append(type.Name).Append(kTypeMethodSeparator).Append(method.Name).Append(kOpenBracket);
                ParameterInfo[] parameters = method.GetParameters();
                for (int p = 0; p < parameters.Length; ++p)
                {
                    if (p > 0)
                        text.Append(kParameterSeparator);
                    text.Append(parameters[p].ParameterType.Name);
                }
                text.Append(kCloseBracket);

                string file = frame.GetFileName();
                if (file != null && !(type.Name == kExcludedClass && type.Namespace == kExcludedNamespace))
                {
                    if (projectFolder.Length > 0 && file.StartsWith(projectFolder, StringComparison.Ordinal))
                        file = file.Substring(projectFolder.Length);
                    text.Append(kFilePositionPrefix).Append(file).Append(kTypeMethodSeparator)
                        .Append(frame.GetFileLineNumber()).Append(kCloseBracket);
                }
                text.Append(kLineSeparator);
            }
            return text.ToString();
        }
    }

    // What bindings raise for a failure of the engine's own.
    [Serializable]
    public class MirunException : Exception
    {
        const int kResult = unchecked((int)0x80004003);

        public MirunException() : base("A Mirun engine exception occurred") { HResult = kResult; }
        public MirunException(string message) : base(message) { HResult = kResult; }
        public MirunException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = kResult;
        }
        protected MirunException(SerializationInfo info, StreamingContext context) : base(info, context) {}
    }

    // A script used an engine object that has been destroyed.
    [Serializable]
    public class DestroyedObjectException : Exception
    {
        const int kResult = unchecked((int)0x80004003);

        public DestroyedObjectException() : base("The engine object has been destroyed") { HResult = kResult; }
        public DestroyedObjectException(string message) : base(message) { HResult = kResult; }
        public DestroyedObjectException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = kResult;
        }
        protected DestroyedObjectException(SerializationInfo info, StreamingContext context) : base(info, context) {}
    }

    // A script asked a game object for a component it does not have.
    [Serializable]
    public class AbsentComponentException : Exception
    {
        const int kResult = unchecked((int)0x80004003);

        public AbsentComponentException() : base("The game object has no such component") { HResult = kResult; }
        public AbsentComponentException(string message) : base(message) { HResult = kResult; }
        public AbsentComponentException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = kResult;
        }
        protected AbsentComponentException(SerializationInfo info, StreamingContext context) : base(info, context) {}
    }

    // A script read a reference field that was never assigned.
    [Serializable]
    public class UnsetReferenceException : Exception
    {
        const int kResult = unchecked((int)0x80004003);

        public UnsetReferenceException() : base("The reference has not been set") { HResult = kResult; }
        public UnsetReferenceException(string message) : base(message) { HResult = kResult; }
        public UnsetReferenceException(string message, Exception innerException) : base(message, innerException)
        {
            HResult = kResult;
        }
        protected UnsetReferenceException(SerializationInfo info, StreamingContext context) : base(info, context) {}
    }
}
