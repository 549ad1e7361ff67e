/*
 * Tests the engine's services around script code: console output, the logging of an exception
 * thrown in Update, and the conversion of arguments when native code calls managed methods.
 * RecordCallbackEntry is a free function with no object to write to, so entries go to one static
 * list that CallbackLogCapture clears and reads. Only one such capture can be in use at a time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Utilities/LogAssert.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
struct CallbackEntry
{
    std::string message;
    std::string stackTrace;
    LogType type;
};

std::vector<CallbackEntry>& CallbackEntries()
{
    static std::vector<CallbackEntry> entries;
    return entries;
}

void RecordCallbackEntry(const char* message, const char* stackTrace, LogType type)
{
    // The entry's strings copy the text, so it stays readable after the callback returns.
    CallbackEntries().push_back({message, stackTrace, type});
}

// What the log callback sees, with its stack trace and type; main thread only.
class CallbackLogCapture
{
public:
    CallbackLogCapture()
    {
        CallbackEntries().clear();
        SetLogCallback(RecordCallbackEntry, false);
    }
    ~CallbackLogCapture() { SetLogCallback(nullptr, false); }
    const std::vector<CallbackEntry>& entries() const { return CallbackEntries(); }
};
} // namespace

class SupportBindingTest : public BindingTest
{
protected:
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("SupportCases"), method, arguments);
    }
    void TearDown() override
    {
        // The project folder would otherwise carry over into later tests. It is reset before the
        // base tear-down because this still calls managed code.
        Run("SetProjectFolder", {Text("")});
        BindingTest::TearDown();
    }

    static MonoObject* NewDispatchTarget()
    {
        MonoObject* target = mono_object_new(mono_domain_get(), ScriptClass("DispatchTarget"));
        // mono_object_new only allocates; this runs the constructor.
        mono_runtime_object_init(target);
        return target;
    }
};

// Start-up put the writer in place, so scripts' console output needs nothing
// more; each write reaches the console once, as it was given.
TEST_F(SupportBindingTest, ConsoleOutputOfScriptsReachesTheEngineConsoleUnchanged)
{
    testing::internal::CaptureStdout();
    const std::string failure = Run("WriteToTheConsole");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "a\nbx");
    // Checked after the capture ends, since a failure printed earlier would land in the captured
    // text.
    EXPECT_EQ(failure, "");
}

TEST_F(SupportBindingTest, AScriptThrowingInUpdateIsLoggedAtItsFileAndLine)
{
    MonoObject* folder = nullptr;
    ASSERT_EQ(CallManagedStatic(ScriptClass("Thrower"), "ProjectFolder", {}, &folder), "");
    // With the folder known, the trace can give the path from Assets on, as expected below.
    ASSERT_EQ(Run("SetProjectFolder", {folder}), "");
    Add("Thrower");
    // Starts after the script is added, so the single entry comes from the frame.
    CallbackLogCapture log;
    testing::internal::CaptureStdout();
    RunFrame();
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].message, "MirunException: thrown in Update");
    EXPECT_EQ(log.entries()[0].type, kLogTypeException);
    // rfind from position 0 can match only at the start, so further stack frames may follow. The 7
    // is the line in Thrower.cs that throws; if it moves, both expectations change.
    EXPECT_EQ(log.entries()[0].stackTrace.rfind("Thrower.Update () (at Assets/Scripts/Thrower.cs:7)\n", 0), 0u)
        << log.entries()[0].stackTrace;
    EXPECT_NE(console.find("(Filename: Assets/Scripts/Thrower.cs Line: 7)"), std::string::npos) << console;
}

// The host hands the class library's binder what the parameter cannot take
// as it is: widening numbers convert, anything else is a missing method.
TEST_F(SupportBindingTest, ArgumentsOfAnotherTypeGoThroughTheClassLibrarysBinder)
{
    MonoObject* target = NewDispatchTarget();
    int five = 5;
    MonoObject* boxedFive = mono_value_box(mono_domain_get(), mono_get_int32_class(), &five);
    LogCapture log;
    CallMethodByNameOnInstance(target, "TakesFloat", boxedFive, nullptr);
    MonoClass* klass = ScriptClass("DispatchTarget");
    CallMethod(klass, nullptr, mono_class_get_method_from_name(klass, "StaticTakesDouble", 1), boxedFive, nullptr);
    // Calls() also empties the record, which the check for an empty string below relies on.
    EXPECT_EQ(Calls(), "TakesFloat(5);StaticTakesDouble(5);");
    EXPECT_EQ(log.Count(), 0u);

    // The text "5" is not parsed into a number: the method doesn't run, and one message is logged.
    CallMethodByNameOnInstance(target, "TakesInt", reinterpret_cast<MonoObject*>(Text("5")), nullptr);
    EXPECT_EQ(Calls(), "");
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Messages()[0].rfind("MissingMethodException: ", 0), 0u) << log.Messages()[0];
}
