/*
 * Checks that managed drawing, element, frustum and probe members hand the expected arguments to
 * their internal calls. Recorders take the place of those calls, with signatures that tell how the
 * arguments are read; a managed case class then runs one member at a time, and what was recorded
 * comes back as text to compare. In that text the objects given are first and second, a null is
 * null, a further object is other, and a record passed by reference appears as its words in
 * brackets. SetUp has to register the recorders and drop leftover calls before a case runs, since
 * the recorder is shared between tests.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/managed/support/RecordedCallText.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// The managed layouts of the values passed by reference, as plain records.
struct Floats2
{
    float values[2];
};
struct Floats3
{
    float values[3];
};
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

// The GL, element, frustum and probe calls that the managed members forward
// to, recording.
void RecordImmediateAndElementCalls()
{
    // The initialiser of a function-local static runs once per process, so SetUp can call this
    // before each test while the recorders are registered a single time.
    static const bool registered = [] {
        RecordInternalCall<"MirunEngine.GL::INTERNAL_CALL_Vertex", void(Floats3*)>();
        RecordInternalCall<"MirunEngine.GL::INTERNAL_CALL_Color", void(Floats4*)>();
        RecordInternalCall<"MirunEngine.GL::INTERNAL_CALL_TexCoord", void(Floats3*)>();
        RecordInternalCall<"MirunEngine.GL::INTERNAL_CALL_MultiTexCoord", void(int, Floats3*)>();
        RecordInternalCall<"MirunEngine.GL::LoadPixelMatrixArgs", void(float, float, float, float)>();
        RecordInternalCall<"MirunEngine.GL::INTERNAL_CALL_Viewport", void(Floats4*)>();
        RecordInternalCall<"MirunEngine.GL::INTERNAL_CALL_LoadProjectionMatrix", void(Floats16*)>();
        RecordInternalCall<"MirunEngine.GL::INTERNAL_get_modelview", void(Floats16*)>();
        RecordInternalCall<"MirunEngine.GL::INTERNAL_set_modelview", void(Floats16*)>();
        RecordInternalCall<"MirunEngine.GL::INTERNAL_CALL_MultMatrix", void(Floats16*)>();
        RecordInternalCall<"MirunEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix", Floats16(Floats16*, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.GL::INTERNAL_CALL_Clear", void(MonoBoolean, MonoBoolean, Floats4*)>();
        // GUIElement and GUILayer both have an INTERNAL_CALL_HitTest. The expected texts leave out
        // the class, so the two are told apart by their arguments: three here, two for the layer.
        RecordInternalCall<"MirunEngine.GUIElement::INTERNAL_CALL_HitTest",
                           MonoBoolean(MonoObject*, Floats3*, MonoObject*)>();
        RecordInternalCall<"MirunEngine.GUIElement::GetScreenRect", Floats4(MonoObject*, MonoObject*)>();
        RecordInternalCall<"MirunEngine.GUITexture::INTERNAL_get_color", void(MonoObject*, Floats4*)>();
        RecordInternalCall<"MirunEngine.GUITexture::INTERNAL_set_color", void(MonoObject*, Floats4*)>();
        RecordInternalCall<"MirunEngine.GUITexture::INTERNAL_get_pixelInset", void(MonoObject*, Floats4*)>();
        RecordInternalCall<"MirunEngine.GUITexture::INTERNAL_set_pixelInset", void(MonoObject*, Floats4*)>();
        RecordInternalCall<"MirunEngine.GUIText::Internal_GetPixelOffset", void(MonoObject*, Floats2*)>();
        RecordInternalCall<"MirunEngine.GUIText::INTERNAL_CALL_Internal_SetPixelOffset",
                           void(MonoObject*, Floats2*)>();
        RecordInternalCall<"MirunEngine.GUILayer::INTERNAL_CALL_HitTest", MonoObject*(MonoObject*, Floats3*)>();
        RecordInternalCall<"MirunEngine.GeometryUtility::INTERNAL_CALL_Internal_ExtractPlanes",
                           void(MonoArray*, Floats16*)>();
        RecordInternalCall<"MirunEngine.GeometryUtility::INTERNAL_CALL_TestPlanesAABB",
                           MonoBoolean(MonoArray*, Floats6*)>();
        RecordInternalCall<"MirunEngine.LightProbes::INTERNAL_CALL_GetInterpolatedLightProbe",
                           void(MonoObject*, Floats3*, MonoObject*, MonoArray*)>();
        return true;
    }();
    (void)registered;
}

// The counting matrix the cases pass: 1 to 16 in storage order.
std::string CountingWords()
{
    return FloatWords({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
}

class ImmediateAndElementForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        RecordImmediateAndElementCalls();
        // The result is dropped on purpose: taking the calls empties the recorder, so calls left
        // by an earlier test cannot show up in the text of this one.
        TakeRecordedCalls();
    }

    // The receivers default to null for cases that need no object from outside, such as the GL
    // ones.
    static std::string Forwarded(const char* method, Receivers receivers = {nullptr, nullptr})
    {
        MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("ImmediateAndElementForwarding", "");
        return ForwardedOnReceivers(cases, method, receivers);
    }
};

struct ForwardingRow
{
    const char* method;
    // Owned text, because the rows join it at run time from FloatWords and FloatHex; a plain
    // pointer would dangle once the temporary string was gone.
    std::string expected;
};

TEST_F(ImmediateAndElementForwarding, GLAdaptersCopyTheirValuesIntoOneCall)
{
    // Different inputs make a swap visible: PixelMatrix must give 0, 320, 0, 480 in that order,
    // and Viewport must keep 10.5 and 20.4 unrounded. ReadModelview expects sixteen zero words
    // because its local has to be cleared before the getter is called with it.
    const ForwardingRow rows[] = {
        {"Vertex", "INTERNAL_CALL_Vertex(" + FloatWords({1, 2, 3}) + ")"},
        {"Colour", "INTERNAL_CALL_Color(" + FloatWords({1, 0.5f, 0, 1}) + ")"},
        {"TexCoord", "INTERNAL_CALL_TexCoord(" + FloatWords({1, 2, 3}) + ")"},
        {"MultiTexCoord", "INTERNAL_CALL_MultiTexCoord(0x2, " + FloatWords({1, 2, 3}) + ")"},
        {"PixelMatrix",
         "LoadPixelMatrixArgs(0x0, " + FloatHex(320.0f) + ", 0x0, " + FloatHex(480.0f) + ")"},
        {"Viewport", "INTERNAL_CALL_Viewport(" + FloatWords({10.5f, 20.4f, 100.6f, 50.5f}) + ")"},
        {"Projection", "INTERNAL_CALL_LoadProjectionMatrix(" + CountingWords() + ")"},
        {"MultMatrix", "INTERNAL_CALL_MultMatrix(" + CountingWords() + ")"},
        {"WriteModelview", "INTERNAL_set_modelview(" + CountingWords() + ")"},
        {"ReadModelview", "INTERNAL_get_modelview(" + FloatWords({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + ")"},
        {"GPUProjection", "INTERNAL_CALL_GetGPUProjectionMatrix(" + CountingWords() + ", 0x1)"},
        {"ClearDepthOnly", "INTERNAL_CALL_Clear(0x1, 0x0, " + FloatWords({0, 1, 0, 1}) + ")"},
    };
    for (const ForwardingRow& row : rows)
        EXPECT_EQ(Forwarded(row.method), row.expected) << row.method;
}

TEST_F(ImmediateAndElementForwarding, ElementsPassANullCameraForTheWholeScreenAndZeroedValues)
{
    const std::string point = FloatWords({1, 2, 3});
    MonoObject* camera = NewEngineObject("Camera");
    MonoObject* texture = NewEngineObject("GUITexture");
    // The camera is the second receiver, so it shows up as second; the case without one must pass
    // null in the same place.
    EXPECT_EQ(Forwarded("HitWithCamera", {texture, camera}), "INTERNAL_CALL_HitTest(first, " + point + ", second)");
    EXPECT_EQ(Forwarded("HitOnScreen", {texture, nullptr}), "INTERNAL_CALL_HitTest(first, " + point + ", null)");
    EXPECT_EQ(Forwarded("ScreenRect", {texture, nullptr}), "GetScreenRect(first, null)");

    // Reads expect zeroed words, as the getter's out record has to be cleared before the call.
    // Writes expect the case's values in record order, so WriteInset gives 1, 2, 3, 4.
    const ForwardingRow textureRows[] = {
        {"ReadTextureColour", "INTERNAL_get_color(first, " + FloatWords({0, 0, 0, 0}) + ")"},
        {"WriteTextureColour", "INTERNAL_set_color(first, " + FloatWords({1, 0.5f, 0, 1}) + ")"},
        {"ReadInset", "INTERNAL_get_pixelInset(first, " + FloatWords({0, 0, 0, 0}) + ")"},
        {"WriteInset", "INTERNAL_set_pixelInset(first, " + FloatWords({1, 2, 3, 4}) + ")"},
    };
    for (const ForwardingRow& row : textureRows)
        EXPECT_EQ(Forwarded(row.method, {texture, nullptr}), row.expected) << row.method;

    MonoObject* text = NewEngineObject("GUIText");
    EXPECT_EQ(Forwarded("ReadPixelOffset", {text, nullptr}), "Internal_GetPixelOffset(first, " + FloatWords({0, 0}) + ")");
    EXPECT_EQ(Forwarded("WritePixelOffset", {text, nullptr}),
              "INTERNAL_CALL_Internal_SetPixelOffset(first, " + FloatWords({3, -2}) + ")");

    EXPECT_EQ(Forwarded("LayerHit", {NewEngineObject("GUILayer"), nullptr}),
              "INTERNAL_CALL_HitTest(first, " + point + ")");
}

TEST_F(ImmediateAndElementForwarding, FrustumAndProbeMembersPassTheirValuesByReference)
{
    // No receivers are given, so the plane array that the managed side makes for itself is neither
    // first nor second and is printed as other.
    EXPECT_EQ(Forwarded("PlanesOfAMatrix"), "INTERNAL_CALL_Internal_ExtractPlanes(other, " + CountingWords() + ")");

    // A MonoArray begins with its MonoObject header, which lets the array travel as a receiver.
    // Its two planes stay zeroed; what counts is that the same array arrives.
    MonoObject* planes = reinterpret_cast<MonoObject*>(
        mono_array_new(mono_domain_get(), GetTestMonoManager().GetEngineClass("Plane"), 2));
    EXPECT_EQ(Forwarded("BoxAgainstPlanes", {planes, nullptr}),
              "INTERNAL_CALL_TestPlanesAABB(first, " + FloatWords({1, 2, 3, 4, 5, 6}) + ")");

    MonoObject* probes = NewEngineObject("LightProbes");
    MonoObject* coefficients = reinterpret_cast<MonoObject*>(mono_array_new(mono_domain_get(), mono_get_single_class(), 27));
    // The probes and the array are handed in and print as first and second; the argument between
    // them must arrive as null.
    EXPECT_EQ(Forwarded("InterpolatedProbe", {probes, coefficients}),
              "INTERNAL_CALL_GetInterpolatedLightProbe(first, " + FloatWords({1, 2, 3}) + ", null, second)");
}
} // namespace
