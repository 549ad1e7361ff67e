/*
 * Runs managed members of meshes, renderers, projectors and lens flares against recorded internal
 * calls and compares the text of what was passed on. Registration happens once, each test starts
 * from an emptied recorder, and Forwarded runs one managed case with up to two objects, which the
 * text calls first and second. The expectations cover defaults filled in by short forms, out
 * records zeroed before a getter runs, aliases that lead to another property's call, and members
 * that must make no recorded call.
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
// The managed layouts of the values passed by reference, as plain records.
struct Floats4
{
    float values[4];
};
struct Floats6
{
    float values[6];
};
struct Floats16
{
    float values[16];
};

// The mesh, renderer and effect calls that the managed members forward to,
// recording.
void RecordMeshAndRendererCalls()
{
    // The lambda runs for the first test alone; later SetUp calls find the static already set and
    // register nothing again.
    static const bool registered = [] {
        RecordInternalCall<"MirunEngine.Mesh::Internal_Create", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Mesh::Clear", void(MonoObject*, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Mesh::CombineMeshes",
                           void(MonoObject*, MonoArray*, MonoBoolean, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Mesh::INTERNAL_CALL_RecalculateBounds", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Mesh::INTERNAL_CALL_RecalculateNormals", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Mesh::INTERNAL_get_bounds", void(MonoObject*, Floats6*)>();
        RecordInternalCall<"MirunEngine.Mesh::get_uv2", MonoArray*(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Mesh::set_uv2", void(MonoObject*, MonoArray*)>();
        RecordInternalCall<"MirunEngine.Renderer::INTERNAL_get_lightmapTilingOffset", void(MonoObject*, Floats4*)>();
        RecordInternalCall<"MirunEngine.Renderer::INTERNAL_get_localToWorldMatrix", void(MonoObject*, Floats16*)>();
        RecordInternalCall<"MirunEngine.Renderer::INTERNAL_get_worldToLocalMatrix", void(MonoObject*, Floats16*)>();
        RecordInternalCall<"MirunEngine.Projector::set_orthographic", void(MonoObject*, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Projector::get_orthographicSize", float(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Projector::set_orthographicSize", void(MonoObject*, float)>();
        RecordInternalCall<"MirunEngine.LensFlare::INTERNAL_get_color", void(MonoObject*, Floats4*)>();
        return true;
    }();
    (void)registered;
}

// "[0x0 0x0 ...]": a value local passed zeroed, of that many words.
std::string Zeros(int words)
{
    std::string text;
    // The separator goes before every word but the first: Zeros(2) gives [0x0 0x0], and Zeros(0)
    // gives empty brackets.
    for (int word = 0; word < words; ++word)
        text += word == 0 ? "0x0" : " 0x0";
    return "[" + text + "]";
}

// Makes a two-element array of an engine class, its elements left zeroed, typed as an object so
// that it can be a receiver. The cast holds because a MonoArray starts with a MonoObject.
MonoObject* NewArray(const char* elementClass)
{
    MonoClass* element = GetTestMonoManager().GetEngineClass(elementClass);
    return reinterpret_cast<MonoObject*>(mono_array_new(mono_domain_get(), element, 2));
}

class MeshRendererForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        RecordMeshAndRendererCalls();
        // Empties the recorder, so that the text of a test covers its own calls alone.
        TakeRecordedCalls();
    }

    static std::string Forwarded(const char* method, Receivers receivers = {nullptr, nullptr})
    {
        MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("MeshRendererForwarding", "");
        return ForwardedOnReceivers(cases, method, receivers);
    }
};

struct ForwardingRow
{
    const char* method;
    std::string expected;
};

TEST_F(MeshRendererForwarding, NewMeshCreatesItsNativeSideWithItself)
{
    MonoObject* mesh = NewEngineObject("Mesh");
    // Runs the managed constructor. The single Internal_Create expected below has to come from
    // here, so NewEngineObject must not record one itself. The text is taken straight from the
    // recorder because no managed case is involved.
    mono_runtime_object_init(mesh);
    EXPECT_EQ(DescribeRecordedCalls(TakeRecordedCalls(), {mesh, nullptr}), "Internal_Create(first)");
}

TEST_F(MeshRendererForwarding, MeshShortFormsAndLocalsForward)
{
    MonoObject* mesh = NewEngineObject("Mesh");
    MonoObject* combine = NewArray("CombineInstance");
    MonoObject* coordinates = NewArray("Vector2");
    // ClearShort pins the default of the short form: the flag arrives as 0x1. ReadBounds expects
    // six zero words, one for each float of Floats6.
    const ForwardingRow withMesh[] = {
        {"ClearShort", "Clear(first, 0x1)"},
        {"RecalculateBounds", "INTERNAL_CALL_RecalculateBounds(first)"},
        {"RecalculateNormals", "INTERNAL_CALL_RecalculateNormals(first)"},
        {"ReadBounds", "INTERNAL_get_bounds(first, " + Zeros(6) + ")"},
        {"ReadUv2Alias", "get_uv2(first)"},
    };
    for (const ForwardingRow& row : withMesh)
        EXPECT_EQ(Forwarded(row.method, {mesh, nullptr}), row.expected) << row.method;
    // Both flags arrive set unless told otherwise: CombineUnmerged turns the first off and must
    // leave the second at 0x1. The array prints as second, so the same object has to be passed
    // through, not a copy.
    EXPECT_EQ(Forwarded("CombineAll", {mesh, combine}), "CombineMeshes(first, second, 0x1, 0x1)");
    EXPECT_EQ(Forwarded("CombineUnmerged", {mesh, combine}), "CombineMeshes(first, second, 0x0, 0x1)");
    EXPECT_EQ(Forwarded("WriteUv2Alias", {mesh, coordinates}), "set_uv2(first, second)");
}

TEST_F(MeshRendererForwarding, RendererAndEffectValuesGoThroughZeroedLocalsAndAliases)
{
    const ForwardingRow rendererRows[] = {
        {"ReadTilingOffset", "INTERNAL_get_lightmapTilingOffset(first, " + Zeros(4) + ")"},
        {"ReadLocalToWorld", "INTERNAL_get_localToWorldMatrix(first, " + Zeros(16) + ")"},
        {"ReadWorldToLocal", "INTERNAL_get_worldToLocalMatrix(first, " + Zeros(16) + ")"},
    };
    MonoObject* renderer = NewEngineObject("Renderer");
    for (const ForwardingRow& row : rendererRows)
        EXPECT_EQ(Forwarded(row.method, {renderer, nullptr}), row.expected) << row.method;

    // Empty text means that no recorded call was made, so the flag is answered without one.
    EXPECT_EQ(Forwarded("ConstantFlag", {NewEngineObject("SkinnedMeshRenderer"), nullptr}), "");

    MonoObject* projector = NewEngineObject("Projector");
    EXPECT_EQ(Forwarded("WriteOrthographicAlias", {projector, nullptr}), "set_orthographic(first, 0x1)");
    EXPECT_EQ(Forwarded("ReadOrthographicSizeAlias", {projector, nullptr}), "get_orthographicSize(first)");
    // 2.0f travels as its bit pattern, 0x40000000.
    EXPECT_EQ(Forwarded("WriteOrthographicSizeAlias", {projector, nullptr}),
              "set_orthographicSize(first, " + FloatHex(2.0f) + ")");

    EXPECT_EQ(Forwarded("ReadFlareColor", {NewEngineObject("LensFlare"), nullptr}),
              "INTERNAL_get_color(first, " + Zeros(4) + ")");
}

TEST_F(MeshRendererForwarding, ValueRecordsStayManaged)
{
    // These cases get no objects and must finish without a recorded call; the method name in the
    // failure message tells which one did not.
    for (const char* method : {"BoneWeightEquality", "BoneWeightHash", "CombineInstanceValues"})
        EXPECT_EQ(Forwarded(method), "") << method;
}
} // namespace
