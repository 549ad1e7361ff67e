/*
 * Runs managed cases for meshes, filters, renderers and mesh combining, and checks the messages
 * they log, the pixels they draw and the native objects they leave. An empty string from a case
 * means success, and refused input shows up as a logged message. Some cases work in sequence:
 * MakeDrawnQuad keeps a quad on the managed side that later calls render or give a property block,
 * so it has to run first. The two tests at the end use no fixture and compare the layouts of
 * managed records with the native structs that mirror them.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsMeshRecords.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Filters/Mesh/BoneInfluence.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/managed/rendering/EngineValueLayout.h"
#include "tests/managed/rendering/MadeObjects.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
std::string RunMeshCase(const char* method, std::initializer_list<void*> arguments = {})
{
    return RunManagedCase(GetTestMonoManager().FindClassInAssemblies("ManagedMeshRendererCases", ""), method,
                          arguments);
}

// Compares whole messages, so one with extra words around the expected text does not count. The
// strings in the tests must therefore match the engine's output to the last full stop.
bool Logged(const LogCapture& log, const std::string& message)
{
    for (const std::string& logged : log.Messages())
        if (logged == message)
            return true;
    return false;
}
} // namespace

// The managed mesh, filter, renderer and effect classes on the engine and
// its GL ES 2.0 device. What a case makes is destroyed while the device lives.
class ManagedMeshRendererTest : public EngineES20PixelTest
{
protected:
    void SetUp() override
    {
        EngineES20PixelTest::SetUp();
        GetTestMonoManager();
    }
    void TearDown() override
    {
        // Comes before the base class's TearDown, because meshes and materials kept by the scripts
        // hold device resources that have to be freed while the device still runs.
        EXPECT_EQ(DestroyMadeObjects(), "");
        EngineES20PixelTest::TearDown();
    }
};

TEST_F(ManagedMeshRendererTest, MeshesAreFreshAndTheirArraysAreCopies)
{
    EXPECT_EQ(RunMeshCase("NewMeshesAreFreshAndEmpty"), "");
    EXPECT_EQ(RunMeshCase("ArraysAreCopiesAndTheAliasIsUv2"), "");
}

TEST_F(ManagedMeshRendererTest, VertexArraysOutsideTheLimitsAreRefusedWithTheirMessages)
{
    // Both limits are reported through the log while the case itself returns an empty string, so a
    // refused array raises no exception in the script.
    LogCapture log;
    EXPECT_EQ(RunMeshCase("VertexLimitsChangeNothing"), "");
    EXPECT_TRUE(Logged(log, "Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
    EXPECT_TRUE(Logged(log, "Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                            "referenced by the triangles array."));
}

TEST_F(ManagedMeshRendererTest, BadIndicesAndSubmeshCountsAreRefusedAndOddPositionsStored)
{
    // A single capture for three refusals: setting with bad indices, setting a submesh out of
    // bounds and getting one. The set and get messages differ in one word, which the whole-message
    // comparison tells apart.
    LogCapture log;
    EXPECT_EQ(RunMeshCase("BadIndicesAreRefused"), "");
    EXPECT_TRUE(Logged(log, "Failed setting triangles. Some indices are referencing out of bounds vertices."));
    EXPECT_TRUE(Logged(log, "Failed setting triangles. Submesh index is out of bounds."));
    EXPECT_TRUE(Logged(log, "Failed getting triangles. Submesh index is out of bounds."));
}

TEST_F(ManagedMeshRendererTest, CombiningReadsEachInputAndRefusesBadOnes)
{
    EXPECT_EQ(RunMeshCase("CombineTwoQuads"), "");
    // Starts after the successful combine, so the messages can only come from the refused ones.
    LogCapture log;
    EXPECT_EQ(RunMeshCase("CombineRefusals"), "");
    EXPECT_TRUE(Logged(log, "Output mesh can't be the same as one of the input meshes!"));
    // The 5 is the submesh index that the managed case asks for, so changing it there means
    // changing it here.
    EXPECT_TRUE(Logged(log, "Submesh index out of range: 5!"));
}

TEST_F(ManagedMeshRendererTest, FiltersHandOutTheirOwnMeshAndShareTheReference)
{
    EXPECT_EQ(RunMeshCase("FilterMeshes"), "");
}

TEST_F(ManagedMeshRendererTest, RendererMaterialListsAndCopies)
{
    EXPECT_EQ(RunMeshCase("RendererMaterials"), "");
}

TEST_F(ManagedMeshRendererTest, RendererAndEffectValuesReadBackWhatWasWritten)
{
    EXPECT_EQ(RunMeshCase("RendererValues"), "");
}

TEST_F(ManagedMeshRendererTest, DestroyedMeshesFiltersAndRenderersRaise)
{
    EXPECT_EQ(RunMeshCase("DestroyedObjectsRaise"), "");
}

TEST_F(ManagedMeshRendererTest, RenderDrawsTheSubsetOnlyAfterAPassIsSetAndKeepsTheDeviceMatrices)
{
    EXPECT_EQ(RunMeshCase("MakeDrawnQuad"), "");
    GfxDevice& device = Device();
    device.SetProjectionMatrix(Matrix4x4f::identity.GetPtr());
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    Matrix4x4f world;
    // Moves the world far outside the -1 to 1 range that identity view and projection show. The
    // quad can appear in the middle only if the render call uses its own matrix for the draw, and
    // the comparisons at the end then show that this one was put back.
    world.SetTranslate(Vector3f(7, 8, 9));
    device.SetWorldMatrix(world.GetPtr());
    ClearTarget(0, 0, 0, 1);

    {
        LogCapture log;
        // The refused call has to come before the one that sets a pass, because a pass stays set
        // on the device side and would let this one draw.
        bool setPassFirst = false;
        EXPECT_EQ(RunMeshCase("RenderDrawnQuad", {&setPassFirst}), "");
        EXPECT_TRUE(Logged(log, "Render requires material.SetPass before!"));
        EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), {0, 0, 0, 255})) << "nothing drawn";
    }

    bool setPassFirst = true;
    EXPECT_EQ(RunMeshCase("RenderDrawnQuad", {&setPassFirst}), "");
    ReadBackAndSave(kTargetSize, "managed_renderer_render");
    EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), {0, 255, 0, 255}));
    // The quad covers the middle half, columns and rows 4 to 11 of 16. Pixels (1, 1) and (14, 14)
    // lie outside it and keep the black of the clear.
    EXPECT_TRUE(IsNearPixel(ReadPixel(1, 1), {0, 0, 0, 255})) << "only the middle half";
    EXPECT_TRUE(IsNearPixel(ReadPixel(kTargetSize - 2, kTargetSize - 2), {0, 0, 0, 255}));
    // Compares the bits of all sixteen floats, so even a matrix recomputed with a tiny rounding
    // difference, or a zero with its sign flipped, would fail.
    EXPECT_EQ(std::memcmp(device.GetWorldMatrix(), world.GetPtr(), 16 * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(device.GetViewMatrix(), Matrix4x4f::identity.GetPtr(), 16 * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(device.GetProjectionMatrix(), Matrix4x4f::identity.GetPtr(), 16 * sizeof(float)), 0);
}

TEST_F(ManagedMeshRendererTest, ANullPropertyBlockRemovesTheRenderersBlock)
{
    EXPECT_EQ(RunMeshCase("MakeDrawnQuad"), "");
    // Only something to apply properties to; nothing is drawn with it, so an empty pass is enough.
    Material* probe = MakeMaterial("Shader \"Probe\" { SubShader { Pass { } } }");
    MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("ManagedMeshRendererCases", "");
    // The same steps with and without the removal. The first round proves that the block really
    // arrived, without which the second would pass even if setting a block did nothing.
    for (bool removeAfter : {false, true})
    {
        MonoObject* managed = nullptr;
        ASSERT_EQ(CallManagedStatic(cases, "BlockOnDrawnQuad", {&removeAfter}, &managed), "");
        Renderer* renderer = ManagedToNative<Renderer>(managed);
        ASSERT_NE(renderer, nullptr);
        // Applying reports whether the renderer holds a block at all.
        EXPECT_EQ(renderer->ApplyCustomProperties(*probe, nullptr, 0), !removeAfter) << removeAfter;
    }
}

TEST(ManagedMeshRecords, ManagedLayoutsMatchTheNativeMirrors)
{
    // 80 bytes with 8-byte references: the mesh takes 8, the submesh index 4 and the matrix 64,
    // which makes 76, and alignment to 8 rounds that up.
    EXPECT_EQ(ValueSize("CombineInstance"), 80);
    EXPECT_EQ(ValueSize("CombineInstance"), static_cast<int>(sizeof(ManagedCombineInstance)));
    EXPECT_EQ(FieldOffset("CombineInstance", "m_Mesh"), static_cast<int>(offsetof(ManagedCombineInstance, mesh)));
    EXPECT_EQ(FieldOffset("CombineInstance", "m_SubMeshIndex"),
              static_cast<int>(offsetof(ManagedCombineInstance, subMeshIndex)));
    EXPECT_EQ(FieldOffset("CombineInstance", "m_Transform"),
              static_cast<int>(offsetof(ManagedCombineInstance, transform)));

    // Four floats and four ints of 4 bytes each make 32, with no padding.
    EXPECT_EQ(ValueSize("BoneWeight"), 32);
    EXPECT_EQ(ValueSize("BoneWeight"), static_cast<int>(sizeof(BoneInfluence)));
    const char* weights[] = {"m_Weight0", "m_Weight1", "m_Weight2", "m_Weight3"};
    const char* indices[] = {"m_BoneIndex0", "m_BoneIndex1", "m_BoneIndex2", "m_BoneIndex3"};
    for (int i = 0; i < 4; ++i)
    {
        // The managed struct has separate numbered fields where the native one has arrays, so
        // element i is expected 4 * i bytes into its array: m_Weight2 lies 8 bytes after the start
        // of weight.
        EXPECT_EQ(FieldOffset("BoneWeight", weights[i]), static_cast<int>(offsetof(BoneInfluence, weight) + 4 * i));
        EXPECT_EQ(FieldOffset("BoneWeight", indices[i]),
                  static_cast<int>(offsetof(BoneInfluence, boneIndex) + 4 * i));
    }
}

TEST(ManagedMeshRecords, StaticBatchRecordsMatchTheNativeMirrors)
{
    // Mono names a nested type with a slash after the type that encloses it.
    const char* const meshInstance = "MeshSubsetCombineUtility/MeshInstance";
    const char* const subMeshInstance = "MeshSubsetCombineUtility/SubMeshInstance";
    EXPECT_EQ(ValueSize(meshInstance), 96);
    EXPECT_EQ(ValueSize(meshInstance), static_cast<int>(sizeof(ManagedMeshInstance)));
    const std::pair<const char*, std::size_t> meshFields[] = {
        {"mesh", offsetof(ManagedMeshInstance, mesh)},
        {"renderer", offsetof(ManagedMeshInstance, renderer)},
        {"transform", offsetof(ManagedMeshInstance, transform)},
        {"lightmapTilingOffset", offsetof(ManagedMeshInstance, lightmapTilingOffset)},
    };
    // Runs parallel to meshFields, so both need the same order. Two references fill 0 to 15, the
    // 64-byte matrix runs from 16 to 79 and the four floats of the tiling offset from 80 to 95,
    // which gives the size of 96.
    const int meshOffsets[] = {0, 8, 16, 80};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(FieldOffset(meshInstance, meshFields[i].first), meshOffsets[i]) << meshFields[i].first;
        EXPECT_EQ(FieldOffset(meshInstance, meshFields[i].first), static_cast<int>(meshFields[i].second));
    }

    EXPECT_EQ(ValueSize(subMeshInstance), 32);
    EXPECT_EQ(ValueSize(subMeshInstance), static_cast<int>(sizeof(ManagedSubMeshInstance)));
    const std::pair<const char*, std::size_t> subMeshFields[] = {
        {"mesh", offsetof(ManagedSubMeshInstance, mesh)},
        {"vertexOffset", offsetof(ManagedSubMeshInstance, vertexOffset)},
        {"gameObject", offsetof(ManagedSubMeshInstance, gameObject)},
        {"subMeshIndex", offsetof(ManagedSubMeshInstance, subMeshIndex)},
        {"mirrored", offsetof(ManagedSubMeshInstance, mirrored)},
    };
    // The int vertexOffset at 8 is followed by 4 bytes of padding, because the gameObject
    // reference has to start on a multiple of 8. The flag at 28 takes one byte, and three more
    // fill the record up to 32.
    const int subMeshOffsets[] = {0, 8, 16, 24, 28};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(FieldOffset(subMeshInstance, subMeshFields[i].first), subMeshOffsets[i]) << subMeshFields[i].first;
        EXPECT_EQ(FieldOffset(subMeshInstance, subMeshFields[i].first), static_cast<int>(subMeshFields[i].second));
    }
    // Needs its own check, since offsets and total size cannot reveal a wider flag: a 4-byte one
    // at 28 would also end at 32, and reading it would take in the three padding bytes.
    EXPECT_EQ(sizeof(ManagedSubMeshInstance::mirrored), 1u) << "a managed bool is one byte";
}
