#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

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
    // Two consecutive floats, used here for the texel size and for a texture's offset and scale.
    float values[2];
};
struct Floats4
{
    // Serves for both colours and the rectangle of ReadPixels, as each is four floats in a row.
    float values[4];
};
struct Floats16
{
    float values[16];
};

// The texture, shader and material calls that the managed members forward
// to, recording.
void RecordTextureAndMaterialCalls()
{
    // The lambda runs when the static is first initialised, so the calls are registered once per
    // process however many tests call this function. The value itself has no use beyond triggering
    // that.
    static const bool registered = [] {
        RecordInternalCall<"MirunEngine.Texture::Internal_GetWidth", int(MonoObject*)>();
        RecordInternalCall<"MirunEngine.Texture::Internal_GetHeight", int(MonoObject*)>();
        // The result comes back through the pointer, so the recorded text shows what the buffer
        // held when the call was made.
        RecordInternalCall<"MirunEngine.Texture::Internal_GetTexelSize", void(MonoObject*, Floats2*)>();
        RecordInternalCall<"MirunEngine.Texture2D::Internal_Create",
                           void(MonoObject*, int, int, int, MonoBoolean, MonoBoolean)>();
        // The colour arrives by pointer, and its type tells the recorder to show four floats
        // rather than an address.
        RecordInternalCall<"MirunEngine.Texture2D::INTERNAL_CALL_SetPixel", void(MonoObject*, int, int, Floats4*)>();
        RecordInternalCall<"MirunEngine.Texture2D::GetPixels", MonoArray*(MonoObject*, int, int, int, int, int)>();
        RecordInternalCall<"MirunEngine.Texture2D::SetPixels",
                           void(MonoObject*, int, int, int, int, MonoArray*, int)>();
        RecordInternalCall<"MirunEngine.Texture2D::GetPixels32", MonoArray*(MonoObject*, int)>();
        RecordInternalCall<"MirunEngine.Texture2D::SetPixels32", void(MonoObject*, MonoArray*, int)>();
        RecordInternalCall<"MirunEngine.Texture2D::Apply", void(MonoObject*, MonoBoolean, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Texture2D::INTERNAL_CALL_Resize",
                           MonoBoolean(MonoObject*, int, int, int, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Texture2D::Internal_ResizeWH", MonoBoolean(MonoObject*, int, int)>();
        RecordInternalCall<"MirunEngine.Texture2D::INTERNAL_CALL_Compress", void(MonoObject*, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Texture2D::PackTextures",
                           MonoArray*(MonoObject*, MonoArray*, int, int, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Texture2D::INTERNAL_CALL_ReadPixels",
                           void(MonoObject*, Floats4*, int, int, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Cubemap::Internal_Create", void(MonoObject*, int, int, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Cubemap::INTERNAL_CALL_SetPixel",
                           void(MonoObject*, int, int, int, Floats4*)>();
        RecordInternalCall<"MirunEngine.Cubemap::GetPixels", MonoArray*(MonoObject*, int, int)>();
        RecordInternalCall<"MirunEngine.Cubemap::SetPixels", void(MonoObject*, MonoArray*, int, int)>();
        RecordInternalCall<"MirunEngine.Cubemap::Apply", void(MonoObject*, MonoBoolean)>();
        RecordInternalCall<"MirunEngine.Shader::INTERNAL_CALL_SetGlobalColor", void(MonoString*, Floats4*)>();
        RecordInternalCall<"MirunEngine.Shader::INTERNAL_CALL_SetGlobalMatrix", void(MonoString*, Floats16*)>();
        RecordInternalCall<"MirunEngine.Material::INTERNAL_CALL_SetColor",
                           void(MonoObject*, MonoString*, Floats4*)>();
        // Unlike the setters, which take a pointer, this one returns the four floats by value.
        RecordInternalCall<"MirunEngine.Material::GetColor", Floats4(MonoObject*, MonoString*)>();
        RecordInternalCall<"MirunEngine.Material::SetTexture", void(MonoObject*, MonoString*, MonoObject*)>();
        RecordInternalCall<"MirunEngine.Material::GetTexture", MonoObject*(MonoObject*, MonoString*)>();
        RecordInternalCall<"MirunEngine.Material::Internal_GetTextureOffset",
                           void(MonoObject*, MonoString*, Floats2*)>();
        RecordInternalCall<"MirunEngine.Material::Internal_GetTextureScale",
                           void(MonoObject*, MonoString*, Floats2*)>();
        RecordInternalCall<"MirunEngine.Material::INTERNAL_CALL_SetTextureOffset",
                           void(MonoObject*, MonoString*, Floats2*)>();
        RecordInternalCall<"MirunEngine.Material::INTERNAL_CALL_SetTextureScale",
                           void(MonoObject*, MonoString*, Floats2*)>();
        RecordInternalCall<"MirunEngine.Material::INTERNAL_CALL_SetMatrix",
                           void(MonoObject*, MonoString*, Floats16*)>();
        RecordInternalCall<"MirunEngine.Material::GetTag",
                           MonoString*(MonoObject*, MonoString*, MonoBoolean, MonoString*)>();
        RecordInternalCall<"MirunEngine.Material::Internal_CreateWithString", void(MonoObject*, MonoString*)>();
        RecordInternalCall<"MirunEngine.Material::Internal_CreateWithShader", void(MonoObject*, MonoObject*)>();
        RecordInternalCall<"MirunEngine.Material::Internal_CreateWithMaterial", void(MonoObject*, MonoObject*)>();
        return true;
    }();
    (void)registered;
}

// The ones sit at indices 0, 5, 10 and 15. The matrix is symmetric, so the text is the same
// whether it is stored by rows or by columns.
std::string Identity()
{
    return FloatWords({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

// The parameter classes of a constructor, as "Int32,Int32".
std::string ParameterClasses(MonoMethod* method)
{
    std::string names;
    // A null iterator starts the walk; the runtime advances it and returns null after the last
    // parameter.
    void* iterator = nullptr;
    // The comma goes in front of every name but the first: two int parameters give "Int32", then
    // "Int32,Int32". A constructor without parameters gives an empty text.
    while (MonoType* parameter = mono_signature_get_params(mono_method_signature(method), &iterator))
        names += (names.empty() ? "" : ",") + std::string(mono_class_get_name(mono_class_from_mono_type(parameter)));
    return names;
}

// Holds the steps each test shares: run something managed, take the record, describe it. Taking
// empties the record, so two calls in one test never see each other's entries.
class TextureMaterialForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        // Called for its effect alone: scripting has to be running before classes can be looked up
        // and managed cases run.
        GetTestMonoManager();
        RecordTextureAndMaterialCalls();
        // These sizes come back in the expected texts as 0x100 and 0x40. They differ so that a
        // swapped width and height would show.
        ScriptRecordedResult("MirunEngine.Texture::Internal_GetWidth", 256);
        ScriptRecordedResult("MirunEngine.Texture::Internal_GetHeight", 64);
        // Discards anything recorded earlier, so that a test sees only the calls it causes itself.
        TakeRecordedCalls();
    }

    // An empty text from the managed case means that it passed. The check does not stop the test,
    // so the recorded calls are still taken and returned after a failure and cannot leak into the
    // next row.
    static std::string Forwarded(const char* method, std::initializer_list<void*> arguments = {},
                                 Receivers receivers = {nullptr, nullptr})
    {
        MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("TextureMaterialForwarding", "");
        EXPECT_EQ(RunManagedCase(cases, method, arguments), "") << method;
        return DescribeRecordedCalls(TakeRecordedCalls(), receivers);
    }
    // The object is both the case's only argument and the first receiver, which is why it reads
    // "first" in the text.
    static std::string ForwardedOn(MonoObject* receiver, const char* method)
    {
        return Forwarded(method, {receiver}, {receiver, nullptr});
    }

    // Runs the engine class's constructor of those parameter classes on a new
    // object, which the recorded calls show as "first".
    static std::string Constructed(const char* className, const std::string& parameters,
                                   std::initializer_list<void*> arguments)
    {
        MonoClass* klass = GetTestMonoManager().GetEngineClass(className);
        // This allocates the object without running a constructor, so the calls recorded below
        // come from the constructor under test.
        MonoObject* made = mono_object_new(mono_domain_get(), klass);
        void* iterator = nullptr;
        MonoMethod* constructor = nullptr;
        // All constructors share the name ".ctor", so the overload is picked by its parameter
        // classes, compared as text.
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
            if (std::strcmp(mono_method_get_name(method), ".ctor") == 0 && ParameterClasses(method) == parameters)
                constructor = method;
        EXPECT_NE(constructor, nullptr) << className << "(" << parameters << ")";
        // The expectation above only reports the failure; returning here keeps a null method from
        // being invoked.
        if (constructor == nullptr)
            return "";
        // The elements of an initializer list are const, while the runtime wants a plain array of
        // pointers, hence the copy. An int or bool is passed as the address of its value, a string
        // or an object as the reference itself.
        std::vector<void*> values(arguments);
        // Given this slot, the runtime stores a thrown exception in it instead of letting it
        // escape into the test.
        MonoObject* exception = nullptr;
        mono_runtime_invoke(constructor, made, values.data(), &exception);
        EXPECT_EQ(exception, nullptr);
        return DescribeRecordedCalls(TakeRecordedCalls(), {made, nullptr});
    }
};

// A managed case and the whole text it should leave behind. An empty text means that the case must
// forward nothing.
struct ForwardingRow
{
    const char* method;
    std::string expected;
};

TEST_F(TextureMaterialForwarding, ConstructorsBindTheNewObjectWithTheirDefaults)
{
    // Plain variables, because the constructors need the address of each value.
    int width = 256;
    int height = 64;
    int rgb24 = 3;
    bool no = false;
    bool yes = true;
    // The short form fills in 5, true and false for what the caller leaves out. The four-parameter
    // form below leaves only the last flag to its default of false, and the five-parameter form
    // passes both flags as given.
    EXPECT_EQ(Constructed("Texture2D", "Int32,Int32", {&width, &height}),
              "Internal_Create(first, 0x100, 0x40, 0x5, 0x1, 0x0)");
    EXPECT_EQ(Constructed("Texture2D", "Int32,Int32,TextureFormat,Boolean", {&width, &height, &rgb24, &no}),
              "Internal_Create(first, 0x100, 0x40, 0x3, 0x0, 0x0)");
    EXPECT_EQ(Constructed("Texture2D", "Int32,Int32,TextureFormat,Boolean,Boolean",
                          {&width, &height, &rgb24, &yes, &yes}),
              "Internal_Create(first, 0x100, 0x40, 0x3, 0x1, 0x1)");
    // A cubemap takes one edge length, so only 0x100 appears and no height.
    EXPECT_EQ(Constructed("Cubemap", "Int32,TextureFormat,Boolean", {&width, &rgb24, &yes}),
              "Internal_Create(first, 0x100, 0x3, 0x1)");

    // The text names only the newly made object "first", so the shader and the source material
    // both read "other".
    MonoObject* shader = NewEngineObject("Shader");
    MonoObject* source = NewEngineObject("Material");
    MonoString* text = mono_string_new(mono_domain_get(), "text");
    EXPECT_EQ(Constructed("Material", "String", {text}), "Internal_CreateWithString(first, \"text\")");
    EXPECT_EQ(Constructed("Material", "Shader", {shader}), "Internal_CreateWithShader(first, other)");
    EXPECT_EQ(Constructed("Material", "Material", {source}), "Internal_CreateWithMaterial(first, other)");
    // The material is made inside the managed case, so the test has no pointer to name it by and
    // it reads "other" too.
    EXPECT_EQ(Forwarded("FromShaderText"), "Internal_CreateWithString(other, \"text\")");
}

// The whole-level forms read the width, then the height, through the virtual
// accessors and shift each by the level modulo 32, to at least one pixel.
TEST_F(TextureMaterialForwarding, WholeLevelsTakeTheirSizeFromTheAccessors)
{
    struct LevelRow
    {
        int level;
        const char* block;
    };
    // Level 1 halves 256 and 64 to 128 and 32. At level 7 the width is 2, while 64 shifted by 7 is
    // 0 and is raised to 1. Level -1 shifts by 31 and leaves one pixel each way; level 32 shifts
    // by 0 and gives the full size again.
    const LevelRow rows[] = {
        {0, "0x100, 0x40"}, {1, "0x80, 0x20"}, {7, "0x2, 0x1"},   {8, "0x1, 0x1"},
        {-1, "0x1, 0x1"},   {32, "0x100, 0x40"}, {33, "0x80, 0x20"},
    };
    MonoObject* texture = NewEngineObject("Texture2D");
    const std::string sizes = "Internal_GetWidth(first); Internal_GetHeight(first); ";
    // The row is copied because the case takes a non-const pointer to the level, which an element
    // of the const array could not give.
    for (LevelRow row : rows)
    {
        // The level is forwarded unchanged, as only the sizes depend on the wrapped shift. The
        // cast makes -1 its 32-bit pattern, 0xffffffff.
        const std::string level = Hex(static_cast<std::uint32_t>(row.level));
        // The array of colours reads "other" and stands between the block and the level; the
        // getter below has no such argument.
        EXPECT_EQ(Forwarded("SetWholeLevel", {texture, &row.level}, {texture, nullptr}),
                  sizes + "SetPixels(first, 0x0, 0x0, " + row.block + ", other, " + level + ")")
            << row.level;
        EXPECT_EQ(Forwarded("GetWholeLevel", {texture, &row.level}, {texture, nullptr}),
                  sizes + "GetPixels(first, 0x0, 0x0, " + row.block + ", " + level + ")")
            << row.level;
    }
}

TEST_F(TextureMaterialForwarding, TextureShortFormsPassTheirDefaults)
{
    const std::string sizes = "Internal_GetWidth(first); Internal_GetHeight(first); ";
    const std::string rect = FloatWords({1, 2, 3, 4});
    // Forms without a block ask for both sizes first, while SetBlock and GetBlock pass their own
    // four numbers and never read them. PackWithinLimit passes 512 as 0x200, and without a limit
    // 2048 goes out as 0x800. The texel size shows zeros because the buffer is recorded before
    // anything fills it.
    const ForwardingRow rows[] = {
        {"SetLevelZero", sizes + "SetPixels(first, 0x0, 0x0, 0x100, 0x40, other, 0x0)"},
        {"GetLevelZero", sizes + "GetPixels(first, 0x0, 0x0, 0x100, 0x40, 0x0)"},
        {"SetBlock", "SetPixels(first, 0x1, 0x2, 0x3, 0x4, other, 0x0)"},
        {"GetBlock", "GetPixels(first, 0x1, 0x2, 0x3, 0x4, 0x0)"},
        {"SetAll32", "SetPixels32(first, other, 0x0)"},
        {"GetAll32", "GetPixels32(first, 0x0)"},
        {"SetOnePixel", "INTERNAL_CALL_SetPixel(first, 0x1, 0x2, " + FloatWords({1, 0, 0.5f, 1}) + ")"},
        {"ApplyUpdatingMipmaps", "Apply(first, 0x1, 0x0)"},
        {"ApplyKeepingMipmaps", "Apply(first, 0x0, 0x0)"},
        {"ResizeWithFormat", "INTERNAL_CALL_Resize(first, 0x8, 0x4, 0x3, 0x0)"},
        {"ResizeKeepingFormat", "Internal_ResizeWH(first, 0x8, 0x4)"},
        {"CompressWell", "INTERNAL_CALL_Compress(first, 0x1)"},
        {"PackWithinLimit", "PackTextures(first, other, 0x2, 0x200, 0x0)"},
        {"PackWithinDefault", "PackTextures(first, other, 0x2, 0x800, 0x0)"},
        {"ReadRecalculating", "INTERNAL_CALL_ReadPixels(first, " + rect + ", 0x0, 0x0, 0x1)"},
        {"ReadKeepingMipmaps", "INTERNAL_CALL_ReadPixels(first, " + rect + ", 0x5, 0x6, 0x0)"},
        {"ReadTexelSize", "Internal_GetTexelSize(first, [0x0 0x0])"},
        {"SizesCannotBeSet", ""},
    };
    MonoObject* texture = NewEngineObject("Texture2D");
    for (const ForwardingRow& row : rows)
        EXPECT_EQ(ForwardedOn(texture, row.method), row.expected) << row.method;

    // Whole faces are named by number, 3 and 4 here, and no size is read for them.
    // SizesCannotBeSet runs again because the cubemap has to refuse as the flat texture does.
    const ForwardingRow cubeRows[] = {
        {"CubeFaceAtLevelZero", "GetPixels(first, 0x3, 0x0)"},
        {"CubeSetFaceAtLevelZero", "SetPixels(first, other, 0x4, 0x0)"},
        {"CubeSetOnePixel", "INTERNAL_CALL_SetPixel(first, 0x1, 0x1, 0x2, " + FloatWords({0, 1, 0, 0.5f}) + ")"},
        {"CubeApply", "Apply(first, 0x1)"},
        {"SizesCannotBeSet", ""},
    };
    MonoObject* cube = NewEngineObject("Cubemap");
    for (const ForwardingRow& row : cubeRows)
        EXPECT_EQ(ForwardedOn(cube, row.method), row.expected) << row.method;
}

TEST_F(TextureMaterialForwarding, TextureVirtualAccessorsKeepTheirSlotOrder)
{
    // The order is checked inside the managed case, whose failure text Forwarded reports; on this
    // side the accessors must simply reach no recorded call.
    EXPECT_EQ(Forwarded("VirtualAccessorsInSlotOrder"), "");
}

TEST_F(TextureMaterialForwarding, VectorsTravelAsTheSameColours)
{
    // One expected text serves both the vector and the colour forms, so it also proves that the
    // four components keep their order and their exact bits.
    const std::string colour = FloatWords({1, 2, 3, 4});
    EXPECT_EQ(Forwarded("GlobalVector"), "INTERNAL_CALL_SetGlobalColor(\"_V\", " + colour + ")");
    EXPECT_EQ(Forwarded("GlobalColor"), "INTERNAL_CALL_SetGlobalColor(\"_V\", " + colour + ")");
    EXPECT_EQ(Forwarded("GlobalMatrix"), "INTERNAL_CALL_SetGlobalMatrix(\"_M\", " + Identity() + ")");

    MonoObject* material = NewEngineObject("Material");
    EXPECT_EQ(ForwardedOn(material, "WriteVector"), "INTERNAL_CALL_SetColor(first, \"_V\", " + colour + ")");
    ScriptRecordedResult("MirunEngine.Material::GetColor", Floats2{{1.0f, 2.0f}});
    EXPECT_EQ(ForwardedOn(material, "ReadVector"), "GetColor(first, \"_V\")");
    // SetUp scripts only the two sizes, so the scripted colour would otherwise still be in force
    // for later tests that read one.
    ScriptRecordedResult("MirunEngine.Material::GetColor", 0);
}

TEST_F(TextureMaterialForwarding, MaterialShortcutsUseTheMainNames)
{
    // The offset and scale getters pass a buffer to be filled, and the record shows it as it was
    // on entry.
    const std::string zeros = "[0x0 0x0]";
    // Each shortcut must end in the same internal call as the general form, with the main
    // property's name filled in. The tag rows differ only in the flag, 0x0 against 0x1.
    const ForwardingRow rows[] = {
        {"ReadMainColor", "GetColor(first, \"_Color\")"},
        {"WriteMainColor", "INTERNAL_CALL_SetColor(first, \"_Color\", " + FloatWords({1, 0, 0.5f, 1}) + ")"},
        {"ReadMainTexture", "GetTexture(first, \"_MainTex\")"},
        {"WriteMainTexture", "SetTexture(first, \"_MainTex\", null)"},
        {"ReadMainOffset", "Internal_GetTextureOffset(first, \"_MainTex\", " + zeros + ")"},
        {"WriteMainOffset", "INTERNAL_CALL_SetTextureOffset(first, \"_MainTex\", " + FloatWords({0.5f, 1}) + ")"},
        {"ReadMainScale", "Internal_GetTextureScale(first, \"_MainTex\", " + zeros + ")"},
        {"WriteMainScale", "INTERNAL_CALL_SetTextureScale(first, \"_MainTex\", " + FloatWords({2, 0.5f}) + ")"},
        {"WriteMatrix", "INTERNAL_CALL_SetMatrix(first, \"_M\", " + Identity() + ")"},
        {"TagWithDefault", "GetTag(first, \"t\", 0x0, \"\")"},
        {"TagOfAnySubshader", "GetTag(first, \"t\", 0x1, \"\")"},
    };
    MonoObject* material = NewEngineObject("Material");
    for (const ForwardingRow& row : rows)
        EXPECT_EQ(ForwardedOn(material, row.method), row.expected) << row.method;
}
} // namespace
