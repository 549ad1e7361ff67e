#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptableObjectCreation.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
std::string RunCase(const char* method, std::initializer_list<void*> arguments = {})
{
    return RunManagedCase(GetTestMonoManager().FindClassInAssemblies("ManagedGUICases", ""), method, arguments);
}

// Skins are the engine's scriptable objects: each one has its native side.
class ManagedGUISkinTest : public MonoBehaviourTest
{
protected:
    MonoObject* NewSkin()
    {
        std::vector<std::uint8_t> bytes;
        AppendStreamedString(bytes, "GUISkin.cs");
        AppendStreamedCount(bytes, 0);
        AppendStreamedCount(bytes, 0);
        AppendStreamedString(bytes, "GUISkin");
        AppendStreamedString(bytes, "MirunEngine");
        AppendStreamedString(bytes, "MirunEngine.dll");
        bytes.push_back(0);
        MonoScript* script = NewTestObject<MonoScript>();
        ReadObjectBytes(*script, bytes);
        script->FinishLoad(kDidLoadFromDisk);
        m_Scripts.push_back(script);
        GetTestMonoManager().AddScript(*script);
        return CreateScriptableObjectFromType(GetTestMonoManager().GetEngineClass("GUISkin"));
    }
    void TearDown() override
    {
        for (MonoScript* script : m_Scripts)
            DestroyObjectLocked(script);
        MonoBehaviourTest::TearDown();
    }

private:
    std::vector<MonoScript*> m_Scripts;
};

TEST_F(ManagedGUISkinTest, StylesAreFoundByLowerCaseName)
{
    MonoObject* skin = NewSkin();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(RunCase("SkinsFindStylesByLowerCaseName", {skin}), "");
    EXPECT_EQ(RunCase("CurrentSkinNamesStyles", {skin}), "");
}

TEST_F(ManagedGUISkinTest, AMissingStyleWarnsOnceAndGivesTheErrorStyle)
{
    MonoObject* skin = NewSkin();
    ASSERT_NE(skin, nullptr);
    LogCapture log;
    EXPECT_EQ(RunCase("MissingStylesDrawInTheErrorStyle", {skin}), "");
    ASSERT_EQ(log.Count(), 1u);
    const std::string& warning = log.Messages()[0];
    EXPECT_NE(warning.find("'Nothing'"), std::string::npos) << warning;
    EXPECT_NE(warning.find("Repaint"), std::string::npos) << warning;
}

TEST_F(ManagedGUISkinTest, ADestroyedSkinLogsAnErrorPerLookup)
{
    MonoObject* skin = NewSkin();
    ASSERT_NE(skin, nullptr);
    DestroyObjectLocked(GetNativeObjectOfManaged(&skin));
    LogCapture log;
    EXPECT_EQ(RunCase("DestroyedSkinsFindNothing", {skin}), "");
    // The error of each lookup; the getter's warning follows its own.
    EXPECT_EQ(log.Count(), 3u);
}
} // namespace
