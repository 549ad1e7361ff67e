/*
 * Runs static methods of managed test classes on the test runtime and turns their outcome into
 * test results. The parameterised rows go through RunManagedCase, where an empty string stands for
 * a pass, so a failing row prints the text it got back. The single tests fetch a value from a
 * managed method through CallCase and hold it against what native code finds: the file and line
 * read out of a stack trace, or the entry a call leaves in the log.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/ManagedStackTraceLocation.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
MonoClass* ScriptClass(const char* name)
{
    return GetTestMonoManager().FindClassInAssemblies(name, "");
}

MonoObject* CallCase(const char* className, const char* method)
{
    MonoObject* result = nullptr;
    // A failure is recorded without leaving the helper, so the caller still gets a result, which
    // stays null unless the call set it.
    EXPECT_EQ(CallManagedStatic(ScriptClass(className), method, {}, &result), "") << method;
    return result;
}

int IntCase(const char* className, const char* method)
{
    MonoObject* result = CallCase(className, method);
    // An int returned by managed code comes boxed, so it is read through the unboxed pointer. A
    // null result gives -1, which matches neither a source line nor the player number 0 expected
    // below.
    return result != nullptr ? *static_cast<int*>(mono_object_unbox(result)) : -1;
}

std::string TextCase(const char* className, const char* method)
{
    return ManagedStringToStdString(reinterpret_cast<MonoString*>(CallCase(className, method)));
}

struct ManagedCase
{
    const char* className;
    const char* method;
};

std::string CaseName(const testing::TestParamInfo<ManagedCase>& info)
{
    // Test names must be unique and hold only letters, digits and underscores. Joining two
    // identifiers keeps to that, for example StackTraceCases_PostprocessedLines.
    return std::string(info.param.className) + "_" + info.param.method;
}
} // namespace

class ManagedCoreCases : public testing::TestWithParam<ManagedCase>
{
};

TEST_P(ManagedCoreCases, Pass)
{
    EXPECT_EQ(RunManagedCase(ScriptClass(GetParam().className), GetParam().method), "");
}

INSTANTIATE_TEST_SUITE_P(
    Managed, ManagedCoreCases,
    testing::Values(ManagedCase{"StackTraceCases", "PostprocessedLines"},
                    ManagedCase{"StackTraceCases", "SystemFramesAreKnownByTheirNamespace"},
                    ManagedCase{"StackTraceCases", "NestedExceptionsGiveTheInnermostMessageAndStackFirst"},
                    ManagedCase{"StackTraceCases", "BlankMessagesAndBadArguments"},
                    ManagedCase{"EngineClassCases", "ExceptionsCarryTheEngineResultCode"},
                    ManagedCase{"EngineClassCases", "NativePointersAreTheIdentity"},
                    ManagedCase{"EngineClassCases", "IdentityShortcutsAnswerAsTheOperators"},
                    ManagedCase{"EngineClassCases", "TextPositionsStayInsideTheText"},
                    ManagedCase{"EngineClassCases", "ReadOnlyDebugSettingsRefuseChanges"},
                    ManagedCase{"ScriptClassCases", "RequiredComponents"},
                    ManagedCase{"ScriptClassCases", "EditorScripts"},
                    ManagedCase{"ScriptClassCases", "InvocationByName"}),
    CaseName);

// The runtime's own frames, formatted and post-processed, name the script
// file and line in the form the host's reader takes apart.
TEST(ManagedStackTraces, TheHostReadsFileAndLineFromRealTraces)
{
    const std::string formatted = TextCase("StackTraceCases", "FormattedTrace");
    const ManagedStackTraceLocation formattedAt = FindManagedStackTraceLocation(formatted, "");
    EXPECT_EQ(formattedAt.file, "Scripts/StackTraceCases.cs") << formatted;
    // The expected line is asked of the managed class, so no line number of the script is fixed
    // here.
    EXPECT_EQ(formattedAt.line, IntCase("StackTraceCases", "ExtractLine"));

    const std::string thrown = TextCase("StackTraceCases", "ThrownTrace");
    const ManagedStackTraceLocation thrownAt = FindManagedStackTraceLocation(thrown, "");
    EXPECT_EQ(thrownAt.file, "Scripts/StackTraceCases.cs") << thrown;
    EXPECT_EQ(thrownAt.line, IntCase("StackTraceCases", "ThrowLine"));
}

TEST(ManagedNetworkPlayer, AnAddressGivesPlayerZeroAndAnError)
{
    LogModeCapture log;
    EXPECT_EQ(IntCase("EngineClassCases", "NetworkPlayerFromAnAddress"), 0);
    // This one has to stop the test: with an empty log, reading entry 0 below would run past the
    // end.
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].mode, 0x4100);
}
