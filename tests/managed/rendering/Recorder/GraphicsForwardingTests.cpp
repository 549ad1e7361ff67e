/*
 * Checks that the managed drawing, render texture, property block and line classes hand the right
 * arguments to their internal calls. Recorders stand in for those calls, so a test runs a managed
 * case, takes the list of calls it left and compares it with what is expected. Simple calls are
 * compared as text, while calls that take one large record have its bytes copied back into the
 * native struct and checked field by field. The list of calls and the scripted results are shared
 * by the tests, so each test starts by emptying the list and puts back to zero the scripted
 * integers it changed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsDrawRecords.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsRenderBuffer.h"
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
    // These structs hold nothing but floats, so their size alone settles how many words the
    // recorded text shows: two here, sixteen for a matrix.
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
struct Floats16
{
    float values[16];
};

void RecordGraphicsCalls()
{
    // Initialising a static local runs the lambda once per process, so later calls from SetUp cost
    // nothing and register nothing twice.
    static const bool registered = [] {
        // The pointer type in each signature matters: the recorder keeps the bytes of the
        // pointed-to value, and OnlyRecord expects exactly the size of that struct.
        RecordInternalCall<"MirunEngine.Graphics::Internal_DrawMeshTR",
                           void(ManagedDrawMeshTRArguments*, MonoBoolean, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Graphics::Internal_DrawMeshMatrix",
                           void(ManagedDrawMeshMatrixArguments*, MonoBoolean, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow1",
                           void(MonoObject*, Floats3*, Floats4*, int)>();
        RecordInternalCall<"MirunEngine.Graphics::INTERNAL_CALL_Internal_DrawMeshNow2",
                           void(MonoObject*, Floats16*, int)>();
        RecordInternalCall<"MirunEngine.Graphics::DrawTexture", void(ManagedDrawTextureArguments*)>();
        RecordInternalCall<"MirunEngine.Graphics::Blit", void(MonoObject*, MonoObject*)>();
        RecordInternalCall<"MirunEngine.Graphics::Internal_BlitMaterial",
                           void(MonoObject*, MonoObject*, MonoObject*, int, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Graphics::Internal_BlitMultiTap",
                           void(MonoObject*, MonoObject*, MonoObject*, MonoArray*)>();
        RecordInternalCall<"MirunEngine.Graphics::Internal_SetRT", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Graphics::Internal_SetRTBuffer",
                           void(ManagedRenderBuffer*, ManagedRenderBuffer*)>();
        RecordInternalCall<"MirunEngine.Graphics::Internal_SetRTBuffers", void(MonoArray*, ManagedRenderBuffer*)>();
        RecordInternalCall<"MirunEngine.Graphics::GetActiveColorBuffer", void(ManagedRenderBuffer*)>();
        RecordInternalCall<"MirunEngine.Graphics::GetActiveDepthBuffer", void(ManagedRenderBuffer*)>();
        RecordInternalCall<"MirunEngine.SystemInfo::get_graphicsDeviceName", MonoString*()>();
        RecordInternalCall<"MirunEngine.SystemInfo::get_graphicsDeviceVendor", MonoString*()>();
        RecordInternalCall<"MirunEngine.SystemInfo::get_graphicsDeviceVersion", MonoString*()>();
        RecordInternalCall<"MirunEngine.SystemInfo::get_supportsVertexPrograms", MonoBoolean()>();

        RecordInternalCall<"MirunEngine.RenderTexture::Internal_CreateRenderTexture", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.RenderTexture::Internal_SetWidth", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.RenderTexture::Internal_SetHeight", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.RenderTexture::Internal_GetWidth", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.RenderTexture::Internal_GetHeight", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.RenderTexture::set_depth", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.RenderTexture::set_format", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.RenderTexture::Internal_SetSRGBReadWrite", void(MonoObject*, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.RenderTexture::set_isPowerOfTwo", void(MonoObject*, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.RenderTexture::GetTemporary", MonoObject*(int, int, int, int, int)>();
        RecordInternalCall<"MirunEngine.RenderTexture::INTERNAL_CALL_Create", MonoBoolean(MonoObject*)>();
        RecordInternalCall<"MirunEngine.RenderTexture::INTERNAL_CALL_Release", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.RenderTexture::INTERNAL_CALL_IsCreated", MonoBoolean(MonoObject*)>();
        RecordInternalCall<"MirunEngine.RenderTexture::INTERNAL_CALL_DiscardContents", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.RenderTexture::GetColorBuffer", void(MonoObject*, ManagedRenderBuffer*)>();
        RecordInternalCall<"MirunEngine.RenderTexture::GetDepthBuffer", void(MonoObject*, ManagedRenderBuffer*)>();
        RecordInternalCall<"MirunEngine.RenderTexture::Internal_GetTexelOffset", void(MonoObject*, Floats2*)>();
        RecordInternalCall<"MirunEngine.QualitySettings::get_activeColorSpace", int()>();
        RecordInternalCall<"MirunEngine.Mathf::IsPowerOfTwo", MonoBoolean(int)>();

        RecordInternalCall<"MirunEngine.MaterialPropertyBlock::InitBlock", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.MaterialPropertyBlock::DestroyBlock", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.MaterialPropertyBlock::Clear", void(MonoObject*)>();
        RecordInternalCall<"MirunEngine.MaterialPropertyBlock::AddFloat", void(MonoObject*, int, float)>();
        RecordInternalCall<"MirunEngine.MaterialPropertyBlock::INTERNAL_CALL_AddVector",
                           void(MonoObject*, int, Floats4*)>();
        RecordInternalCall<"MirunEngine.MaterialPropertyBlock::INTERNAL_CALL_AddColor",
                           void(MonoObject*, int, Floats4*)>();
        RecordInternalCall<"MirunEngine.MaterialPropertyBlock::INTERNAL_CALL_AddMatrix",
                           void(MonoObject*, int, Floats16*)>();
        RecordInternalCall<"MirunEngine.Shader::PropertyToID", int(MonoString*)>();

        RecordInternalCall<"MirunEngine.LineRenderer::INTERNAL_CALL_SetWidth", void(MonoObject*, float, float)>();
        RecordInternalCall<"MirunEngine.LineRenderer::INTERNAL_CALL_SetColors",
                           void(MonoObject*, Floats4*, Floats4*)>();
        RecordInternalCall<"MirunEngine.LineRenderer::INTERNAL_CALL_SetVertexCount", void(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.LineRenderer::INTERNAL_CALL_SetPosition", void(MonoObject*, int, Floats3*)>();
        return true;
    }();
    (void)registered;
}

std::string F(float value)
{
    return FloatHex(value);
}

// Reads count consecutive floats from the given address, so callers pass the first member of a
// struct whose floats lie side by side. The result is compared with FloatWords, so the brackets
// and single spaces must match its format: two values give "[a b]".
std::string WordsOf(const float* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i == 0 ? "" : " ") + F(values[i]);
    return "[" + text + "]";
}

std::string Placement()
{
    // An identity matrix with 5 at index 12, which is the x translation when a matrix is stored
    // column by column. A transposed matrix would have the 5 at index 3 and fail the comparison.
    return FloatWords({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1});
}

// The position and rotation expected from both the queued and the immediate mesh cases.
const std::string kPosition = FloatWords({1, 2, 3});
const std::string kRotation = FloatWords({0, 0.5f, 0, 1});

// A record as the one call that took it, its references by name.
template <class Record>
Record OnlyRecord(const std::vector<RecordedCall>& calls, const char* name)
{
    // Starts zeroed so that a missing call gives a record of zeros, whose field checks can then
    // fail, rather than one of random bytes.
    Record record {};
    // EXPECT is used since the ASSERT macros return without a value and so cannot be used in a
    // function that returns a record.
    EXPECT_EQ(calls.size(), 1u) << name;
    // The checks above only report, so this return is what keeps the indexing below off an empty
    // list.
    if (calls.empty() || calls[0].arguments.empty())
        return record;
    EXPECT_EQ(calls[0].name, name);
    const std::vector<std::uint8_t>& bytes = calls[0].arguments[0].bytes;
    EXPECT_EQ(bytes.size(), sizeof(Record));
    // The smaller of the two sizes bounds the copy. If the sizes differ, the failure is already
    // reported, nothing is read or written past either end, and any fields not covered stay zero.
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof(Record)));
    return record;
}

// Argument 0 is the record and the two booleans follow it, so the call must have at least three
// arguments.
std::string Flags(const RecordedCall& call)
{
    return Hex(call.arguments[1].bits) + ", " + Hex(call.arguments[2].bits);
}

class GraphicsForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        RecordGraphicsCalls();
        // The fixture's objects are made by member initialisers, which run before SetUp, so
        // anything recorded while making them is dropped here too.
        TakeRecordedCalls();
    }

    static MonoClass* Cases() { return GetTestMonoManager().FindClassInAssemblies("GraphicsForwarding", ""); }

    // What the case passed on, the references named after the objects given.
    std::string Forwarded(const char* method, std::initializer_list<void*> arguments = {},
                          Receivers names = {nullptr, nullptr})
    {
        // An empty string means the case ran without error. A failure is reported under the case's
        // name and the calls made so far are still described.
        EXPECT_EQ(RunManagedCase(Cases(), method, arguments), "") << method;
        // Taking the calls also empties the list, which lets one test run many cases in a row
        // without their texts mixing.
        return DescribeRecordedCalls(TakeRecordedCalls(), names);
    }

    // Mesh-draw cases run on these; the head of a record reads as
    // "properties material mesh camera layer submesh".
    std::vector<RecordedCall> DrawnMesh(const char* method)
    {
        // All mesh cases get the same four arguments in this order, whichever of them they use.
        // The block is null unless the test has filled m_Block first.
        EXPECT_EQ(RunManagedCase(Cases(), method, {m_Mesh, m_Material, m_Camera, m_Block}), "") << method;
        return TakeRecordedCalls();
    }
    std::string Head(const ManagedDrawMeshHead& head)
    {
        auto name = [this](MonoObject* object) -> std::string {
            // Null is tested before the members because m_Block starts as null: the other way
            // round, an absent property block would read as "block".
            return object == nullptr      ? "null"
                   : object == m_Mesh     ? "mesh"
                   : object == m_Material ? "material"
                   : object == m_Camera   ? "camera"
                   : object == m_Block    ? "block"
                                          : "other";
        };
        return name(head.properties) + " " + name(head.material) + " " + name(head.mesh) + " " + name(head.camera) +
               " " + std::to_string(head.layer) + " " + std::to_string(head.submeshIndex);
    }

    MonoObject* m_Mesh = NewEngineObject("Mesh");
    MonoObject* m_Material = NewEngineObject("Material");
    MonoObject* m_Camera = NewEngineObject("Camera");
    // Filled by the one test that needs a block; gtest builds a new fixture for each test, so it
    // is null again in the next.
    MonoObject* m_Block = nullptr;
};

struct MeshRow
{
    // Only the end of the case name: "Layer" stands for both "MeshTRLayer" and "MeshMatrixLayer".
    const char* method;
    const char* head;
    const char* flags;
};

TEST_F(GraphicsForwarding, QueuedMeshFormsFillTheWholeRecordWithTheirDefaults)
{
    // The managed result is written straight into m_Block, so DrawnMesh passes it on and Head can
    // recognise it.
    ASSERT_EQ(CallManagedStatic(Cases(), "UnfinalizedBlock", {}, &m_Block), "");
    // Making a block records calls of its own. Left in the list, they would break the rule of a
    // single call that OnlyRecord checks for the first row.
    TakeRecordedCalls();
    // Each row gives one more argument than the row before. What is left out must arrive as a null
    // camera, submesh 0, a null block and both flags on, so "Layer" reads "null material mesh null
    // 3 0".
    const MeshRow rows[] = {
        {"Layer", "null material mesh null 3 0", "0x1, 0x1"},
        {"Camera", "null material mesh camera 3 0", "0x1, 0x1"},
        {"Submesh", "null material mesh camera 3 2", "0x1, 0x1"},
        {"Block", "block material mesh camera 3 2", "0x1, 0x1"},
    };
    for (const MeshRow& row : rows)
    {
        // The temporary string lives until the end of the full expression, so the pointer from
        // c_str() is valid for the whole of the DrawnMesh call.
        std::vector<RecordedCall> calls = DrawnMesh(("MeshTR" + std::string(row.method)).c_str());
        const auto tr = OnlyRecord<ManagedDrawMeshTRArguments>(calls, "MirunEngine.Graphics::Internal_DrawMeshTR");
        EXPECT_EQ(Head(tr.head), row.head) << row.method;
        EXPECT_EQ(WordsOf(&tr.position.x, 3), kPosition) << row.method;
        EXPECT_EQ(WordsOf(&tr.rotation.x, 4), kRotation) << row.method;
        EXPECT_EQ(Flags(calls[0]), row.flags) << row.method;

        calls = DrawnMesh(("MeshMatrix" + std::string(row.method)).c_str());
        const auto matrix =
            OnlyRecord<ManagedDrawMeshMatrixArguments>(calls, "MirunEngine.Graphics::Internal_DrawMeshMatrix");
        EXPECT_EQ(Head(matrix.head), row.head) << row.method;
        // Compares all sixteen floats in storage order, so a matrix that arrives transposed is
        // caught.
        EXPECT_EQ(WordsOf(matrix.matrix.GetPtr(), 16), Placement()) << row.method;
        EXPECT_EQ(Flags(calls[0]), row.flags) << row.method;
    }

    // The position form turns off the first flag and the matrix form the second. Since the two
    // differ, passing them in swapped order would fail both checks.
    std::vector<RecordedCall> calls = DrawnMesh("MeshTRShadows");
    // The returned record is not needed; the call is made for its checks on the number of calls,
    // the name and the size.
    OnlyRecord<ManagedDrawMeshTRArguments>(calls, "MirunEngine.Graphics::Internal_DrawMeshTR");
    EXPECT_EQ(Flags(calls[0]), "0x0, 0x1") << "the flags given";
    calls = DrawnMesh("MeshMatrixShadows");
    OnlyRecord<ManagedDrawMeshMatrixArguments>(calls, "MirunEngine.Graphics::Internal_DrawMeshMatrix");
    EXPECT_EQ(Flags(calls[0]), "0x1, 0x0") << "the flags given";
}

TEST_F(GraphicsForwarding, ImmediateMeshFormsDrawEverySubmeshUnlessGivenOne)
{
    // Both prefixes end just before the submesh argument, so each row only has to add its index.
    // The forms without an index expect -1, which prints as 0xFFFFFFFF in 32 bits.
    const std::string tr = "INTERNAL_CALL_Internal_DrawMeshNow1(first, " + kPosition + ", " + kRotation + ", ";
    const std::string matrix = "INTERNAL_CALL_Internal_DrawMeshNow2(first, " + Placement() + ", ";
    const std::pair<const char*, std::string> rows[] = {
        {"TR", tr + "0xFFFFFFFF)"},
        {"TRIndex", tr + "0x2)"},
        {"Matrix", matrix + "0xFFFFFFFF)"},
        {"MatrixIndex", matrix + "0x2)"},
    };
    for (const auto& [form, expected] : rows)
    {
        EXPECT_EQ(Forwarded(("Now" + std::string(form)).c_str(), {m_Mesh}, {m_Mesh, nullptr}), expected) << form;
        // The second family of cases must produce exactly the same text as the first, so both
        // share one expected string.
        EXPECT_EQ(Forwarded(("Immediate" + std::string(form)).c_str(), {m_Mesh}, {m_Mesh, nullptr}), expected)
            << "the immediate twin of " << form;
    }
}

struct TextureRow
{
    const char* method;
    // Either "whole", for the rectangle 0 0 1 1, or "part", for the rectangle 0.25 0.5 0.5 0.25.
    const char* source;
    // In the order left, right, top, bottom, joined by single spaces.
    const char* borders;
    // Red, green, blue and alpha as ints, so that a mismatch prints as numbers and not as
    // characters.
    std::vector<int> color;
    bool material;
};

TEST_F(GraphicsForwarding, TextureFormsFillTheRecordAndConvertOnlyAColour)
{
    MonoObject* texture = NewEngineObject("Texture2D");
    // What the record must hold when a case gives no colour: 128 in every channel, not the 255
    // that the white row expects.
    const std::vector<int> neutral = {128, 128, 128, 128};
    // Forms without a source rectangle expect the whole texture, and those without borders expect
    // four zeros. The last row has 0, 127 and 255 in one colour, so it covers both ends of the
    // byte range and a value between them.
    const TextureRow rows[] = {
        {"TextureWhole", "whole", "0 0 0 0", neutral, false},
        {"TextureMaterial", "whole", "0 0 0 0", neutral, true},
        {"TextureBorders", "whole", "1 2 3 4", neutral, false},
        {"TextureBordersMaterial", "whole", "1 2 3 4", neutral, true},
        {"TextureSource", "part", "1 2 3 4", neutral, false},
        {"TextureSourceMaterial", "part", "1 2 3 4", neutral, true},
        {"TextureWhite", "part", "1 2 3 4", {255, 255, 255, 255}, false},
        {"TextureClamped", "part", "1 2 3 4", {255, 0, 127, 255}, true},
    };
    for (const TextureRow& row : rows)
    {
        ASSERT_EQ(RunManagedCase(Cases(), row.method, {texture, m_Material}), "") << row.method;
        // The record is copied out by value, so it stays valid after the temporary list of calls
        // is gone.
        const auto record =
            OnlyRecord<ManagedDrawTextureArguments>(TakeRecordedCalls(), "MirunEngine.Graphics::DrawTexture");
        EXPECT_EQ(WordsOf(&record.screenRect.x, 4), FloatWords({1, 2, 3, 4})) << row.method;
        EXPECT_EQ(record.texture, texture) << row.method;
        // The text is wrapped in a std::string because comparing two char pointers with == would
        // compare addresses.
        EXPECT_EQ(WordsOf(&record.sourceRect.x, 4),
                  std::string(row.source) == "whole" ? FloatWords({0, 0, 1, 1}) : FloatWords({0.25f, 0.5f, 0.5f, 0.25f}))
            << row.method;
        EXPECT_EQ(std::to_string(record.leftBorder) + " " + std::to_string(record.rightBorder) + " " +
                      std::to_string(record.topBorder) + " " + std::to_string(record.bottomBorder),
                  row.borders)
            << row.method;
        // The outer parentheses keep the commas in the braces from being taken as separators
        // between macro arguments.
        EXPECT_EQ((std::vector<int> {record.color.r, record.color.g, record.color.b, record.color.a}), row.color)
            << row.method;
        // Every case is handed the material, so the rows marked false also show that a form
        // without a material leaves the field null.
        EXPECT_EQ(record.material, row.material ? m_Material : nullptr) << row.method;
    }
}

TEST_F(GraphicsForwarding, BlitsAndRenderTargetsForwardTheirDefaults)
{
    MonoObject* source = NewEngineObject("RenderTexture");
    MonoObject* destination = NewEngineObject("RenderTexture");
    // A render buffer prints as four words, and all of them must be zero at the time of the call,
    // both for buffers passed in and for those to be filled.
    const std::string zeroBuffer = "[0x0 0x0 0x0 0x0]";
    // A blit without a pass expects -1, shown as 0xFFFFFFFF. The last argument follows the
    // destination: 0x1 when one is given, even if the pass is left out, and 0x0 in the "Here"
    // forms, whose destination is null.
    const std::pair<const char*, std::string> rows[] = {
        {"BlitCopy", "Blit(first, other)"},
        {"BlitInto", "Internal_BlitMaterial(first, other, second, 0xFFFFFFFF, 0x1)"},
        {"BlitIntoPass", "Internal_BlitMaterial(first, other, second, 0x1, 0x1)"},
        {"BlitHere", "Internal_BlitMaterial(first, null, second, 0xFFFFFFFF, 0x0)"},
        {"BlitHerePass", "Internal_BlitMaterial(first, null, second, 0x1, 0x0)"},
        {"MultiTap", "Internal_BlitMultiTap(first, other, second, other)"},
        {"TargetTexture", "Internal_SetRT(other)"},
        {"TargetBuffers", "Internal_SetRTBuffer(" + zeroBuffer + ", " + zeroBuffer + ")"},
        {"TargetBufferArray", "Internal_SetRTBuffers(other, " + zeroBuffer + ")"},
        {"ActiveColor", "GetActiveColorBuffer(" + zeroBuffer + ")"},
        {"ActiveDepth", "GetActiveDepthBuffer(" + zeroBuffer + ")"},
    };
    // The destination shows as "other", the material by name.
    for (const auto& [method, expected] : rows)
        EXPECT_EQ(Forwarded(method, {source, destination, m_Material}, {source, m_Material}), expected) << method;
    // One case reads all four facts, so their order is part of the expectation.
    EXPECT_EQ(Forwarded("DeviceFacts"), "get_graphicsDeviceName(); get_graphicsDeviceVendor(); "
                                        "get_graphicsDeviceVersion(); get_supportsVertexPrograms()");
}

// The parameter classes of a method, as "Int32,Int32".
std::string ParameterClasses(MonoMethod* method)
{
    std::string names;
    // Mono keeps its place in this iterator. It must start as null, and the loop ends when the
    // call returns null, so a method without parameters gives an empty string.
    void* iterator = nullptr;
    while (MonoType* parameter = mono_signature_get_params(mono_method_signature(method), &iterator))
        names += (names.empty() ? "" : ",") + std::string(mono_class_get_name(mono_class_from_mono_type(parameter)));
    return names;
}

// Runs the render texture constructor of those parameter classes on a new
// object, which the recorded calls show as "first".
std::string ConstructedRenderTexture(const std::string& parameters, std::initializer_list<void*> arguments)
{
    MonoClass* klass = GetTestMonoManager().GetEngineClass("RenderTexture");
    // This only allocates the object and runs no constructor, so the recorded calls come from the
    // constructor invoked below.
    MonoObject* made = mono_object_new(mono_domain_get(), klass);
    void* iterator = nullptr;
    MonoMethod* constructor = nullptr;
    // All constructors are named ".ctor", so only the list of parameter classes tells the
    // overloads apart. The text must match in full, including the order.
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        if (std::strcmp(mono_method_get_name(method), ".ctor") == 0 && ParameterClasses(method) == parameters)
            constructor = method;
    // A wrong signature is reported with its text. The return after it is needed because EXPECT
    // carries on and Mono would be handed a null method.
    EXPECT_NE(constructor, nullptr) << parameters;
    if (constructor == nullptr)
        return "";
    // Mono takes a plain array of non-const pointers, which an initializer list cannot supply.
    // Value types are passed as the address of their value, hence &width and not width in the
    // callers.
    std::vector<void*> values(arguments);
    MonoObject* exception = nullptr;
    // A managed exception comes back through the last argument and is not thrown into C++, so it
    // has to be checked separately.
    mono_runtime_invoke(constructor, made, values.data(), &exception);
    EXPECT_EQ(exception, nullptr);
    return DescribeRecordedCalls(TakeRecordedCalls(), {made, nullptr});
}

TEST_F(GraphicsForwarding, RenderTextureConstructorsSetUpInOrderWithTheColourSpaceRule)
{
    // These print in hexadecimal in the expected texts: 256 as 0x100, 128 as 0x80 and 24 as 0x18.
    // Width and height differ, so swapping them would show.
    int width = 256;
    int height = 128;
    int depth = 24;
    int argb = 0;
    const std::string sized = "Internal_CreateRenderTexture(first); Internal_SetWidth(first, 0x100); "
                              "Internal_SetHeight(first, 0x80); set_depth(first, 0x18); ";
    const std::string powers = "IsPowerOfTwo(0x100); IsPowerOfTwo(0x80); set_isPowerOfTwo(first, 0x1)";
    // With this answer scripted, both sizes count as powers of two, so both are asked about and
    // the flag is set to 0x1.
    ScriptRecordedResult("MirunEngine.Mathf::IsPowerOfTwo", MonoBoolean {1});
    struct SpaceRow
    {
        int readWrite;
        int colorSpace;
        const char* asked;
    };
    // 2 asks for sRGB in any space, 0 in a linear one only, anything else never.
    const SpaceRow rows[] = {
        {0, 1, "get_activeColorSpace(); Internal_SetSRGBReadWrite(first, 0x1)"},
        {0, 0, "get_activeColorSpace(); Internal_SetSRGBReadWrite(first, 0x0)"},
        {1, 1, "Internal_SetSRGBReadWrite(first, 0x0)"},
        {2, 0, "Internal_SetSRGBReadWrite(first, 0x1)"},
        {2, 1, "Internal_SetSRGBReadWrite(first, 0x1)"},
        {5, 1, "Internal_SetSRGBReadWrite(first, 0x0)"},
    };
    // The row is copied because the address of readWrite is passed as void*, which a const row
    // would not allow.
    for (SpaceRow row : rows)
    {
        ScriptRecordedResult("MirunEngine.QualitySettings::get_activeColorSpace", row.colorSpace);
        EXPECT_EQ(ConstructedRenderTexture("Int32,Int32,Int32,RenderTextureFormat,RenderTextureReadWrite",
                                           {&width, &height, &depth, &argb, &row.readWrite}),
                  sized + "set_format(first, 0x0); " + row.asked + "; " + powers)
            << row.readWrite << " in space " << row.colorSpace;
    }
    // Without a readWrite argument the constructor must behave like the row {0, 1}: it asks for
    // the space and, as the answer is 1, turns sRGB on.
    ScriptRecordedResult("MirunEngine.QualitySettings::get_activeColorSpace", 1);
    const std::string followsSpace = "get_activeColorSpace(); Internal_SetSRGBReadWrite(first, 0x1); ";
    EXPECT_EQ(ConstructedRenderTexture("Int32,Int32,Int32,RenderTextureFormat", {&width, &height, &depth, &argb}),
              sized + "set_format(first, 0x0); " + followsSpace + powers);
    // With the format left out as well, 0x7 is expected, not the 0x0 that was passed explicitly
    // above.
    EXPECT_EQ(ConstructedRenderTexture("Int32,Int32,Int32", {&width, &height, &depth}),
              sized + "set_format(first, 0x7); " + followsSpace + powers);

    // The height is tested only when the width is a power of two.
    ScriptRecordedResult("MirunEngine.Mathf::IsPowerOfTwo", MonoBoolean {0});
    EXPECT_EQ(ConstructedRenderTexture("Int32,Int32,Int32", {&width, &height, &depth}),
              sized + "set_format(first, 0x7); " + followsSpace + "IsPowerOfTwo(0x100); set_isPowerOfTwo(first, 0x0)");
    // Scripted results are not tied to the fixture, so the value is put back to zero for the tests
    // that follow.
    ScriptRecordedResult("MirunEngine.QualitySettings::get_activeColorSpace", 0);
}

TEST_F(GraphicsForwarding, RenderTextureMembersForwardWithZeroedResults)
{
    // Reading upwards from the full form, each shorter one loses an argument: the last value falls
    // back to 0, the format to 0x7 and the depth to 0.
    const std::pair<const char*, std::string> temporaries[] = {
        {"Temporary2", "GetTemporary(0x100, 0x80, 0x0, 0x7, 0x0)"},
        {"Temporary3", "GetTemporary(0x100, 0x80, 0x10, 0x7, 0x0)"},
        {"Temporary4", "GetTemporary(0x100, 0x80, 0x10, 0x0, 0x0)"},
        {"Temporary5", "GetTemporary(0x100, 0x80, 0x10, 0x0, 0x2)"},
    };
    for (const auto& [method, expected] : temporaries)
        EXPECT_EQ(Forwarded(method), expected) << method;

    MonoObject* texture = NewEngineObject("RenderTexture");
    // The results of the buffer and offset calls are returned through pointers, so the zeros show
    // that the managed side cleared them first. A buffer has four words and an offset two.
    const std::pair<const char*, std::string> rows[] = {
        {"CreateIt", "INTERNAL_CALL_Create(first)"},
        {"ReleaseIt", "INTERNAL_CALL_Release(first)"},
        {"IsCreatedIt", "INTERNAL_CALL_IsCreated(first)"},
        {"DiscardIt", "INTERNAL_CALL_DiscardContents(first)"},
        {"ColorBufferOf", "GetColorBuffer(first, [0x0 0x0 0x0 0x0])"},
        {"DepthBufferOf", "GetDepthBuffer(first, [0x0 0x0 0x0 0x0])"},
        {"TexelOffsetOf", "Internal_GetTexelOffset(first, [0x0 0x0])"},
        {"SizesOf", "Internal_SetWidth(first, 0x4); Internal_SetHeight(first, 0x8); Internal_GetWidth(first); "
                    "Internal_GetHeight(first)"},
    };
    for (const auto& [method, expected] : rows)
        EXPECT_EQ(Forwarded(method, {texture}, {texture, nullptr}), expected) << method;
}

TEST_F(GraphicsForwarding, PropertyNamesBecomeTheirIDs)
{
    // The answer 7 is there to be followed: in the rows by name it has to come out of PropertyToID
    // and turn up as 0x7 in the Add call. "FloatByID" expects the same 0x7 with no lookup before
    // it.
    ScriptRecordedResult("MirunEngine.Shader::PropertyToID", 7);
    // Every case makes its own block, so each text opens with InitBlock. The test holds no pointer
    // to that block, which is why it shows as "other".
    const std::pair<const char*, std::string> rows[] = {
        {"FloatByName", "InitBlock(other); PropertyToID(\"_X\"); AddFloat(other, 0x7, " + F(1) + ")"},
        {"FloatByID", "InitBlock(other); AddFloat(other, 0x7, " + F(1) + ")"},
        {"VectorByName", "InitBlock(other); PropertyToID(\"_V\"); INTERNAL_CALL_AddVector(other, 0x7, " +
                             FloatWords({1, 2, 3, 4}) + ")"},
        {"ColorByName", "InitBlock(other); PropertyToID(\"_C\"); INTERNAL_CALL_AddColor(other, 0x7, " +
                            FloatWords({1, 0, 0.5f, 1}) + ")"},
        {"MatrixByName", "InitBlock(other); PropertyToID(\"_M\"); INTERNAL_CALL_AddMatrix(other, 0x7, " +
                             FloatWords({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}) + ")"},
        {"ClearBlock", "InitBlock(other); Clear(other)"},
    };
    for (const auto& [method, expected] : rows)
        EXPECT_EQ(Forwarded(method), expected) << method;
    ScriptRecordedResult("MirunEngine.Shader::PropertyToID", 0);
}

// Each dropped block gives its native block back once, from the finalizer.
TEST_F(GraphicsForwarding, DroppedBlocksAreReleasedOnce)
{
    // Runs once before counting starts, and its calls are thrown away, so releases still due from
    // earlier tests do not add to this total.
    ASSERT_EQ(RunManagedCase(Cases(), "Settle"), "");
    TakeRecordedCalls();
    int count = 10000;
    ASSERT_EQ(RunManagedCase(Cases(), "DropBlocks", {&count}), "");
    // The releases come from the finalizer and not from the dropping code, so the list is read
    // only after this second run.
    ASSERT_EQ(RunManagedCase(Cases(), "Settle"), "");
    int made = 0;
    int released = 0;
    for (const RecordedCall& call : TakeRecordedCalls())
    {
        // A comparison adds 0 or 1, so each call raises at most one of the two counters and calls
        // to other functions raise neither.
        made += call.name == "MirunEngine.MaterialPropertyBlock::InitBlock";
        released += call.name == "MirunEngine.MaterialPropertyBlock::DestroyBlock";
    }
    // The number made must match exactly; without that, the number released would say nothing
    // about blocks released twice or not at all.
    EXPECT_EQ(made, count);
    ExpectDroppedReleased(released, count);
}

TEST_F(GraphicsForwarding, LineMembersPassTheirValuesByReference)
{
    MonoObject* line = NewEngineObject("LineRenderer");
    // The two widths travel as plain floats, while colours and positions go through pointers and
    // so print in brackets, with four words for a colour and three for a position. The two colours
    // differ, so swapped start and end values would be noticed.
    const std::pair<const char*, std::string> rows[] = {
        {"LineWidth", "INTERNAL_CALL_SetWidth(first, " + F(0.5f) + ", " + F(2) + ")"},
        {"LineColors", "INTERNAL_CALL_SetColors(first, " + FloatWords({1, 0, 0, 1}) + ", " + FloatWords({0, 0, 1, 0.5f}) + ")"},
        {"LineCount", "INTERNAL_CALL_SetVertexCount(first, 0x3)"},
        {"LinePosition", "INTERNAL_CALL_SetPosition(first, 0x1, " + FloatWords({1, 2, 3}) + ")"},
    };
    for (const auto& [method, expected] : rows)
        EXPECT_EQ(Forwarded(method, {line}, {line, nullptr}), expected) << method;
}
} // namespace
