/*
 * Covers the mesh's editing interface: what the setters accept, how index data is laid out across
 * submeshes, skins, normals, copies, uploads to the graphics device and access by instance ID.
 * Tests take meshes from the shared fixture, edit them, and read the result back through the
 * getters. Refused input is checked twice, by the logged message and by the data staying as it
 * was. MeshUserProbe links itself into a mesh's user list and notes each message it receives.
 * MeshUploadTest puts a recording device in place so that uploads can be counted.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/PhysicsMeshAccess.h"
#include "tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// Records the mesh messages it is sent, in order.
class MeshUserProbe : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 219;
    static constexpr const char* kClassName = "MeshUserProbe";
    static constexpr bool kIsAbstract = false;

    MeshUserProbe(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }

    static void InitializeClass()
    {
        // The template argument tells the shared handler which message it is serving, so these
        // numbers must match the order of the names in Record.
        RegisterMessageHandler(kClassID, kOnDidModifyMesh, &Record<0>);
        RegisterMessageHandler(kClassID, kOnDidModifyMeshBounds, &Record<1>);
        RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &Record<2>);
    }
    template <int Which> static void Record(Object* receiver, int, MessageData&)
    {
        static const char* const kNames[] = {"OnDidModifyMesh", "OnDidModifyMeshBounds", "OnDidModifyMeshDelete"};
        // The handlers are registered under the probe's own class ID, which is what makes this
        // cast valid.
        static_cast<MeshUserProbe*>(receiver)->received.push_back(kNames[Which]);
    }

    std::vector<std::string> received;
    // A test links this node into a mesh's user list; its back pointer leads the mesh to the
    // probe.
    IntrusiveListNode<Object> meshUser {this};
};
// Initialising this constant registers the class, which happens before a test body can create a
// probe.
const int kProbeRegistered = AddTestClass<MeshUserProbe, &MeshUserProbe::InitializeClass>();

using MeshTest = MeshFixture;

std::vector<std::uint16_t> Indices(const Mesh& mesh)
{
    // The buffer holds raw bytes, two to an index, so its size is halved below.
    const auto* begin = reinterpret_cast<const std::uint16_t*>(mesh.GetIndexBuffer().data());
    return {begin, begin + mesh.GetIndexBuffer().size() / 2};
}

TEST_F(MeshTest, NewMeshHasOneEmptySubmeshAndNoBuffer)
{
    Mesh* mesh = NewMesh();
    ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 0u);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    std::uint32_t missing = 0;
    // With no vertices there is nothing to draw, and the caller gets null instead of an empty
    // buffer.
    EXPECT_EQ(mesh->GetSharedVBO(kPosition, missing), nullptr);
}

TEST_F(MeshTest, VertexCountLimitAndShrinkingBelowAnIndex)
{
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> many(65536, Vector3f(1.0f, 2.0f, 3.0f));
    // 65535 vertices are accepted and one more is refused, which leaves the earlier count in
    // place.
    mesh->SetVertices(many.data(), 65535);
    EXPECT_EQ(mesh->GetVertexCount(), 65535u);
    {
        LogCapture log;
        mesh->SetVertices(many.data(), 65536);
        EXPECT_TRUE(log.Contains("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
        EXPECT_EQ(mesh->GetVertexCount(), 65535u);
    }

    // Going from 65535 vertices down to 4 is allowed because no triangle refers to one yet.
    MakeQuad(*mesh);
    const std::uint16_t tri[] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetTriangles(tri, 3, 0, kTriangles16Bit));
    {
        LogCapture log;
        // The triangle uses index 2, so at least three vertices are needed: two are refused, and
        // the three set further down pass.
        mesh->SetVertices(many.data(), 2);
        EXPECT_TRUE(log.Contains("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                                 "referenced by the triangles array."));
        EXPECT_EQ(mesh->GetVertexCount(), 4u);
    }
    mesh->SetVertices(many.data(), 3);
    EXPECT_EQ(mesh->GetVertexCount(), 3u);
}

TEST_F(MeshTest, GrowingFillsNewVerticesWithDefaultsAndKeepsOldOnes)
{
    Mesh* mesh = NewMesh();
    MakeQuad(*mesh);
    const std::vector<Vector3f> normals(4, Vector3f(0.0f, 0.0f, 1.0f));
    const std::vector<ColorRGBA32> colors(4, ColorRGBA32 {1, 2, 3, 4});
    const std::vector<Vector2f> uv(4, Vector2f(0.25f, 0.5f));
    const std::vector<Vector2f> uv2(4, Vector2f(0.75f, 1.0f));
    mesh->SetNormals(normals.data(), 4);
    mesh->SetColors32(colors.data(), 4);
    mesh->SetUV(0, uv.data(), 4);
    mesh->SetUV(1, uv2.data(), 4);

    // Two more vertices than before, so every other channel has to grow from 4 entries to 6.
    std::vector<Vector3f> positions(6, Vector3f(5.0f, 5.0f, 5.0f));
    mesh->SetVertices(positions.data(), 6);

    std::vector<Vector3f> gotNormals(6);
    std::vector<ColorRGBA32> gotColors(6);
    std::vector<Vector2f> gotUV(6), gotUV2(6);
    mesh->GetNormals(gotNormals.data());
    mesh->GetColors32(gotColors.data());
    mesh->GetUV(0, gotUV.data());
    mesh->GetUV(1, gotUV2.data());
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(gotNormals[i], normals[i]);
        EXPECT_EQ(gotColors[i], colors[i]);
        EXPECT_EQ(gotUV[i], uv[i]);
        EXPECT_EQ(gotUV2[i], uv2[i]);
    }
    for (int i = 4; i < 6; ++i)
    {
        EXPECT_EQ(gotNormals[i], Vector3f(0.0f, 0.0f, 0.0f));
        // New colours default to opaque white, whereas the other channels start at zero.
        EXPECT_EQ(gotColors[i], (ColorRGBA32 {255, 255, 255, 255}));
        EXPECT_EQ(gotUV[i], Vector2f(0.0f, 0.0f));
        EXPECT_EQ(gotUV2[i], gotUV[i]);
    }
}

// Null and empty arrays alike drop the channel; the others keep their data.
TEST_F(MeshTest, AnEmptyChannelArrayRemovesOnlyThatChannel)
{
    Mesh* mesh = NewMesh();
    MakeQuad(*mesh);
    const std::vector<Vector3f> normals(4, Vector3f(0.0f, 0.0f, 1.0f));
    const std::vector<Vector2f> uv(4, Vector2f(0.25f, 0.5f));
    mesh->SetNormals(normals.data(), 4);
    mesh->SetUV(0, uv.data(), 4);
    // Empty by count with a valid pointer here; further down it is a null pointer with a count of
    // 4.
    mesh->SetNormals(normals.data(), 0);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelNormal));
    mesh->SetUV(0, nullptr, 4);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelTexCoord0));
    EXPECT_EQ(mesh->GetVertexCount(), 4u);
    // Dropping a channel changes the vertex layout, so the positions are read back to show that
    // they survived the move.
    std::vector<Vector3f> positions(4);
    mesh->GetVertices(positions.data());
    EXPECT_EQ(positions[1], Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(positions[3], Vector3f(1.0f, 1.0f, 0.0f));
}

TEST_F(MeshTest, UsersHearEditsBoundsAndDeletion)
{
    Mesh* mesh = NewMesh();
    MakeQuad(*mesh);
    auto* probe = NewTestObject<MeshUserProbe>();
    mesh->GetObjectUsers().PushBack(probe->meshUser);

    const AABB before = mesh->GetBounds();
    std::vector<Vector3f> moved(4, Vector3f(9.0f, 9.0f, 9.0f));
    // The vertex count stays at 4, so users hear of the edit alone and the bounds keep their old
    // centre although every vertex has moved.
    mesh->SetVertices(moved.data(), 4);
    EXPECT_EQ(probe->received, std::vector<std::string>({"OnDidModifyMesh"}));
    EXPECT_EQ(mesh->GetBounds().m_Center, before.m_Center);

    probe->received.clear();
    moved.push_back(Vector3f(9.0f, 9.0f, 9.0f));
    // A fifth vertex changes the count, which makes the mesh recompute its bounds and send the
    // second message after the first.
    mesh->SetVertices(moved.data(), 5);
    EXPECT_EQ(probe->received, std::vector<std::string>({"OnDidModifyMesh", "OnDidModifyMeshBounds"}));
    EXPECT_EQ(mesh->GetBounds().m_Center, Vector3f(9.0f, 9.0f, 9.0f));

    probe->received.clear();
    {
        LogCapture log;
        // Four normals for five vertices are refused, and a refused edit must not notify users.
        mesh->SetNormals(moved.data(), 4);
        EXPECT_TRUE(log.Contains("Mesh.normals is out of bounds. The supplied array needs to be the same size as the "
                                 "Mesh.vertices array."));
    }
    EXPECT_TRUE(probe->received.empty());

    DestroyMesh(mesh);
    EXPECT_EQ(probe->received, std::vector<std::string>({"OnDidModifyMeshDelete"}));
    // The dying mesh unlinks its users, so the probe can outlive it without a dangling link.
    EXPECT_FALSE(probe->meshUser.IsLinked());
    // The probe is not on the fixture's list, which holds meshes, so the test destroys it.
    DestroyObjectLocked(probe);
}

TEST_F(MeshTest, IntermediateUsersForgetADeletedMesh)
{
    Mesh* mesh = NewMesh();
    Mesh* rendererMesh = mesh;
    // The node carries the address of the user's own pointer, which is how the mesh can set that
    // pointer to null when it dies.
    IntrusiveListNode<Mesh*> node(&rendererMesh);
    mesh->GetIntermediateUsers().PushBack(node);
    // A change of bounds must leave the user's pointer alone; just the deletion below clears it.
    mesh->SetBounds(AABB(Vector3f(1.0f, 0.0f, 0.0f), Vector3f(1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(rendererMesh, mesh);
    DestroyMesh(mesh);
    EXPECT_EQ(rendererMesh, nullptr);
    EXPECT_FALSE(node.IsLinked());
}

// One rejected SetTriangles call and the message it should log. With nullData set, a null pointer
// is passed while the count still comes from indices.
struct RefusedTriangles
{
    const char* name;
    std::vector<std::uint32_t> indices;
    bool nullData;
    std::uint32_t submesh;
    std::uint32_t flags;
    const char* message;
};

TEST_F(MeshTest, SetTrianglesRefusesBadInputAndChangesNothing)
{
    // The indices are passed at 32 bits, so large values arrive whole. 0xFFFFFFFF would be -1 as a
    // signed number and slip under an upper limit, so it checks that such an index is refused too.
    const RefusedTriangles cases[] = {
        {"list not of threes", {0, 1, 2, 0, 1, 2, 3}, false, 0, 0,
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."},
        {"no data", {0, 1, 2}, true, 0, 0, "failed setting triangles. triangles is NULL"},
        {"submesh out of range", {0, 1, 2}, false, 1, 0, "Failed setting triangles. Submesh index is out of bounds."},
        {"index past the vertices at full width", {0, 1, 70000}, false, 0, 0,
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
        {"negative index", {0, 1, 0xFFFFFFFFu}, false, 0, 0,
         "Failed setting triangles. Some indices are referencing out of bounds vertices."},
    };
    for (const RefusedTriangles& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh mesh for each case starts without indices, so an empty index buffer afterwards
        // proves that nothing was stored.
        Mesh* mesh = NewMesh();
        std::vector<Vector3f> positions(1000, Vector3f(0.0f, 0.0f, 0.0f));
        mesh->SetVertices(positions.data(), 1000);
        LogCapture log;
        EXPECT_FALSE(mesh->SetTriangles(c.nullData ? nullptr : c.indices.data(),
                                        static_cast<std::uint32_t>(c.indices.size()), c.submesh, c.flags));
        EXPECT_TRUE(log.Contains(c.message));
        EXPECT_TRUE(mesh->GetIndexBuffer().empty());
        DestroyMesh(mesh);
    }
}

TEST_F(MeshTest, StripCountsDistinctTrianglesAndLaterSubmeshesMove)
{
    Mesh* mesh = NewMesh();
    MakeQuad(*mesh);
    // Seven indices make five windows of three. (1, 2, 2) and (2, 2, 3) repeat an index and do not
    // count, which leaves (0, 1, 2), (2, 3, 1) and (3, 1, 0).
    const std::uint16_t strip[] = {0, 1, 2, 2, 3, 1, 0};
    ASSERT_TRUE(mesh->SetTriangles(strip, 7, 0, kTriangles16Bit | kTrianglesStrip));
    EXPECT_EQ(mesh->GetSubMesh(0).triangleCount, 3u);

    mesh->SetSubMeshCount(3);
    const std::uint16_t tri[] = {0, 1, 2, 1, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(tri, 3, 1, kTriangles16Bit));
    ASSERT_TRUE(mesh->SetTriangles(tri, 6, 2, kTriangles16Bit));
    // The strip fills 7 * 2 = 14 bytes, and the three indices of submesh 1 another 6, so submesh 2
    // starts at 20.
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 14u);
    EXPECT_EQ(mesh->GetSubMesh(2).firstByte, 20u);

    // Submesh 0 shrinks from 14 bytes to 6, so the two behind it move down by 8: from 14 to 6 and
    // from 20 to 12.
    ASSERT_TRUE(mesh->SetTriangles(tri, 3, 0, kTriangles16Bit));
    EXPECT_EQ(mesh->GetSubMesh(1).firstByte, 6u);
    EXPECT_EQ(mesh->GetSubMesh(2).firstByte, 12u);
    // The whole buffer is compared to show that the later submeshes' indices moved along with
    // their offsets.
    EXPECT_EQ(Indices(*mesh), std::vector<std::uint16_t>({0, 1, 2, 0, 1, 2, 0, 1, 2, 1, 2, 3}));
    // Submesh 2 uses indices 1 to 3 besides 0, so its vertex range starts at 0 and covers four.
    EXPECT_EQ(mesh->GetSubMesh(2).firstVertex, 0u);
    EXPECT_EQ(mesh->GetSubMesh(2).vertexCount, 4u);

    std::uint32_t triangle[3] = {};
    // Triangles are numbered across submeshes: 1 + 1 + 2 makes four, so 3 is the last and 4 is
    // refused.
    EXPECT_TRUE(mesh->GetTriangle(3, triangle));
    EXPECT_FALSE(mesh->GetTriangle(4, triangle));

    // Removing every submesh has to empty the index buffer as well.
    mesh->SetSubMeshCount(0);
    LabelledUInt32Vector all(kMemGeometryTemp);
    EXPECT_EQ(mesh->GetTriangles(all), 0u);
    EXPECT_TRUE(all.empty());
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
}

TEST_F(MeshTest, ClearKeepsOrDropsTheLayoutButKeepsBindPosesAndBounds)
{
    for (bool keep : {true, false})
    {
        SCOPED_TRACE(keep);
        Mesh* mesh = NewMesh();
        MakeQuad(*mesh);
        std::vector<Vector3f> normals(4, Vector3f(0.0f, 1.0f, 0.0f));
        mesh->SetNormals(normals.data(), 4);
        Matrix4x4f pose;
        pose.SetIdentity();
        mesh->SetBindPoses(&pose, 1);
        const AABB bounds = mesh->GetBounds();

        mesh->Clear(keep);
        EXPECT_EQ(mesh->GetVertexCount(), 0u);
        // With keep, the mesh has no vertices left but still lists the position and normal
        // channels; otherwise the mask is empty.
        EXPECT_EQ(mesh->GetChannelMask(), keep ? kPosition | kNormal : 0u);
        // Clearing returns to the state of a new mesh, which has one submesh and not none.
        EXPECT_EQ(mesh->GetSubMeshCount(), 1u);
        EXPECT_EQ(mesh->GetBindPoses().size(), 1u);
        EXPECT_EQ(mesh->GetBounds().m_Extent, bounds.m_Extent);
        DestroyMesh(mesh);
    }
}

TEST_F(MeshTest, SkinFormsAndBoneBounds)
{
    Mesh* mesh = NewMesh();
    MakeQuad(*mesh);
    std::vector<BoneInfluence> skin(4);
    // The two weights add up to 0.75 on purpose, so that the two-bone form has to rescale them.
    skin[0].weight[0] = 0.5f;
    skin[0].weight[1] = 0.25f;
    skin[0].boneIndex[1] = 1;
    // Vertex 1: two zero weights. Vertex 2: a bone with no bind pose.
    skin[2].weight[0] = 1.0f;
    skin[2].boneIndex[0] = 7;
    skin[3].weight[0] = 1.0f;
    ASSERT_TRUE(mesh->SetBoneWeights(skin.data(), 4));

    // There is no form with three influences per vertex, so the request yields null.
    EXPECT_EQ(mesh->GetSkinInfluences(3), nullptr);
    const auto* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluences(2));
    ASSERT_NE(two, nullptr);
    // Dividing by the sum of the weights gives 0.5 / 0.75 = 2/3 and 0.25 / 0.75 = 1/3.
    EXPECT_FLOAT_EQ(two[0].weight0, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(two[0].weight1, 1.0f / 3.0f);
    // Vertex 1 has weights that add up to zero; the first bone gets the full weight, which avoids
    // a division by zero.
    EXPECT_EQ(two[1].weight0, 1.0f);
    EXPECT_EQ(two[1].weight1, 0.0f);
    // The highest index comes from vertex 2 and is reported even though no bind pose has been set
    // for it.
    EXPECT_EQ(mesh->GetMaxBoneIndex(), 7);

    Matrix4x4f poses[2];
    poses[0].SetIdentity();
    poses[1].SetIdentity();
    mesh->SetBindPoses(poses, 2);
    const dynamic_array<MinMaxAABB>& boxes = mesh->GetCachedBonesBounds();
    // There is one box per bind pose. Vertex 2 names bone 7, which has no pose, and must be passed
    // over without an access beyond the two boxes.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].IsValid());
    // Bone 1 touches just vertex 0, at a quarter weight, and that is enough for a valid box.
    EXPECT_TRUE(boxes[1].IsValid());

    skin[3].boneIndex[2] = -1;
    LogCapture log;
    EXPECT_FALSE(mesh->SetBoneWeights(skin.data(), 4));
    // The call reports failure but still stores the skin, with the negative index replaced by 0 so
    // that later lookups stay in range.
    EXPECT_EQ(mesh->GetSkin()[3].boneIndex[2], 0);
}

TEST_F(MeshTest, RecalculateNormalsAndOptimize)
{
    Mesh* mesh = NewMesh();
    const std::vector<Vector3f> corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    mesh->SetVertices(corners.data(), 4);
    // No triangles exist yet, so the channel is created with zero normals instead of being left
    // out.
    mesh->RecalculateNormals();
    std::vector<Vector3f> normals(4);
    mesh->GetNormals(normals.data());
    for (const Vector3f& n : normals)
        EXPECT_EQ(n, Vector3f(0.0f, 0.0f, 0.0f));

    // Both submeshes cover the same quad, one as a list and one as a strip, so the normals have to
    // handle both forms.
    mesh->SetSubMeshCount(2);
    const std::uint16_t list[] = {0, 1, 2, 2, 1, 3};
    const std::uint16_t strip[] = {0, 1, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(list, 6, 0, kTriangles16Bit));
    ASSERT_TRUE(mesh->SetTriangles(strip, 4, 1, kTriangles16Bit | kTrianglesStrip));
    mesh->RecalculateNormals();
    mesh->GetNormals(normals.data());
    // Just the size of z is compared, so the test does not depend on which side counts as the
    // front.
    EXPECT_NEAR(std::abs(normals[0].z), 1.0f, 1e-6f);

    mesh->Optimize();
    // Optimize turns the list of submesh 0 into a strip that must still hold the same two
    // triangles.
    EXPECT_NE(mesh->GetSubMesh(0).isTriStrip, 0u);
    EXPECT_EQ(mesh->GetSubMesh(0).triangleCount, 2u);
    LabelledUInt32Vector rawStrip(kMemGeometryTemp);
    // Submesh 1 was a strip beforehand, and its indices must come back in the same order.
    mesh->GetTriangleStrip(rawStrip, 1);
    EXPECT_EQ(std::vector<std::uint32_t>(rawStrip.begin(), rawStrip.end()),
              std::vector<std::uint32_t>({0, 1, 2, 3}));
}

TEST_F(MeshTest, TransformedCopyAndFilterInstances)
{
    Mesh* mesh = NewMesh();
    MakeQuad(*mesh);
    std::vector<Vector3f> normals(4, Vector3f(1.0f, 1.0f, 0.0f));
    mesh->SetNormals(normals.data(), 4);
    Mesh* copy = NewMesh();
    Matrix4x4f scale;
    scale.SetScale(Vector3f(2.0f, 1.0f, 1.0f));
    copy->CopyTransformed(*mesh, scale);
    std::vector<Vector3f> positions(4);
    copy->GetVertices(positions.data());
    // The corner (1, 1, 0) is doubled along x.
    EXPECT_EQ(positions[3], Vector3f(2.0f, 1.0f, 0.0f));
    copy->GetNormals(normals.data());
    // The inverse transpose halves x; the result is unit length again.
    EXPECT_NEAR(normals[0].x, 0.5f / std::sqrt(1.25f), 1e-6f);
    EXPECT_NEAR(Magnitude(normals[0]), 1.0f, 1e-6f);
    // The transform changes vertices alone; the triangles are carried over as they are.
    EXPECT_EQ(Indices(*copy), Indices(*mesh));

    mesh->SetName("Rock");
    SetPlayingFlag(true);
    Mesh* instance = Mesh::InstantiateForFilter(mesh, copy);
    EXPECT_STREQ(instance->GetName(), "Rock Instance");
    // A mesh that is already this owner's instance is returned as it is, so repeated calls do not
    // pile up copies.
    EXPECT_EQ(Mesh::InstantiateForFilter(instance, copy), instance);
    SetPlayingFlag(false);
    {
        LogCapture log;
        // Even without a source mesh the caller gets a new mesh, and outside play mode the call
        // logs a message about leaking.
        Mesh* editCopy = Mesh::InstantiateForFilter(nullptr, copy);
        EXPECT_TRUE(log.Contains("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak "
                                 "meshes. Please use MeshFilter.sharedMesh instead."));
        // Instances do not come from NewMesh, so the fixture would not destroy them; DestroyMesh
        // accepts them all the same.
        DestroyMesh(editCopy);
    }
    DestroyMesh(instance);
}

class MeshUploadTest : public MeshFixture
{
protected:
    MeshUploadTest() { SetGfxDevice(&device); }
    ~MeshUploadTest() override
    {
        // The meshes must go while the device is still installed and alive. The base destructor
        // would be too late, since the device member is destroyed before it runs; it then finds
        // the list empty.
        DestroyMeshes();
        SetGfxDevice(nullptr);
    }
    RecordingGfxDevice device;
};

TEST_F(MeshUploadTest, UploadsOnlyWhatChanged)
{
    Mesh* mesh = NewMesh();
    mesh->FinishLoad(Mesh::kAwakeCreated);
    MakeQuad(*mesh);
    std::uint32_t missing = 0;
    // The cast is valid because the fixture installed the recording device, which makes this kind
    // of buffer.
    auto* vbo = static_cast<RecordingVBO*>(mesh->GetSharedVBO(kPosition, missing));
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(vbo->vertexUploads, 1);
    EXPECT_EQ(vbo->indexUploads, 1);

    // Nothing has changed since the last request, so neither counter may move.
    mesh->GetSharedVBO(kPosition, missing);
    EXPECT_EQ(vbo->vertexUploads, 1);
    EXPECT_EQ(vbo->indexUploads, 1);

    std::vector<ColorRGBA32> colors(4, ColorRGBA32 {1, 2, 3, 4});
    // Colours are vertex data, so the next request uploads the vertices again and leaves the
    // indices alone.
    mesh->SetColors32(colors.data(), 4);
    mesh->GetSharedVBO(kPosition, missing);
    EXPECT_EQ(vbo->vertexUploads, 2);
    EXPECT_EQ(vbo->indexUploads, 1);

    const std::uint16_t tri[] = {0, 2, 3};
    // The reverse case: new triangles cost an index upload and no vertex upload.
    mesh->SetTriangles(tri, 3, 0, kTriangles16Bit);
    mesh->GetSharedVBO(kPosition, missing);
    EXPECT_EQ(vbo->vertexUploads, 2);
    EXPECT_EQ(vbo->indexUploads, 2);

    // The mesh is unchanged, but a different set of channels is asked for, which needs a new
    // vertex upload. Normals the mesh lacks are reported as missing and not made up.
    mesh->GetSharedVBO(kNormal, missing);
    EXPECT_EQ(vbo->vertexUploads, 3);
    EXPECT_EQ(missing, kNormal);
}

TEST_F(MeshUploadTest, AskingForColoursAddsWhiteOnes)
{
    Mesh* mesh = NewMesh();
    mesh->FinishLoad(Mesh::kAwakeCreated);
    MakeQuad(*mesh);
    // Starts at a nonzero value so that the 0 expected below must have been written by the call.
    std::uint32_t missing = 1234;
    auto* vbo = static_cast<RecordingVBO*>(mesh->GetSharedVBO(kPosition | kColor, missing));
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(missing, 0u);
    EXPECT_EQ(vbo->uploadedChannels, kPosition | kColor);
    std::vector<ColorRGBA32> colors(4);
    // The white colours are stored in the mesh itself, not just in the uploaded buffer.
    mesh->GetColors32(colors.data());
    EXPECT_EQ(colors[2], (ColorRGBA32 {255, 255, 255, 255}));
}
} // namespace

namespace
{
TEST_F(MeshTest, PhysicsReachesMeshesByInstanceID)
{
    PhysicsMeshAccess& access = GetPhysicsMeshAccess();
    Mesh* mesh = NewMesh();
    MakeQuad(*mesh);
    const Vector2f uv[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    mesh->SetUV(0, uv, 4);
    // Taken up front because the ID is looked up again after the mesh has been destroyed.
    const int id = mesh->GetInstanceID();

    EXPECT_TRUE(access.MeshExists(id));
    // An ID of 0 stands for no object.
    EXPECT_FALSE(access.MeshExists(0));
    EXPECT_EQ(access.GetVertexCount(id), 4u);
    EXPECT_EQ(access.GetIndexCount(id), 6u);
    std::uint32_t triangle[3] = {};
    ASSERT_TRUE(access.GetTriangle(id, 1, triangle));
    // Triangle 1 of the quad is (2, 1, 3), so its third index is 3; with two triangles in all,
    // index 2 is refused below.
    EXPECT_EQ(triangle[2], 3u);
    EXPECT_FALSE(access.GetTriangle(id, 2, triangle));
    ASSERT_EQ(access.GetTexCoords(id, 0).size(), 4u);
    EXPECT_EQ(access.GetTexCoords(id, 0)[3], Vector2f(1.0f, 1.0f));
    EXPECT_TRUE(access.GetTexCoords(id, 1).empty());

    ClothSourceMesh cloth;
    ASSERT_TRUE(access.GetClothSourceMesh(id, cloth));
    EXPECT_EQ(cloth.positions.size(), 4u);
    // A channel the mesh lacks arrives as an empty array, not as one filled with defaults.
    EXPECT_TRUE(cloth.normals.empty());
    EXPECT_EQ(cloth.texCoords[0].size(), 4u);
    EXPECT_EQ(cloth.indices, std::vector<std::uint32_t>({0, 1, 2, 2, 1, 3}));

    auto* probe = NewTestObject<MeshUserProbe>();
    // Links the probe by ID, with the same result as using the mesh's own user list: it hears of
    // the deletion.
    access.AddMeshUser(id, probe->meshUser);
    DestroyMesh(mesh);
    EXPECT_EQ(probe->received, std::vector<std::string>({"OnDidModifyMeshDelete"}));
    EXPECT_FALSE(access.MeshExists(id));
    DestroyObjectLocked(probe);
}
} // namespace
