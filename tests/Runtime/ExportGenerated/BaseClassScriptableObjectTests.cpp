/*
 * Runs the C# cases that create scriptable objects and compares what they log with the expected
 * messages. SetUp registers one test script with the mono manager, so that creation has a known
 * script to find. Where messages matter, the LogCapture is made before the managed call, because
 * it has to be in place when they are written.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

// The test scripts' MyAsset is a known script; UnlistedAsset is not.
class ScriptableObjectBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        GetTestMonoManager().AddScript(*Script("MyAsset"));
    }
    static std::string Run(const char* method)
    {
        return RunManagedCase(ScriptClass("ScriptableObjectCases"), method, {});
    }
};

TEST_F(ScriptableObjectBindingTest, CreatesInstancesOfItsScriptsByNameAndType)
{
    LogCapture log;
    EXPECT_EQ(Run("CreatesInstancesOfItsScripts"), "");
    // Success has to be silent: a warning like the one for plain new would fail this test even if
    // the right objects came back.
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(ScriptableObjectBindingTest, FailedCreationsLogWhyAndGiveNull)
{
    LogCapture log;
    // One managed call covers both failures, an unknown name and a null type, so both messages are
    // looked for in the same capture.
    EXPECT_EQ(Run("FailuresGiveNull"), "");
    EXPECT_TRUE(log.Contains("Instance of Nope couldn't be created because there is no script with that name."));
    EXPECT_TRUE(log.Contains("Instance couldn't be created because type was null."));
}

TEST_F(ScriptableObjectBindingTest, AnAssetMadeWithNewIsAliveAfterAWarning)
{
    LogCapture log;
    EXPECT_EQ(Run("NewGivesALiveAsset"), "");
    EXPECT_TRUE(log.Contains("MyAsset must be instantiated using the ScriptableObject.CreateInstance method instead of "
                             "new MyAsset."));
}

TEST_F(ScriptableObjectBindingTest, CaptureScreenshotRaisesInThisPlayer)
{
    EXPECT_EQ(Run("CaptureScreenshotRaises"), "");
}
