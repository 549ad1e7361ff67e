/*
 * Checks how a managed exception turns into a log entry and a console line. A test takes an
 * exception object from a script method that throws, hands it to LogManagedException while stdout
 * is captured, then reads the captured text and the entries the log callback stored. Static flags
 * in the managed StackTraceUtility class make its extracting or postprocessing step fail on
 * demand. Entries and flags belong to the process, so the fixture empties the list before a test
 * and lowers the flags after it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"

using ::testing::HasSubstr;

namespace
{
struct LoggedEntry
{
    std::string message;
    std::string stackTrace;
    LogType type;
};

std::vector<LoggedEntry>& Entries()
{
    static std::vector<LoggedEntry> entries;
    return entries;
}

// Copies both texts into strings, so an entry stays readable after the log call that passed the
// pointers has returned.
void RecordLogEntry(const char* message, const char* stackTrace, LogType type)
{
    Entries().push_back({message, stackTrace, type});
}
} // namespace

class ManagedExceptionLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        Entries().clear();
        SetLogCallback(RecordLogEntry, false);
    }
    // The callback and the two flags outlive the fixture object; left set, they would change what
    // later tests in the process log.
    void TearDown() override
    {
        SetLogCallback(nullptr, false);
        SetFailures(false, false);
    }

    static void SetFailures(bool extracting, bool postprocessing)
    {
        SetFlag("FailExtracting", extracting);
        SetFlag("FailPostprocessing", postprocessing);
    }

    // The invoke stores what the method throws in the out parameter instead of passing it on. If
    // nothing were thrown the result would stay null.
    static MonoObject* ScriptException()
    {
        MonoMethod* thrower = mono_class_get_method_from_name(
            GetTestMonoManager().FindClassInAssemblies("Thrower", ""), "Throw", 0);
        MonoObject* exception = nullptr;
        mono_runtime_invoke(thrower, nullptr, nullptr, &exception);
        return exception;
    }

    // What the entry wrote to the console.
    static std::string LogToConsole(MonoObject* exception, const char* prefix = "")
    {
        ::testing::internal::CaptureStdout();
        LogManagedException(exception, 77, prefix);
        return ::testing::internal::GetCapturedStdout();
    }

private:
    // The setter takes the address of a value-type value, hence the local copy.
    static void SetFlag(const char* name, bool value)
    {
        MonoClass* utility = GetTestMonoManager().GetEngineClass("StackTraceUtility");
        MonoClassField* field = mono_class_get_field_from_name(utility, name);
        mono_bool flag = value;
        mono_field_static_set_value(mono_class_vtable(mono_domain_get(), utility), field, &flag);
    }
};

TEST_F(ManagedExceptionLogTest, AScriptExceptionLogsOnceWithTheFileAndLineOfItsThrow)
{
    MonoObject* exception = ScriptException();
    ASSERT_NE(exception, nullptr);
    const std::string console = LogToConsole(exception, "In a call: ");
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].message, "In a call: MirunException: thrown by a script");
    EXPECT_EQ(Entries()[0].type, kLogTypeException);
    EXPECT_THAT(Entries()[0].stackTrace, HasSubstr("Thrower.cs:7)"));
    EXPECT_THAT(Entries()[0].stackTrace, HasSubstr("(at "));
    EXPECT_THAT(console, HasSubstr("Thrower.cs Line: 7)"));
}

TEST_F(ManagedExceptionLogTest, AnExtractorThatThrowsGivesOneEntryNamingItsException)
{
    SetFailures(true, false);
    LogToConsole(ScriptException());
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(Entries()[0].message, "Couldn't extract exception string from exception (another exception of class "
                                    "'InvalidOperationException' was thrown while processing the stack trace)");
}

TEST_F(ManagedExceptionLogTest, APostprocessorThatThrowsLeavesTheRawTrace)
{
    SetFailures(false, true);
    const std::string console = LogToConsole(ScriptException());
    EXPECT_THAT(console, HasSubstr("Failed to postprocess stacktrace\n"));
    ASSERT_EQ(Entries().size(), 1u);
    // The raw trace gives its location after " in " and not as "(at file:line)", so no line is
    // found and the console shows -1.
    EXPECT_THAT(Entries()[0].stackTrace, HasSubstr(" in "));
    EXPECT_THAT(console, HasSubstr("Line: -1)"));
}
