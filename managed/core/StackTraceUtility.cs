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
        // Longer lines get a larger buffer.
        const int kLineCapacity = 256;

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
            StringBuilder text = new StringBuilder(oldString.Length);
            // Each line is edited in place here: cutting, removing and
            // replacing through new strings cost more than the rest together.
            char[] line = new char[kLineCapacity];
            TraceLine current = TrimmedLine(oldString, 0, stripEngineInternalInformation);
            while (true)
            {
                TraceLine next = current.next != -1
                    ? TrimmedLine(oldString, current.next, stripEngineInternalInformation)
                    : new TraceLine();
                if (line.Length < current.end - current.start)
                    line = new char[current.end - current.start];
                if (!AppendFrame(text, oldString, line, current, next, stripEngineInternalInformation))
                    break;
                if (current.next == -1)
                    break;
                current = next;
            }
            return text.ToString();
        }

        // One line of the trace with its surrounding white space left out.
        struct TraceLine
        {
            public int start;
            public int end;
            // Where the following line starts; -1 for the last line.
            public int next;
            // An engine or class-library frame, asked only when stripping.
            public bool system;
        }

        static TraceLine TrimmedLine(string trace, int from, bool stripEngineInternalInformation)
        {
            TraceLine line;
            int newline = trace.IndexOf('\n', from);
            line.next = newline != -1 ? newline + 1 : -1;
            line.end = newline != -1 ? newline : trace.Length;
            line.start = from;
            while (line.start < line.end && char.IsWhiteSpace(trace[line.start]))
                ++line.start;
            while (line.end > line.start && char.IsWhiteSpace(trace[line.end - 1]))
                --line.end;
            line.system = stripEngineInternalInformation && IsSystemFrame(trace, line.start, line.end);
            return line;
        }

        static bool IsSystemFrame(string trace, int start, int end)
        {
            if (start == end)
                return false;
            // Most lines are passed over by their first character.
            char first = trace[start];
            foreach (string prefix in kSystemPrefixes)
            {
                if (prefix[0] == first && end - start >= prefix.Length && MatchesAt(trace, prefix, start))
                    return true;
            }
            return false;
        }

        // False when the trace ends at this line.
        static bool AppendFrame(StringBuilder text, string trace, char[] line, TraceLine current, TraceLine following,
                                bool stripEngineInternalInformation)
        {
            int length = current.end - current.start;
            trace.CopyTo(current.start, line, 0, length);
            if (length == 0)
                return true;
            if (StartsWith(line, length, kBoundaryMarker))
                return true;
            if (stripEngineInternalInformation && StartsWith(line, length, kStopMarker))
                return false;

            if (current.system && current.next != -1)
            {
                if (following.system)
                    return true;
                int cut = IndexOfText(trace, current.start, length, kCutMarker, 0);
                if (cut != -1)
                    length = cut;
            }

            // The wrapper texts share their start, so most lines are passed over by one search.
            bool wrapped = IndexOfText(trace, current.start, length, kWrapperStart, 0) != -1;
            if (wrapped && ContainsAny(line, length, kWrapperMarkers))
                return true;
            if (stripEngineInternalInformation && StartsWith(line, length, kOpeningMarker) &&
                length >= kClosingMarker.Length &&
                MatchesAt(line, kClosingMarker, length - kClosingMarker.Length))
                return true;

            int start = StartsWith(line, length, kFramePrefix) ? kFramePrefix.Length : 0;
            int removalStart = IndexOfText(trace, current.start, length, kRemovalStartMarker, start);
            int removalEnd = removalStart != -1
                ? IndexOfText(trace, current.start, length, kClosingMarker, removalStart)
                : -1;
            if (removalEnd != -1)
                length = RemoveAt(line, length, removalStart, removalEnd - removalStart + kClosingMarker.Length);

            // Replacing costs more than looking, and most lines hold nothing to replace.
            if (wrapped)
                length = RemoveEvery(line, length, start, kRemovableText);
            // Nothing of an empty folder occurs.
            if (projectFolder.Length > 0)
            {
                for (int at = IndexOfText(line, length, projectFolder, start); at != -1;
                     at = IndexOfText(line, length, projectFolder, at))
                    length = RemoveAt(line, length, at, projectFolder.Length);
            }
            // Edits only take text away, so a line without one has none now.
            if (trace.IndexOf('\\', current.start, current.end - current.start) != -1)
            {
                for (int i = start; i < length; ++i)
                {
                    if (line[i] == '\\')
                        line[i] = '/';
                }
            }

            int location = LastIndexOfText(line, start, length, kLocationSeparator);
            if (location != -1)
            {
                int after = location + kLocationSeparator.Length;
                text.Append(line, start, location - start).Append(kFilePositionPrefix)
                    .Append(line, after, length - after).Append(kCloseBracket);
            }
            else
            {
                text.Append(line, start, length - start);
            }
            text.Append(kLineSeparator);
            return true;
        }

        static bool StartsWith(char[] line, int length, string text)
        {
            return length >= text.Length && MatchesAt(line, text, 0);
        }

        // The new length.
        static int RemoveAt(char[] line, int length, int at, int count)
        {
            Array.Copy(line, at + count, line, at, length - at - count);
            return length - count;
        }

        // Every occurrence from start, each searched after the last one, as
        // String.Replace with an empty text does.
        static int RemoveEvery(char[] line, int length, int start, string text)
        {
            int written = start;
            int read = start;
            while (read < length)
            {
                if (read <= length - text.Length && MatchesAt(line, text, read))
                {
                    read += text.Length;
                    continue;
                }
                line[written++] = line[read++];
            }
            return written;
        }

        // A search of the line in the trace itself, before any edit: the class
        // library's search for one character is faster than any written here.
        static int IndexOfText(string trace, int lineStart, int length, string text, int from)
        {
            int end = lineStart + length;
            int last = end - text.Length;
            char first = text[0];
            for (int at = trace.IndexOf(first, lineStart + from, length - from); at != -1 && at <= last;
                 at = trace.IndexOf(first, at + 1, end - at - 1))
            {
                if (MatchesAt(trace, text, at))
                    return at - lineStart;
            }
            return -1;
        }

        static int IndexOfText(char[] line, int length, string text, int start)
        {
            int last = length - text.Length;
            char first = text[0];
            for (int at = start; at <= last; ++at)
            {
                if (line[at] == first && MatchesAt(line, text, at))
                    return at;
            }
            return -1;
        }

        static int LastIndexOfText(char[] line, int start, int length, string text)
        {
            char first = text[0];
            for (int at = length - text.Length; at >= start; --at)
            {
                if (line[at] == first && MatchesAt(line, text, at))
                    return at;
            }
            return -1;
        }

        static bool MatchesAt(char[] line, string text, int at)
        {
            int k = 0;
            while (k < text.Length && line[at + k] == text[k])
                ++k;
            return k == text.Length;
        }

        static bool MatchesAt(string line, string text, int at)
        {
            int k = 0;
            while (k < text.Length && line[at + k] == text[k])
                ++k;
            return k == text.Length;
        }

        static bool ContainsAny(char[] line, int length, string[] markers)
        {
            foreach (string marker in markers)
            {
                if (IndexOfText(line, length, marker, 0) != -1)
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
