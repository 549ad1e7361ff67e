/*
 * Turns a managed exception into one console entry by calling managed helpers for its text. The
 * extractor yields the message and raw trace, the post-processor makes the trace readable, and the
 * file and line are then searched in that readable form. Each helper can throw in turn, and such a
 * failure is reported directly instead of through LogManagedException, so logging cannot recurse.
 */
#include "Runtime/Mono/ManagedExceptionLog.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedStackTraceLocation.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// An exception entry that carries a script stack trace.
constexpr int kManagedExceptionLogMode = 0x20104;

std::string Utf8OrEmpty(MonoString* text)
{
    return text != nullptr ? ManagedStringToStdString(text) : std::string();
}

std::string DataFolderWithSeparator()
{
    std::string folder = GetDataFolder();
    // The separator keeps the later prefix test to whole folder names: "/game/Data/" does not
    // match "/game/DataOld/a.cs", while "/game/Data" would. An empty folder stays empty, which the
    // location search takes as no folder.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}
} // namespace

bool PostprocessStackTrace(const std::string& trace, std::string& text)
{
    MonoMethod* postprocess = GetCommonScriptingMethod(kCommonPostprocessStacktrace);
    if (postprocess == nullptr)
        return false;
    mono_bool stripEngineInternal = 1;
    // The string is a reference and is passed as it is; the flag is a value type, so its address
    // is passed.
    void* arguments[] = {NewManagedString(trace.c_str()), &stripEngineInternal};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(postprocess, nullptr, arguments, &exception);
    if (exception != nullptr)
    {
        ConsolePrintf("Failed to postprocess stacktrace\n");
        return false;
    }
    text = Utf8OrEmpty(reinterpret_cast<MonoString*>(result));
    return true;
}

void LogManagedException(MonoObject* exception, int contextInstanceID, const char* prefix)
{
    if (exception == nullptr)
        return;
    MonoString* managedMessage = nullptr;
    MonoString* managedTrace = nullptr;
    // Without the extractor the entry is still logged, with an empty message and no trace.
    if (MonoMethod* extract = GetCommonScriptingMethod(kCommonExtractStringFromExceptionInternal))
    {
        // The last two are out parameters: the managed side writes the strings into these locals.
        void* arguments[] = {exception, &managedMessage, &managedTrace};
        MonoObject* extractException = nullptr;
        mono_runtime_invoke(extract, nullptr, arguments, &extractException);
        if (extractException != nullptr)
        {
            const std::string text =
                std::string("Couldn't extract exception string from exception (another exception of class '") +
                mono_class_get_name(mono_object_get_class(extractException)) +
                "' was thrown while processing the stack trace)";
            // The prefix and the original exception's text are absent from this entry, and file ""
            // with line -1 means no location.
            LogConsoleMessageString(text, 0, "", -1, kLogError, contextInstanceID);
            return;
        }
    }
    std::string message = Utf8OrEmpty(managedMessage);
    if (prefix != nullptr && prefix[0] != '\0')
        message = prefix + message;
    const std::string trace = Utf8OrEmpty(managedTrace);
    // Starts as the raw trace, so a failed post-processing still shows one.
    std::string postprocessed = trace;
    ManagedStackTraceLocation location;
    if (!trace.empty())
    {
        PostprocessStackTrace(trace, postprocessed);
        // An empty trace skips this and keeps the defaults, an empty file and line -1.
        location = FindManagedStackTraceLocation(postprocessed, DataFolderWithSeparator());
    }
    LogConsoleMessageFull(message.c_str(), postprocessed.c_str(), trace.c_str(), 0, location.file.c_str(),
                          location.line, kManagedExceptionLogMode, contextInstanceID);
}
