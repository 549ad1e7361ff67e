/*
 * Runs small managed cases and checks, as text, which internal calls they make and with what
 * arguments. The fixture gets the Mono runtime going, swaps recorders in for the internal calls
 * and empties the record. Each expectation then runs one case by name and compares the calls it
 * left with a literal string. An object passed as receiver shows as "first", and an object not
 * named to the helper shows as "other".
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/managed/support/RecordedCallText.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
struct Floats3
{
    float values[3];
};

void RecordBatchingAndAssetCalls()
{
    // The static local makes registration happen once per process, although SetUp runs it before
    // each test.
    static const bool registered = [] {
        RecordInternalCall<"MirunEngine.StaticBatchingUtility::InternalCombineVertices",
                           MonoObject*(MonoArray*, MonoString*)>();
        RecordInternalCall<"MirunEngine.StaticBatchingUtility::InternalCombineIndices",
                           void(MonoArray*, MonoBoolean, MonoObject**)>();
        RecordInternalCall<"MirunEngine.LODGroup::INTERNAL_get_localReferencePoint", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.LODGroup::INTERNAL_set_localReferencePoint", void(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.TextAsset::get_text", MonoString*(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Material::Internal_CreateWithString", void(MonoObject*, MonoString*)>();
        RecordInternalCall<"MirunEngine.ProceduralMaterial::StopRebuilds", void()>();
        return true;
    }();
    (void)registered;
}

class BatchingAndAssetForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        RecordBatchingAndAssetCalls();
        // Drops calls left over from before the test, so the first comparison sees only its own
        // case.
        TakeRecordedCalls();
    }

    static std::string Forwarded(const char* method, MonoObject* receiver = nullptr)
    {
        MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("BatchingAndAssetForwarding", "");
        return ForwardedOnReceivers(cases, method, {receiver, nullptr});
    }
};

TEST_F(BatchingAndAssetForwarding, ABatchPassesItsStripFlagOnAndNeedsTwoMeshes)
{
    // The combined mesh is passed by reference: null here, as the vertex call's scripted result.
    EXPECT_EQ(Forwarded("FirstBatchWithStrips"),
              "InternalCombineVertices(other, \"Combined Mesh (no root)\"); InternalCombineIndices(other, 0x1, [0x0 0x0])");
    // The strip flag is 0x0 here and 0x1 above, so a flag fixed at either value would fail one of
    // the two.
    EXPECT_EQ(Forwarded("ThirdBatchWithLists"), "InternalCombineVertices(other, \"Combined Mesh (no root) 3\"); "
                                                "InternalCombineIndices(other, 0x0, [0x0 0x0])");
    EXPECT_EQ(Forwarded("OneMeshIsNoBatch"), "");
}

TEST_F(BatchingAndAssetForwarding, GroupsTextAndProceduralMaterialsForward)
{
    MonoObject* group = NewEngineObject("LODGroup");
    // The three zero words are the out parameter as it stood when the call was made.
    EXPECT_EQ(Forwarded("ReadReferencePoint", group), "INTERNAL_get_localReferencePoint(first, [0x0 0x0 0x0])");
    EXPECT_EQ(Forwarded("WriteReferencePoint", group),
              "INTERNAL_set_localReferencePoint(first, [" + FloatHex(1) + " " + FloatHex(2) + " " + FloatHex(3) + "])");
    EXPECT_EQ(Forwarded("TextForm", NewEngineObject("TextAsset")), "get_text(first)");
    EXPECT_EQ(Forwarded("NewProceduralMaterial"), "Internal_CreateWithString(other, \"\")");
    EXPECT_EQ(Forwarded("StopRebuilds"), "StopRebuilds()");
}
} // namespace
