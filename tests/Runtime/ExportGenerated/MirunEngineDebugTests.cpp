/*
 * Checks what the C# logging calls leave in the native log: the text, the mode flags and the ID of
 * the context object. A capture object records entries while a managed case logs, and the test
 * then compares them in order. The debug-build flag is compared with the build settings directly.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>

#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

class DebugBindingTest : public BindingTest
{
protected:
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("DebugCases"), method, arguments);
    }
};

TEST_F(DebugBindingTest, LevelsBecomeModeFlagsAndTheContextKeepsItsID)
{
    Transform* context = NewTestObject<Transform>();
    // Read before the object is destroyed, since the pointer is dead afterwards. The calls get a
    // context whose native object is gone, so the ID they log has to come from the managed
    // wrapper.
    const int contextID = context->GetInstanceID();
    MonoObject* destroyed = WrapNativeObject(context);
    DestroyObjectLocked(context);

    LogModeCapture log;
    ASSERT_EQ(Run("LogEachLevel", {destroyed}), "");
    struct Expected
    {
        std::string message;
        int mode;
        int instanceID;
    };
    // Rows stand in the order of the calls, as entries are compared by position. Calls without a
    // context log ID 0, and a null message is logged as the text "Null".
    const Expected expected[] = {
        {"plain", 0x4400, contextID}, {"warning", 0x4200, contextID}, {"2.5", 0x4100, 0}, {"Null", 0x4400, 0}};
    // An ASSERT, because the loop below indexes the log by the expected count and would run past
    // the end of a shorter one.
    ASSERT_EQ(log.entries().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(log.entries()[i].message, expected[i].message);
        EXPECT_EQ(log.entries()[i].mode, expected[i].mode) << expected[i].message;
        EXPECT_EQ(log.entries()[i].instanceID, expected[i].instanceID) << expected[i].message;
    }
}

TEST_F(DebugBindingTest, WarningsWithoutAMessageRaiseAndLogNothing)
{
    LogModeCapture log;
    EXPECT_EQ(Run("WarningsAndErrorsNeedAMessage"), "");
    EXPECT_EQ(Run("DrawingAndBreaksDoNothing"), "");
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(DebugBindingTest, TheDebugBuildFlagIsTheBuildSettings)
{
    MonoObject* result = nullptr;
    ASSERT_EQ(CallManagedStatic(ScriptClass("DebugCases"), "IsDebugBuild", {}, &result), "");
    const BuildSettings* settings = GetBuildSettings();
    // The boxed result is unboxed to its one-byte boolean; without build settings the expected
    // answer is false.
    EXPECT_EQ(*static_cast<MonoBoolean*>(mono_object_unbox(result)) != 0,
              settings != nullptr && settings->GetIsDebugBuild());
}
