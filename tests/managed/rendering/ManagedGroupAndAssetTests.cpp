/*
 * Checks LOD groups, text assets and procedural materials by handing native objects to managed
 * cases, or managed ones back to native code, and expecting an empty string as the case's verdict.
 * Objects cross over through ManagedToNative and WrapNativeObject. TearDown destroys what the
 * scripts kept before the base class stops the device.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/Camera/LODGroup.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/TextAsset.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/managed/rendering/MadeObjects.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
MonoClass* Cases()
{
    return GetTestMonoManager().FindClassInAssemblies("ManagedGroupAndAssetCases", "");
}

// An object argument goes in as the MonoObject pointer itself, a value as the address of a native
// variable; GroupValuesReadBack takes one of each.
std::string RunCase(const char* method, std::initializer_list<void*> arguments = {})
{
    return RunManagedCase(Cases(), method, arguments);
}

// A text asset holding exactly these bytes, as scripts see it.
TextAsset* MakeTextAsset(const std::string& bytes)
{
    TextAsset* asset = NewTestObject<TextAsset>();
    asset->Reset();
    asset->SetScript(bytes, true);
    return asset;
}
} // namespace

// LOD groups, text assets and procedural materials from scripts on the
// engine and its GL ES 2.0 device.
class ManagedGroupAndAssetTest : public EngineES20PixelTest
{
protected:
    void SetUp() override
    {
        EngineES20PixelTest::SetUp();
        GetTestMonoManager();
    }
    void TearDown() override
    {
        EXPECT_EQ(DestroyMadeObjects(), "");
        EngineES20PixelTest::TearDown();
    }
};

TEST_F(ManagedGroupAndAssetTest, AGroupsValuesReadBackAndItCountsItsLevels)
{
    MonoObject* group = nullptr;
    ASSERT_EQ(CallManagedStatic(Cases(), "NewGroup", {}, &group), "");
    LODGroup* native = ManagedToNative<LODGroup>(group);
    ASSERT_NE(native, nullptr);
    // The levels are set natively, and levels below has to name the same count, as the case
    // compares the group's own count with it.
    native->SetLODs(std::vector<LOD>(3));
    int levels = 3;
    EXPECT_EQ(RunCase("GroupValuesReadBack", {group, &levels}), "");
}

TEST_F(ManagedGroupAndAssetTest, TextEndsAtTheFirstZeroAndIsEmptyForOtherBytes)
{
    // The length of 5 is needed: built from the literal alone, the string would end at the zero
    // and hold just "ab", leaving nothing behind it to cut off.
    MonoObject* zeroInside = WrapNativeObject(Keep(MakeTextAsset(std::string("ab\0cd", 5))));
    EXPECT_EQ(RunCase("TextReadsUpToTheFirstZero", {zeroInside}), "");
    // The bytes 0xff and 0xfe occur in no valid UTF-8, and they empty the whole text, including
    // the valid "a" before them.
    EXPECT_EQ(RunCase("TextOfOtherBytesIsEmpty", {WrapNativeObject(Keep(MakeTextAsset("a\xff\xfe")))}), "");
    // The case destroys this one itself.
    EXPECT_EQ(RunCase("DestroyedTextRaises", {WrapNativeObject(MakeTextAsset("gone"))}), "");
}

TEST_F(ManagedGroupAndAssetTest, AProceduralMaterialIsAMaterialOfEmptyShaderText)
{
    EXPECT_EQ(RunCase("ProceduralMaterialIsAMaterialOfEmptyText"), "");
}
