#pragma once

#include <string>

#include "Runtime/Utilities/Console.h"

// Mode bits of a log entry; they decide the type the log callback receives.
enum LogModeBits
{
    kLogError = 0x1,
    kLogAssert = 0x2,
    kLogLog = 0x4,
    kLogWarning = 0x200,
    kLogException = 0x20000
};

enum LogType
{
    kLogTypeError = 0,
    kLogTypeAssert = 1,
    kLogTypeWarning = 2,
    kLogTypeLog = 3,
    kLogTypeException = 4
};

LogType LogTypeForMode(int mode);

// Receives every entry logged on the main thread, or on any thread when
// registered as threaded. Runs on the logging thread.
using LogEntryHandler = void (*)(const char* message, const char* stackTrace, LogType type);

// Runs first for every entry and may fill in the two stack traces and change
// the file and line. It must not log itself.
using LogPreprocessHandler = void (*)(const std::string& message, std::string& callbackStackTrace,
                                      std::string& consoleStackTrace, int errorNumber, std::string& file,
                                      int& line, int mode, int instanceID);

// Writes the entry with its source location to the console and hands it to the
// log callback. An entry logged while the same thread is already inside this
// function (from the callback) is dropped, which breaks loops. Always 0.
int LogConsoleMessage(const char* message, int errorNumber, const char* file, int line, int mode,
                      int instanceID = 0, int identifier = 0);
int LogConsoleMessageString(const std::string& message, int errorNumber, const char* file, int line, int mode,
                            int instanceID = 0, int identifier = 0);

// An entry whose caller already has its stack traces (a managed exception's):
// the stripped trace goes to the log callback, the full one to the console.
// The preprocessing handler does not run.
int LogConsoleMessageFull(const char* message, const char* strippedStackTrace, const char* stackTrace,
                          int errorNumber, const char* file, int line, int mode, int instanceID = 0,
                          int identifier = 0);

void SetLogCallback(LogEntryHandler callback, bool threaded);
void SetLogPreprocessHandler(LogPreprocessHandler handler);
