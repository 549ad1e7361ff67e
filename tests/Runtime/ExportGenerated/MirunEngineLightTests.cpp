/*
 * Runs the C# cases for lights, LOD groups and probe groups, most of which do their checking on
 * the managed side. The native part supplies objects that a case takes as arguments, such as a
 * cubemap or an LOD group without levels, and destroys them afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"

// The light, LOD-group and light-probe-group bindings from C#.
class LightBindingTest : public RenderingBindingTest
{
protected:
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RenderingBindingTest::Run("LightCases", method, arguments);
    }
};

TEST_F(LightBindingTest, ClampsAndTheConsistencyCheck)
{
    EXPECT_EQ(Run("ClampsAndTheConsistencyCheck"), "");
}

TEST_F(LightBindingTest, OnlyANewCookieRunsTheCheck)
{
    auto* cube = NewTestObject<Cubemap>();
    EXPECT_EQ(Run("CookieChangesRunTheCheck", {WrapNativeObject(cube)}), "");
    DestroySingleObject(cube);
}

TEST_F(LightBindingTest, InertSettingsAndQualityLevelPixelLights)
{
    EXPECT_EQ(Run("InertSettingsAndStatics"), "");
    // The pixel light count set from C# lands in the current quality level, and a negative number
    // is kept as it is, not raised to 0.
    EXPECT_EQ(m_Quality.settings->GetCurrent().pixelLightCount, -3);
}

TEST_F(LightBindingTest, GetLightsSelectsOnlyLayersZeroToThirtyOne)
{
    EXPECT_EQ(Run("GetLightsByTypeAndLayer"), "");
}

TEST_F(LightBindingTest, LODAndProbeGroups)
{
    GameObject& gameObject = CreateGameObject("Empty levels", {"Transform", "LODGroup"});
    LODGroup& empty = *gameObject.QueryComponent<LODGroup>();
    // Emptied from native code, so the case meets a group that has no levels at all.
    empty.SetLODs({});
    EXPECT_EQ(Run("LODGroupAndProbeGroup", {WrapNativeObject(&empty)}), "");
    // Destroyed after the case has used the wrapper; the next case takes no arguments and does not
    // depend on it.
    DestroyObjectImmediately(&gameObject);
    EXPECT_EQ(Run("DestroyedLightsAndGroups"), "");
}
