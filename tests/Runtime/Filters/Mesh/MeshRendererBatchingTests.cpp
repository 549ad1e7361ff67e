/*
 * Checks how a list of draws is divided into static batches, dynamic batches and single draws. A
 * recording device notes each batch call in order, and the tests compare that log with the
 * expected sequence. Draws join a batch as long as their mesh, transform type and size allow it,
 * and a run of one is drawn alone. The fixture installs the device and the build settings globally
 * and removes them again at the end. Fences are followed too, since a batched mesh may not be
 * edited before the device has finished with it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Graphics/Transform/ScaleClass.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/BatchRenderer.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/TestRenderer.h"

namespace
{
// Notes the batches it is given; single draws reach the recording buffers.
class BatchLoggingDevice final : public RecordingGfxDevice
{
public:
    void BeginStaticBatch(const ChannelBindings&, bool) override { calls.push_back("static"); }
    // Returning true accepts the mesh. The count is kept until EndStaticBatch, which writes it to
    // the log as one entry for the whole batch.
    bool StaticBatchMesh(int, int, int, const void*, int indexCount) override
    {
        ++staticMeshes;
        staticIndices += indexCount;
        return true;
    }
    void EndStaticBatch(VBO&, const float*, std::uint32_t, int, int, int) override
    {
        calls.push_back("static end " + std::to_string(staticMeshes));
        // Reset so that the next batch's entry counts its own meshes alone.
        staticMeshes = 0;
    }
    void BeginDynamicBatch(const ChannelBindings&, std::uint32_t, int, int, bool) override
    {
        calls.push_back("dynamic");
    }
    bool DynamicBatchMesh(const float*, const VertexStreamPointers&, int, int, const void*, int, int) override
    {
        ++dynamicMeshes;
        return true;
    }
    // Logs the transform type along with the count, because a batch may be drawn with another type
    // than its items carry.
    void EndDynamicBatch(std::uint32_t transformType, int) override
    {
        calls.push_back("dynamic end " + std::to_string(dynamicMeshes) + " type " + std::to_string(transformType));
        dynamicMeshes = 0;
    }

    // Fences numbered apart: 7 for the next commands, 9 for those submitted.
    int BeginSyncPoint() override
    {
        calls.push_back("next fence");
        return 7;
    }
    int EndSyncPoint() override
    {
        calls.push_back("insert fence");
        return 9;
    }
    // Kept apart from the call log, so a test can compare the fence numbers by themselves.
    void WaitForSyncPoint(int fence) override { waits.push_back(fence); }

    int staticMeshes = 0;
    int staticIndices = 0;
    int dynamicMeshes = 0;
    std::vector<int> waits;
};

// Owns the device and the build settings for the length of one test and makes the renderers and
// meshes it draws.
class MeshBatchingTest : public MeshFixture
{
protected:
    MeshBatchingTest()
    {
        SetGfxDevice(&device);
        SetGlobalManager(kBuildSettingsSlot, buildSettings);
        positionOnly.Bind(kShaderChannelVertex, kVertexInputVertex);
    }
    // The game objects go first, as their filters refer to the meshes. The device and the settings
    // stay installed until everything made with them is gone, and the global device pointer is
    // cleared before the device member itself is destroyed.
    ~MeshBatchingTest() override
    {
        for (GameObject* gameObject : m_Made)
            DestroyObjectImmediately(gameObject);
        DestroyMeshes();
        SetGlobalManager(kBuildSettingsSlot, nullptr);
        DestroySingleObject(buildSettings);
        SetGfxDevice(nullptr);
    }

    MeshRenderer& MakeRendered(Mesh* mesh)
    {
        GameObject& gameObject = CreateGameObject("Batched", {"Transform", "MeshFilter", "MeshRenderer"});
        m_Made.push_back(&gameObject);
        gameObject.QueryComponent<MeshFilter>()->SetMesh(mesh);
        return *gameObject.QueryComponent<MeshRenderer>();
    }
    // A renderer drawing submesh 0 of a combined mesh, keyed by that mesh.
    MeshRenderer& MakeStatic(Mesh* combined)
    {
        MeshRenderer& renderer = MakeRendered(combined);
        // These two calls are all that sets this renderer apart from one of MakeRendered, whose
        // small meshes batch dynamically.
        renderer.SetMaterialCount(1);
        renderer.SetSubsetIndex(0, 0);
        return renderer;
    }
    // A mesh of vertexCount positions (and normals and uvs) in a triangle fan of submesh 0.
    Mesh* MakeMesh(int vertexCount, bool normalsAndUVs = false)
    {
        Mesh* mesh = NewMesh();
        mesh->FinishLoad(Mesh::kAwakeCreated);
        std::vector<Vector3f> positions(static_cast<std::size_t>(vertexCount), Vector3f(0, 0, 0));
        for (int k = 0; k < vertexCount; ++k)
            positions[static_cast<std::size_t>(k)] = Vector3f(static_cast<float>(k), static_cast<float>(k % 2), 0);
        mesh->SetVertices(positions.data(), static_cast<std::uint32_t>(vertexCount));
        if (normalsAndUVs)
        {
            const std::vector<Vector3f> up(static_cast<std::size_t>(vertexCount), Vector3f(0, 1, 0));
            mesh->SetNormals(up.data(), static_cast<std::uint32_t>(vertexCount));
            const std::vector<Vector2f> uvs(static_cast<std::size_t>(vertexCount), Vector2f(0, 0));
            mesh->SetUV(0, uvs.data(), static_cast<std::uint32_t>(vertexCount));
        }
        std::vector<std::uint16_t> indices;
        // Each k adds the triangle 0, k, k + 1, so n vertices make 3 * (n - 2) indices: 6 for four
        // vertices and 9 for five. These are the numbers that follow DrawVBO in the log.
        for (int k = 1; k + 1 < vertexCount; ++k)
            indices.insert(indices.end(), {0, static_cast<std::uint16_t>(k), static_cast<std::uint16_t>(k + 1)});
        mesh->SetTriangles(indices.data(), static_cast<std::uint32_t>(indices.size()), 0, kTriangles16Bit);
        return mesh;
    }
    static BatchItem Item(MeshRenderer& renderer, int transformType = ScaleNone)
    {
        return BatchItem {Matrix4x4f::identity, &renderer, 0, transformType};
    }
    // Keeps the entries that start with one of the three prefixes, in their order; rfind from
    // position 0 matches at the start of the string alone. Fence entries are dropped.
    std::vector<std::string> Batches() const
    {
        std::vector<std::string> batches;
        std::copy_if(device.calls.begin(), device.calls.end(), std::back_inserter(batches), [](const std::string& call) {
            return call.rfind("static", 0) == 0 || call.rfind("dynamic", 0) == 0 || call.rfind("DrawVBO", 0) == 0;
        });
        return batches;
    }

    BatchLoggingDevice device;
    // Created with the fixture and destroyed by its destructor after the global slot has been
    // cleared.
    BuildSettings* buildSettings = NewTestObject<BuildSettings>();
    ChannelBindings positionOnly;
    SceneFixture scene;

private:
    // Game objects made by MakeRendered, kept so that the destructor can destroy them.
    std::vector<GameObject*> m_Made;
};

TEST_F(MeshBatchingTest, DrawsOfOneCombinedMeshMakeOneStaticBatchUntilTheKeyChanges)
{
    Mesh* combined = MakeMesh(4);
    MeshRenderer& a = MakeStatic(combined);
    MeshRenderer& other = MakeStatic(MakeMesh(4));
    // Three equal draws form the batch. The fourth has another mesh, and the fifth returns to the
    // first mesh but with another transform type, so neither can join its neighbour.
    const BatchItem items[] = {Item(a), Item(a), Item(a), Item(other), Item(a, ScaleUniform)};
    MeshRenderer::RenderMultiple(items, 5, positionOnly);
    // The fourth key and then the other transform type start runs of one, drawn alone.
    EXPECT_EQ(Batches(), (std::vector<std::string> {"static", "static end 3", "DrawVBO 6", "DrawVBO 6"}));
}

TEST_F(MeshBatchingTest, AStaticRunStopsBeforeTheDrawThatWouldPassTheIndexCapacity)
{
    MeshRenderer& a = MakeStatic(MakeMesh(4));
    // 6 + 1 indices for the first draw, 6 + 3 for each further one: 5461 draws fit in 49152.
    const std::vector<BatchItem> items(5462, Item(a));
    MeshRenderer::RenderMultiple(items.data(), static_cast<int>(items.size()), positionOnly);
    EXPECT_EQ(Batches(), (std::vector<std::string> {"static", "static end 5461", "DrawVBO 6"}));
}

// The first two items are uniformly scaled, yet their batch ends with type 4. The third differs in
// transform type, which ends the run and leaves it as a single draw.
TEST_F(MeshBatchingTest, SmallMeshesBatchDynamicallyAsNonUniformlyScaledWithNoInverseScale)
{
    MeshRenderer& a = MakeRendered(MakeMesh(4));
    MeshRenderer& b = MakeRendered(MakeMesh(4));
    // Set to something other than 1 beforehand, so the final check shows that rendering replaced
    // it.
    device.SetInverseScale(0.5f);
    const BatchItem items[] = {Item(a, ScaleUniform), Item(b, ScaleUniform), Item(b, ScaleNone)};
    MeshRenderer::RenderMultiple(items, 3, positionOnly);
    EXPECT_EQ(Batches(), (std::vector<std::string> {"dynamic", "dynamic end 2 type 4", "DrawVBO 6"}));
    EXPECT_EQ(device.GetBuiltinParamValues().GetVectorParam(kBuiltinVectorScale).w, 1.0f);
}

// A static batch inserts its fence after it ends, while a dynamic one takes the number of the
// coming fence before it begins. The device returns different numbers for the two, so the waits
// show which fence each mesh was given.
TEST_F(MeshBatchingTest, BatchedMeshesWaitForTheirBatchesFenceBeforeTheNextEdit)
{
    Mesh* combined = MakeMesh(4);
    MeshRenderer& s = MakeStatic(combined);
    Mesh* small = MakeMesh(4);
    MeshRenderer& a = MakeRendered(small);
    MeshRenderer& b = MakeRendered(MakeMesh(4));
    const BatchItem staticItems[] = {Item(s), Item(s)};
    MeshRenderer::RenderMultiple(staticItems, 2, positionOnly);
    const BatchItem dynamicItems[] = {Item(a), Item(b)};
    MeshRenderer::RenderMultiple(dynamicItems, 2, positionOnly);
    std::vector<std::string> order;
    std::copy_if(device.calls.begin(), device.calls.end(), std::back_inserter(order), [](const std::string& call) {
        return call.find("fence") != std::string::npos || call.rfind("static", 0) == 0 ||
               call.rfind("dynamic", 0) == 0;
    });
    EXPECT_EQ(order, (std::vector<std::string> {"static", "static end 2", "insert fence", "next fence", "dynamic",
                                                "dynamic end 2 type 1", "insert fence"}));

    // The combined mesh waits for the fence inserted after its batch, the
    // dynamically batched one for the fence its batch was taken under; once.
    const Vector3f moved[4] = {};
    combined->SetVertices(moved, 4);
    small->SetVertices(moved, 4);
    // The second edit finds the fence already waited for, so three edits cause two waits.
    small->SetVertices(moved, 4);
    EXPECT_EQ(device.waits, (std::vector<int> {9, 7}));
}

// With three channels bound, 300 vertices make 900 channel values and are batched, while 301 make
// 903 and are not. Both items together come to 1800 in the first case, which shows that the limit
// applies to each mesh and not to the batch.
TEST_F(MeshBatchingTest, TheChannelVertexLimitHoldsForEachMesh)
{
    ChannelBindings threeChannels = positionOnly;
    threeChannels.Bind(kShaderChannelNormal, kVertexInputNormal);
    threeChannels.Bind(kShaderChannelTexCoord0, kVertexInputTexCoord0);
    struct Case
    {
        int vertices;
        bool batched;
    };
    for (const Case& c : {Case {300, true}, Case {301, false}})
    {
        SCOPED_TRACE(c.vertices);
        // Both cases use the same device, so the log of the first has to be removed before the
        // second.
        device.calls.clear();
        MeshRenderer& a = MakeRendered(MakeMesh(c.vertices, true));
        const BatchItem items[] = {Item(a), Item(a)};
        MeshRenderer::RenderMultiple(items, 2, threeChannels);
        const std::vector<std::string> batches = Batches();
        ASSERT_FALSE(batches.empty());
        // The first entry is either the start of a dynamic batch or a single draw.
        EXPECT_EQ(batches.front() == "dynamic", c.batched);
    }
}

// The mesh has positions alone, so bindings that ask for normals keep it out of a batch. The
// second half uses bindings the mesh can satisfy and takes the build settings away, which also
// leads to single draws.
TEST_F(MeshBatchingTest, MissingChannelsOrBatchingTurnedOffDrawOneByOne)
{
    ChannelBindings withNormals = positionOnly;
    withNormals.Bind(kShaderChannelNormal, kVertexInputNormal);
    MeshRenderer& a = MakeRendered(MakeMesh(4));
    const BatchItem items[] = {Item(a), Item(a)};
    MeshRenderer::RenderMultiple(items, 2, withNormals);
    EXPECT_EQ(Batches(), (std::vector<std::string> {"DrawVBO 6", "DrawVBO 6"}));

    device.calls.clear();
    // This empties the global slot alone; the object still belongs to the fixture.
    SetGlobalManager(kBuildSettingsSlot, nullptr);
    MeshRenderer::RenderMultiple(items, 2, positionOnly);
    EXPECT_EQ(Batches(), (std::vector<std::string> {"DrawVBO 6", "DrawVBO 6"}));
}

TEST_F(MeshBatchingTest, ADrawWhoseMeshWasDeletedIsSkipped)
{
    Mesh* doomed = MakeMesh(4);
    MeshRenderer& gone = MakeRendered(doomed);
    // Five vertices give 9 indices where the deleted mesh had 6, so the log shows which of the two
    // was drawn.
    MeshRenderer& kept = MakeRendered(MakeMesh(5));
    // The renderer and its filter remain, but the mesh they refer to no longer exists when the
    // draws are made.
    DestroyMesh(doomed);
    const BatchItem items[] = {Item(gone), Item(kept)};
    MeshRenderer::RenderMultiple(items, 2, positionOnly);
    EXPECT_EQ(Batches(), (std::vector<std::string> {"DrawVBO 9"}));
}
} // namespace
