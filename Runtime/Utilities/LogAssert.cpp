/*
 * Turns a log call into a console entry and, where the thread rules allow, a call to the log
 * callback. LogConsoleMessage first lets the preprocessing handler supply traces and location,
 * LogConsoleMessageFull skips that step, and both end in DispatchLogEntry. The handlers sit in
 * process-wide atomics, while the re-entry flag is per thread, so one thread's logging does not
 * suppress another's.
 */
#include "Runtime/Utilities/LogAssert.h"

#include <atomic>

#include "Runtime/Threads/Thread.h"

namespace
{
std::atomic<LogEntryHandler> s_LogCallback{nullptr};
std::atomic<bool> s_LogCallbackThreaded{false};
std::atomic<LogPreprocessHandler> s_LogPreprocessHandler{nullptr};
thread_local bool t_InsideLogConsoleMessage = false;

void WriteLogEntryToConsole(const char* message, const char* consoleStackTrace, int errorNumber, const char* file,
                            int line)
{
    if (errorNumber != 0)
        ConsolePrintf("%s\n%s \n(Error: %li Filename: %s Line: %li)\n\n", message, consoleStackTrace,
                      static_cast<long>(errorNumber), file, static_cast<long>(line));
    else
        ConsolePrintf("%s\n%s \n(Filename: %s Line: %li)\n\n", message, consoleStackTrace, file,
                      static_cast<long>(line));
}

void DispatchLogEntry(const char* message, const char* callbackStackTrace, const char* consoleStackTrace,
                      int errorNumber, const char* file, int line, int mode)
{
    // This guard does not cover the preprocessing handler, which runs before it; a handler that
    // logged would recurse through LogConsoleMessage.
    if (t_InsideLogConsoleMessage)
        return;
    t_InsideLogConsoleMessage = true;
    // Loaded once, so the pointer tested is the pointer called even if SetLogCallback swaps it
    // meanwhile.
    const LogEntryHandler callback = s_LogCallback.load();
    if (callback != nullptr && (s_LogCallbackThreaded.load() || Thread::CurrentThreadIsMainThread()))
        callback(message, callbackStackTrace, LogTypeForMode(mode));
    WriteLogEntryToConsole(message, consoleStackTrace, errorNumber, file, line);
    t_InsideLogConsoleMessage = false;
}
} // namespace

// The first match wins, so the order of tests is a priority: mode 0x3 carries both the error and
// assert bits and yields kLogTypeError, because 0x2951 contains 0x1. A plain kLogLog (0x4) matches
// no test and falls through.
LogType LogTypeForMode(int mode)
{
    if (mode & kLogException)
        return kLogTypeException;
    if (mode & 0x2951)
        return kLogTypeError;
    if (mode & kLogAssert)
        return kLogTypeAssert;
    if (mode & 0x1280)
        return kLogTypeWarning;
    return kLogTypeLog;
}

int LogConsoleMessage(const char* message, int errorNumber, const char* file, int line, int mode, int instanceID,
                      int /*identifier*/)
{
    // Without a preprocessing handler no text is built, so logging allocates
    // nothing: the out-of-memory report logs through here.
    const LogPreprocessHandler handler = s_LogPreprocessHandler.load();
    if (handler == nullptr)
    {
        DispatchLogEntry(message, "", "", errorNumber, file, line, mode);
        return 0;
    }
    std::string callbackStackTrace;
    std::string consoleStackTrace;
    // A copy the handler may rewrite; file must not be null, since std::string cannot be built
    // from a null pointer.
    std::string changeableFile = file;
    handler(message, callbackStackTrace, consoleStackTrace, errorNumber, changeableFile, line, mode, instanceID);
    DispatchLogEntry(message, callbackStackTrace.c_str(), consoleStackTrace.c_str(), errorNumber,
                     changeableFile.c_str(), line, mode);
    return 0;
}

int LogConsoleMessageString(const std::string& message, int errorNumber, const char* file, int line, int mode,
                            int instanceID, int identifier)
{
    return LogConsoleMessage(message.c_str(), errorNumber, file, line, mode, instanceID, identifier);
}

int LogConsoleMessageFull(const char* message, const char* strippedStackTrace, const char* stackTrace,
                          int errorNumber, const char* file, int line, int mode, int /*instanceID*/,
                          int /*identifier*/)
{
    DispatchLogEntry(message, strippedStackTrace, stackTrace, errorNumber, file, line, mode);
    return 0;
}

void SetLogCallback(LogEntryHandler callback, bool threaded)
{
    // Stored before the callback, so a thread that loads the new pointer cannot still see the
    // previous flag.
    s_LogCallbackThreaded.store(threaded);
    s_LogCallback.store(callback);
}

void SetLogPreprocessHandler(LogPreprocessHandler handler) { s_LogPreprocessHandler.store(handler); }
