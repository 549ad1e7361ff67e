/*
 * Sends kit reports to the engine console at error, assertion or plain log level, dropping one
 * silenced error code.
 */
#include "Runtime/Dynamics/ErrorStream.h"

#include "Runtime/Utilities/LogAssert.h"

void ErrorStream::reportError(physicskit::ErrorCode code, const char* message, const char* file, int line)
{
    if (static_cast<int>(code) == kSilencedErrorCode)
        return;
    LogConsoleMessage(message, 0, file, line, kLogError);
}

int ErrorStream::reportAssertViolation(const char* message, const char* file, int line)
{
    LogConsoleMessage(message, 0, file, line, kLogAssert);
    return 0;
}

void ErrorStream::print(const char* message)
{
    // The kit gives no position here, so this source's own is logged.
    LogConsoleMessage(message, 0, __FILE__, __LINE__, kLogLog);
}
