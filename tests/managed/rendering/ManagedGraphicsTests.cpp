/*
 * Calls static methods of the managed class ManagedGraphicsCases and checks from native code what
 * they did: the pixels drawn, the messages logged and the native objects behind managed ones. A
 * case hands back text, and an empty string means it found nothing wrong, hence the many
 * comparisons with "". Where pixels are judged, the target is cleared first, then the case runs
 * and the result is read back. SetUp swaps a render manager into the global table, and TearDown
 * undoes that before the device stops. The last test needs no fixture and compares managed struct
 * layouts with native ones.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsDrawRecords.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsLastPass.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsPropertyBlocks.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsRenderBuffer.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "tests/Runtime/Camera/LightTestScene.h"
#include "tests/Runtime/GfxDevice/EnginePixels/BlitCopyResource.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/LinearColorSpaceProject.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/TestRenderer.h"
#include "tests/managed/rendering/EngineValueLayout.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// Arguments follow Mono's invoke convention: a value type goes in as the address of a native
// variable, such as &count for an int, so the variable's type must have the size the managed
// parameter expects.
std::string RunGraphicsCase(const char* method, std::initializer_list<void*> arguments = {})
{
    return RunManagedCase(GetTestMonoManager().FindClassInAssemblies("ManagedGraphicsCases", ""), method, arguments);
}

// For cases that return an object instead of text. A failure is recorded but does not stop the
// test, and the result may then still be null, so callers assert on it before use.
MonoObject* CallGraphicsCase(const char* method)
{
    MonoObject* result = nullptr;
    // EXPECT and not ASSERT, because the fatal form returns without a value and does not compile
    // in a function that returns one.
    EXPECT_EQ(CallManagedStatic(GetTestMonoManager().FindClassInAssemblies("ManagedGraphicsCases", ""), method, {},
                                &result),
              "");
    return result;
}

// The object must be a non-null managed string, as the cast checks nothing. Mono allocates the
// UTF-8 buffer for the caller, so the text is copied out first and the buffer then goes back
// through mono_free.
std::string ManagedText(MonoObject* text)
{
    char* characters = mono_string_to_utf8(reinterpret_cast<MonoString*>(text));
    std::string copy = characters;
    mono_free(characters);
    return copy;
}

// Blits draw a quad over the target with this shader and bind their source to _MainTex. With
// culling off and the depth test always passing, neither the quad's winding nor depths left in the
// target can reject it, and with ZWrite Off those depths stay as they were.
constexpr char kCopyShader[] = "Shader \"Copy\" { Properties { _MainTex (\"\", 2D) = \"white\" {} } "
                               "SubShader { Pass { Cull Off ZTest Always ZWrite Off "
                               "SetTexture [_MainTex] { combine texture } } } }";

const PixelRGBA kBlack = {0, 0, 0, 255};
const PixelRGBA kRed = {255, 0, 0, 255};
} // namespace

// Render textures, property blocks, lines and Graphics from scripts, on the
// engine and its GL ES 2.0 device, in a scene with render settings, the
// temporary pool, a copy shader for blits and a render manager of its own
// so that cameras render the whole 16 x 16 window.
class ManagedGraphicsTest : public EngineES20PixelTest
{
protected:
    // The base class comes first because the objects below need a running engine and device. The
    // old render manager is read from its slot before the new one goes in; the other way round,
    // TearDown would have nothing to put back.
    void SetUp() override
    {
        EngineES20PixelTest::SetUp();
        GetTestMonoManager();
        m_Scene.emplace();
        m_Settings.emplace();
        InitRenderBufferManager();
        m_Copy.emplace(MakeMaterial(kCopyShader)->GetShader());
        m_PreviousManager = GetGlobalManagerTable().managers[kRenderManagerSlot];
        m_Manager = NewTestObject<RenderManager>();
        SetGlobalManager(kRenderManagerSlot, m_Manager);
        m_Manager->SetWindowRect(Rectf(0, 0, kTargetSize, kTargetSize));
        m_PreviousColorSpace = GetActiveColorSpace();
    }
    // Undoes SetUp in reverse. What the cases made goes first, while the device and the temporary
    // pool can still free its resources. The slot gets its previous manager back before m_Manager
    // is destroyed, so the global table never points at a dead object.
    void TearDown() override
    {
        EXPECT_EQ(RunGraphicsCase("DestroyMade"), "");
        SetActiveColorSpace(m_PreviousColorSpace);
        SetGlobalManager(kRenderManagerSlot, m_PreviousManager);
        DestroySingleObject(m_Manager);
        m_Copy.reset();
        CleanupRenderBufferManager();
        m_Settings.reset();
        m_Scene.reset();
        EngineES20PixelTest::TearDown();
    }

    // The pixel at the middle of the window after a case that drew, saved to look at.
    PixelRGBA Drawn(const std::string& name)
    {
        ReadBackAndSave(kTargetSize, "managed_graphics_" + name);
        return ReadCenterPixel();
    }

private:
    // Optionals, so that these are built in SetUp once the engine runs and torn down by reset()
    // before it stops. As plain members they would live as long as the fixture object, which
    // outlasts the device.
    std::optional<SceneFixture> m_Scene;
    std::optional<LightTestScene> m_Settings;
    std::optional<BlitCopyResource> m_Copy;
    RenderManager* m_Manager = nullptr;
    // Borrowed from the global table and only put back, never destroyed here.
    Object* m_PreviousManager = nullptr;
    int m_PreviousColorSpace = 0;
};

TEST_F(ManagedGraphicsTest, RenderTexturesTakeSRGBFromTheColourSpaceAndTheirMode)
{
    // Tells the case which colour space to expect, so it has to agree with the active one at each
    // call: false under gamma, true once project exists. project lives to the end of the body, so
    // its clean-up runs before TearDown.
    bool linear = false;
    SetActiveColorSpace(kGammaColorSpace);
    EXPECT_EQ(RunGraphicsCase("SRGBFollowsTheReadWriteMode", {&linear}), "") << "gamma";
    LinearColorSpaceProject project;
    linear = true;
    EXPECT_EQ(RunGraphicsCase("SRGBFollowsTheReadWriteMode", {&linear}), "") << "linear";
}

TEST_F(ManagedGraphicsTest, RenderTextureSizesDepthsAndCreation)
{
    EXPECT_EQ(RunGraphicsCase("PowerOfTwoFollowsTheSize"), "");
    // Captures from here on, so messages of the case above cannot satisfy the checks below. Both
    // refusals arrive as log messages and not as exceptions, which is why the case still returns
    // an empty string.
    LogCapture log;
    EXPECT_EQ(RunGraphicsCase("DepthsAndSizes"), "");
    EXPECT_TRUE(log.Contains("Resizing of render texture that is loaded not supported!"));
    EXPECT_TRUE(log.Contains("RenderTexture.Create failed: width & height must be larger than 0"));
}

TEST_F(ManagedGraphicsTest, RenderTextureBuffersReleaseAndTemporaries)
{
    EXPECT_EQ(RunGraphicsCase("BuffersCreateTheSurfaces"), "");
    LogCapture log;
    EXPECT_EQ(RunGraphicsCase("ReleasingTheActiveTexture"), "");
    EXPECT_TRUE(log.Contains("Releasing render texture that is set to be RenderTexture.active!"));

    // The managed result is an array with at least two strings, the names of two temporary
    // textures. The cast is unchecked, so a change of the case's return type has to be made here
    // too.
    MonoArray* names = reinterpret_cast<MonoArray*>(CallGraphicsCase("TemporaryNames"));
    ASSERT_NE(names, nullptr);
    const std::string first = ManagedText(mono_array_get(names, MonoObject*, 0));
    const std::string second = ManagedText(mono_array_get(names, MonoObject*, 1));
    // Fatal, since the next line relies on the prefix: "TempBuffer " is 11 characters long, and
    // std::stoi throws when no number follows it.
    ASSERT_TRUE(first.starts_with("TempBuffer ")) << first;
    // Compares the two names with each other and not with fixed numbers, because the count may
    // have moved on in earlier tests. With a first name of "TempBuffer 7", substr(11) gives "7"
    // and the second has to be "TempBuffer 8".
    EXPECT_EQ(second, "TempBuffer " + std::to_string(std::stoi(first.substr(11)) + 1)) << "numbered in turn";
    EXPECT_TRUE(log.Contains("Attempting to release RenderTexture that were not gotten as a temp buffer"));
    EXPECT_EQ(RunGraphicsCase("DestroyedRenderTextures"), "");
}

TEST_F(ManagedGraphicsTest, ANameAndItsIDSetTheSameProperty)
{
    MonoObject* block = CallGraphicsCase("SameEntryByNameAndID");
    ASSERT_NE(block, nullptr);
    const MaterialPropertyBlock& properties = PropertiesOfManagedBlock(block);
    // Two entries with the same id show that the block does not merge them into one. The size
    // check is fatal because the lines below index both entries.
    ASSERT_EQ(properties.GetProperties().size(), 2u);
    EXPECT_EQ(properties.GetProperties()[0].id, FastPropertyName("_X").index);
    EXPECT_EQ(properties.GetProperties()[1].id, FastPropertyName("_X").index);
    EXPECT_EQ(RunGraphicsCase("BlocksOnceReleased"), "");
}

TEST_F(ManagedGraphicsTest, AQueuedDrawKeepsTheBlocksValuesOnceCleared)
{
    // Black first, so the expected colour can only come from the queued mesh. If the draw looked
    // at the block when rendering and not when queued, the cleared block would no longer supply
    // that colour.
    ClearTarget(0, 0, 0, 1);
    EXPECT_EQ(RunGraphicsCase("QueuedWithABlockThenCleared"), "");
    EXPECT_TRUE(IsNearPixel(Drawn("block_cleared"), {255, 128, 0, 255}));
}

// Ten thousand more blocks dropped under forced collections free their
// native blocks on the finalizer thread while the queued copy stays.
TEST_F(ManagedGraphicsTest, AQueuedDrawKeepsTheBlocksValuesOnceDropped)
{
    ClearTarget(0, 0, 0, 1);
    int others = 10000;
    EXPECT_EQ(RunGraphicsCase("QueuedWithABlockThenDropped", {&others}), "");
    // Not the colour of the cleared-block test, so a value left over from there would fail here.
    EXPECT_TRUE(IsNearPixel(Drawn("block_dropped"), {0, 255, 128, 255}));
}

TEST_F(ManagedGraphicsTest, ALineDrawsFromTwoPositionsAndIgnoresOnesPastItsEnd)
{
    for (int count : {1, 2})
    {
        // Blue is neither of the expected colours. Black in the middle therefore shows that the
        // eye camera rendered and cleared, and a camera that did nothing would fail for both
        // counts.
        ClearTarget(0, 0, 1, 1);
        // One capture for each round, so the out-of-bounds message has to appear with one position
        // and again with two.
        LogCapture log;
        EXPECT_EQ(RunGraphicsCase("LineOf", {&count}), "");
        EXPECT_TRUE(log.Contains("LineRenderer.SetPosition index out of bounds!"));
        // No player loop runs in this test, so the renderers are brought up to date by hand
        // between changing the line and rendering it.
        UpdateAllRenderers();
        EXPECT_EQ(RunGraphicsCase("RenderEye"), "");
        const PixelRGBA middle = Drawn("line_" + std::to_string(count));
        EXPECT_TRUE(IsNearPixel(middle, count == 1 ? kBlack : kRed)) << count << " positions";
        // Column 8, row 1 of the 16 x 16 window lies well below the middle, so it stays black even
        // when two positions draw a red band there.
        EXPECT_TRUE(IsNearPixel(ReadPixel(kTargetSize / 2, 1), kBlack)) << "only the band of the line";
    }
    EXPECT_EQ(RunGraphicsCase("TrailAndLineValues"), "");
}

TEST_F(ManagedGraphicsTest, QueuedMeshesOutsideTheirRangesAreDrawnOnLayerAndSubmeshZero)
{
    // Red at the middle proves that an out-of-range layer or submesh does not drop the draw: a
    // skipped mesh would leave the blue of this clear or the background of a camera.
    ClearTarget(0, 0, 1, 1);
    EXPECT_EQ(RunGraphicsCase("QueuedOutOfRange"), "");
    EXPECT_TRUE(IsNearPixel(Drawn("queued_out_of_range"), kRed));
}

TEST_F(ManagedGraphicsTest, ImmediateMeshesNeedAPassAndDrawTheSubmeshAsked)
{
    GfxDevice& device = Device();
    // With all three matrices at identity, vertex positions are clip coordinates already, so -1 to
    // 1 spans the window and no camera is involved.
    device.SetProjectionMatrix(Matrix4x4f::identity.GetPtr());
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    device.SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    ClearTarget(0, 0, 0, 1);
    // The engine remembers the last pass set in these globals, and an immediate draw is refused
    // without one. Resetting them keeps a pass left by earlier work from letting the first draw
    // through.
    LastSetPassShader = 0;
    LastSetPassChannels = nullptr;
    {
        LogCapture log;
        EXPECT_EQ(RunGraphicsCase("NowWithoutAPass"), "");
        EXPECT_TRUE(log.Contains("DrawMesh requires material.SetPass before!"));
        EXPECT_TRUE(IsNearPixel(Drawn("now_without_pass"), kBlack));
    }

    // Columns 1, 8 and 14 of 16 sample the left, middle and right strip. Asking for submesh 2 may
    // colour only the last, so drawing the whole mesh or the wrong submesh fails at least one
    // check.
    int index = 2;
    EXPECT_EQ(RunGraphicsCase("NowOneSubmesh", {&index}), "");
    ReadBackAndSave(kTargetSize, "managed_graphics_now_submesh_2");
    EXPECT_TRUE(IsNearPixel(ReadPixel(1, kTargetSize / 2), kBlack)) << "the left strip";
    EXPECT_TRUE(IsNearPixel(ReadPixel(kTargetSize / 2, kTargetSize / 2), kBlack)) << "the middle strip";
    EXPECT_TRUE(IsNearPixel(ReadPixel(kTargetSize - 2, kTargetSize / 2), kRed)) << "the right strip";
}

TEST_F(ManagedGraphicsTest, RefusedDrawsAndBlitsLogAndDrawNothing)
{
    ClearTarget(0, 0, 0, 1);
    // One capture covers four different messages from a single call, so a refusal only logs and
    // returns, and the case goes on to its next call.
    LogCapture log;
    EXPECT_EQ(RunGraphicsCase("RefusedDraws"), "");
    EXPECT_TRUE(log.Contains("DrawGUITexture: texture is null"));
    EXPECT_TRUE(log.Contains("Graphics.Blit: material is null"));
    EXPECT_TRUE(log.Contains("Graphics.BlitMultiTap: material is null"));
    EXPECT_TRUE(log.Contains("Invalid pass number for Graphics.Blit"));
}

TEST_F(ManagedGraphicsTest, BlitsCopyAndKeepOrSetTheTarget)
{
    EXPECT_EQ(RunGraphicsCase("BlitsCopyAndKeepTheTarget"), "");
}

TEST_F(ManagedGraphicsTest, MixedRenderTargetsAreRefusedAndTheTargetStays)
{
    LogCapture log;
    EXPECT_EQ(RunGraphicsCase("MixedTargetsAreRefused"), "");
    EXPECT_TRUE(log.Contains("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to "
                             "set depth buffer from the screen."));
    EXPECT_TRUE(log.Contains("SetRenderTarget can only mix color & depth buffers from RenderTextures. You're trying to "
                             "set color buffer from the screen."));
    // An exact count also rules out extra messages. Each mix logs its own text, depth from the
    // screen or colour from the screen, while both bad buffer counts log the same one: 1 + 1 + 2 =
    // 4.
    EXPECT_EQ(log.Count(), 4u) << "the two mixes and the two counts";
    EXPECT_TRUE(log.Contains("Invalid color buffer count for SetRenderTarget"));
}

TEST_F(ManagedGraphicsTest, DevicePropertiesAreTheSystemsOwn)
{
    EXPECT_EQ(RunGraphicsCase("DeviceFacts"), "");
}

TEST(ManagedGraphicsRecords, ManagedLayoutsMatchTheNativeMirrors)
{
    // One field as seen from both sides: offset is the number expected inside the managed value,
    // mirrored is where the native struct has it.
    struct FieldRow
    {
        const char* className;
        const char* field;
        int offset;
        std::size_t mirrored;
    };
    // The numbers assume 8-byte pointers. In Internal_DrawMeshTRArguments four references take 0
    // to 31, two ints sit at 32 and 36, the 16-byte rotation at 40 and the 12-byte position at 56.
    // The matrix record starts with the same head, so its matrix also begins at 40.
    const FieldRow rows[] = {
        {"RenderBuffer", "m_RenderTexture", 0, offsetof(ManagedRenderBuffer, renderTexture)},
        {"RenderBuffer", "m_NativeSurface", 8, offsetof(ManagedRenderBuffer, nativeSurface)},
        {"Internal_DrawMeshTRArguments", "properties", 0, offsetof(ManagedDrawMeshTRArguments, head.properties)},
        {"Internal_DrawMeshTRArguments", "material", 8, offsetof(ManagedDrawMeshTRArguments, head.material)},
        {"Internal_DrawMeshTRArguments", "mesh", 16, offsetof(ManagedDrawMeshTRArguments, head.mesh)},
        {"Internal_DrawMeshTRArguments", "camera", 24, offsetof(ManagedDrawMeshTRArguments, head.camera)},
        {"Internal_DrawMeshTRArguments", "layer", 32, offsetof(ManagedDrawMeshTRArguments, head.layer)},
        {"Internal_DrawMeshTRArguments", "submeshIndex", 36, offsetof(ManagedDrawMeshTRArguments, head.submeshIndex)},
        {"Internal_DrawMeshTRArguments", "rotation", 40, offsetof(ManagedDrawMeshTRArguments, rotation)},
        {"Internal_DrawMeshTRArguments", "position", 56, offsetof(ManagedDrawMeshTRArguments, position)},
        {"Internal_DrawMeshMatrixArguments", "properties", 0,
         offsetof(ManagedDrawMeshMatrixArguments, head.properties)},
        {"Internal_DrawMeshMatrixArguments", "layer", 32, offsetof(ManagedDrawMeshMatrixArguments, head.layer)},
        {"Internal_DrawMeshMatrixArguments", "submeshIndex", 36,
         offsetof(ManagedDrawMeshMatrixArguments, head.submeshIndex)},
        {"Internal_DrawMeshMatrixArguments", "matrix", 40, offsetof(ManagedDrawMeshMatrixArguments, matrix)},
        {"InternalDrawTextureArguments", "screenRect", 0, offsetof(ManagedDrawTextureArguments, screenRect)},
        {"InternalDrawTextureArguments", "texture", 16, offsetof(ManagedDrawTextureArguments, texture)},
        {"InternalDrawTextureArguments", "sourceRect", 24, offsetof(ManagedDrawTextureArguments, sourceRect)},
        {"InternalDrawTextureArguments", "leftBorder", 40, offsetof(ManagedDrawTextureArguments, leftBorder)},
        {"InternalDrawTextureArguments", "rightBorder", 44, offsetof(ManagedDrawTextureArguments, rightBorder)},
        {"InternalDrawTextureArguments", "topBorder", 48, offsetof(ManagedDrawTextureArguments, topBorder)},
        {"InternalDrawTextureArguments", "bottomBorder", 52, offsetof(ManagedDrawTextureArguments, bottomBorder)},
        {"InternalDrawTextureArguments", "color", 56, offsetof(ManagedDrawTextureArguments, color)},
        {"InternalDrawTextureArguments", "mat", 64, offsetof(ManagedDrawTextureArguments, material)},
    };
    for (const FieldRow& row : rows)
    {
        // Managed offset against the number, then the number against the mirror: a failure tells
        // which side moved, and passing both makes the two sides equal.
        EXPECT_EQ(FieldOffset(row.className, row.field), row.offset) << row.className << "." << row.field;
        EXPECT_EQ(static_cast<std::size_t>(row.offset), row.mirrored) << row.className << "." << row.field;
    }
    struct SizeRow
    {
        const char* className;
        int size;
        std::size_t mirrored;
    };
    // Sizes also cover padding at the end, which offsets miss. The position above ends at 56 + 12
    // = 68, and alignment to 8 makes the record 72; the matrix record is 40 + 64 = 104.
    const SizeRow sizes[] = {
        {"RenderBuffer", 16, sizeof(ManagedRenderBuffer)},
        {"Internal_DrawMeshTRArguments", 72, sizeof(ManagedDrawMeshTRArguments)},
        {"Internal_DrawMeshMatrixArguments", 104, sizeof(ManagedDrawMeshMatrixArguments)},
        {"InternalDrawTextureArguments", 72, sizeof(ManagedDrawTextureArguments)},
    };
    for (const SizeRow& row : sizes)
    {
        EXPECT_EQ(ValueSize(row.className), row.size) << row.className;
        EXPECT_EQ(static_cast<std::size_t>(row.size), row.mirrored) << row.className;
    }
}
