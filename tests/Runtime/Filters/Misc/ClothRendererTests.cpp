/*
 * Checks the cloth renderer: when it pauses its cloth, when it uploads vertices again and how it
 * reports its bounds. The fixture puts a small quad in the fake mesh table, builds an object with
 * a transform, a cloth and the renderer, and records device calls. Tests call Render with
 * different channel sets and count uploads on the recorded buffer, because a new upload should
 * come only from new cloth data or from a channel not yet asked for. Channel masks are written as
 * numbers, with position 1, normal 2, colour 4, uv2 16 and tangent 32.
 */
#include "Runtime/Filters/Misc/ClothRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "External/glazier/Library/ChannelBindings.h"
#include "External/physicskit/Scene.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/Dynamics/FakePhysicsMeshes.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"

namespace
{
// The key under which the quad is stored in the fake mesh table and by which the cloth asks for
// it.
constexpr int kQuad = 7;

// Binds each channel to the shader input of the same meaning, so the set passed to Render is
// exactly the list given.
ChannelBindings Bindings(std::initializer_list<int> channels)
{
    ChannelBindings bindings;
    for (int channel : channels)
        bindings.Bind(channel, ChannelBindings::IdentityInputOfChannel(channel));
    return bindings;
}

// A cloth renderer over an interactive cloth on a flat 1 x 1 quad (positions
// and normals only), placed at (0, 0, 2).
class ClothRendererTest : public ColliderTest
{
protected:
    void SetUp() override
    {
        // The mesh must be in the table before SetMesh names it further down.
        FakePhysicsMeshes::Mesh& quad = meshes.meshes[kQuad];
        quad.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}};
        // Two triangles, both wound so that their face normal points up like the stored normals;
        // their six indices are what the draw call reports.
        quad.indices = {0, 2, 1, 1, 2, 3};
        quad.normals.assign(4, Vector3f(0, 1, 0));
        GameObject& gameObject = MakeObject({"Transform", "InteractiveCloth", "ClothRenderer"});
        gameObject.QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 2));
        cloth = gameObject.QueryComponent<InteractiveCloth>();
        cloth->SetMesh(kQuad);
        renderer = gameObject.QueryComponent<ClothRenderer>();
    }

    // The cast relies on the recording device having made the buffer. The tests read it only after
    // a Render.
    RecordingVBO& Buffer() const { return *static_cast<RecordingVBO*>(renderer->GetVBO()); }
    // Runs one step of 0.02 seconds and fetches its results before returning, so the cloth has new
    // data when the test goes on.
    void Step() const
    {
        GetDynamicsScene()->simulate(0.02f);
        GetDynamicsScene()->fetchResults(physicskit::RigidBodyFinished, true);
    }

    ScopedRecordingDevice device;
    FakePhysicsMeshes meshes;
    InteractiveCloth* cloth = nullptr;
    ClothRenderer* renderer = nullptr;
};

TEST_F(ClothRendererTest, APauseRequestIsHeldWhileInvisibleEvenWhenTheFlagIsTurnedOff)
{
    // The renderer pauses without any setup, so pausing while invisible is on by default.
    renderer->BecameInvisible();
    EXPECT_EQ(cloth->GetPauseCount(), 1);
    // Turning the flag off does not release a pause already requested. The release comes from
    // BecameVisible, which must undo exactly the one request so that the count returns to 0.
    renderer->SetPauseWhenNotVisible(false);
    EXPECT_TRUE(renderer->IsPausedByRenderer());
    renderer->BecameVisible();
    EXPECT_EQ(cloth->GetPauseCount(), 0);
    EXPECT_FALSE(renderer->IsPausedByRenderer());
    // With the flag off, a second round of invisibility makes no request.
    renderer->BecameInvisible();
    EXPECT_EQ(cloth->GetPauseCount(), 0);
}

TEST_F(ClothRendererTest, AChannelTheClothLacksIsReportedMissingAndFewerChannelsReuseTheBuffer)
{
    // Asks for 1 + 2 + 16 = 19, but the quad has only positions and normals. The buffer gets 3,
    // and 16 is noted as missing.
    renderer->Render(0, Bindings({kShaderChannelVertex, kShaderChannelNormal, kShaderChannelTexCoord1}));
    EXPECT_EQ(Buffer().vertexUploads, 1);
    EXPECT_EQ(Buffer().indexUploads, 1);
    EXPECT_EQ(Buffer().uploadedChannels, 3u);
    EXPECT_EQ(renderer->GetMissingChannels(), 16u);
    // The missing channel counts as uploaded as well. Otherwise each later Render asking for it
    // would upload the same data again in vain.
    EXPECT_EQ(renderer->GetUploadedChannels(), 19u);
    EXPECT_EQ(device.device.calls.back(), "DrawVBO 6");

    // Position alone is contained in the 19 already handled, so the buffer is reused.
    renderer->Render(0, Bindings({kShaderChannelVertex}));
    EXPECT_EQ(Buffer().vertexUploads, 1);
    // The tangent is not among the 19, so a new upload follows. The missing set is worked out
    // afresh for this request: 32, without the earlier 16.
    renderer->Render(0, Bindings({kShaderChannelVertex, kShaderChannelTangent}));
    EXPECT_EQ(Buffer().vertexUploads, 2);
    EXPECT_EQ(renderer->GetMissingChannels(), 32u);
}

TEST_F(ClothRendererTest, EmptyColoursBecomeWhiteForEveryVertexAtTheFirstUploadAskingForColour)
{
    ASSERT_TRUE(cloth->GetColors().empty());
    renderer->Render(0, Bindings({kShaderChannelVertex}));
    // Rendering without colour leaves the array empty; it is filled only when a shader asks for
    // it.
    EXPECT_TRUE(cloth->GetColors().empty());
    renderer->Render(0, Bindings({kShaderChannelVertex, kShaderChannelColor}));
    // The size has to be checked first, since all_of is true for an empty range.
    ASSERT_EQ(cloth->GetColors().size(), cloth->GetDrawnVertices().size());
    EXPECT_TRUE(std::all_of(cloth->GetColors().begin(), cloth->GetColors().end(), [](const ColorRGBA32& c) {
        return c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
    }));
    EXPECT_EQ(renderer->GetMissingChannels(), 0u);
    EXPECT_EQ(Buffer().uploadedChannels, 5u);
}

TEST_F(ClothRendererTest, AfterAStepTheDataIsProcessedOnceAndBoundsSitAroundTheVerticesWithIdentityWorld)
{
    Step();
    // A count other than zero marks simulation output that has not been processed yet. Render
    // takes it and sets it back to 0, so the second Render finds nothing new and keeps the buffer.
    ASSERT_NE(cloth->GetKitVertexCount(), 0u);
    renderer->Render(0, Bindings({kShaderChannelVertex}));
    EXPECT_EQ(cloth->GetKitVertexCount(), 0u);
    EXPECT_EQ(Buffer().vertexUploads, 1);
    renderer->Render(0, Bindings({kShaderChannelVertex}));
    EXPECT_EQ(Buffer().vertexUploads, 1);

    renderer->TransformChanged();
    const AABB& world = renderer->GetWorldState();
    const TransformInfo& info = renderer->GetTransformInfo();
    // The cloth's vertices are already in world space, so the world matrix must be the identity;
    // the object's position would otherwise be applied twice.
    EXPECT_TRUE(std::equal(info.worldMatrix.m_Data, info.worldMatrix.m_Data + 16, Matrix4x4f::identity.m_Data));
    EXPECT_EQ(info.transformType, static_cast<std::uint32_t>(ScaleNone));
    // The tolerance leaves room for the little the cloth moves in one step.
    ExpectNear(world.GetMin(), Vector3f(0, 0, 2), 0.05f);
    ExpectNear(world.GetMax(), Vector3f(1, 0, 3), 0.05f);
    // The local box is the world box relative to the object's position: a centre near (0.5, 0,
    // 2.5) becomes (0.5, 0, 0.5).
    ExpectNear(info.localAABB.m_Center, world.m_Center - Vector3f(0, 0, 2));
}

TEST_F(ClothRendererTest, WithoutAClothNothingIsDrawn)
{
    // Only a damaged file can have it: the component rules keep the cloth.
    GameObject& gameObject = *renderer->GetGameObject();
    // The cloth is taken off the object before it is destroyed, so the object does not keep a
    // pointer to it. The fixture's own pointer must not be used after this.
    gameObject.RemoveComponentAtIndex(gameObject.GetComponentIndex(cloth));
    ASSERT_EQ(gameObject.QueryComponent<Cloth>(), nullptr);
    DestroyObjectImmediately(cloth);
    // Counted after the removal, so that only calls made by the renderer itself could change the
    // number.
    const std::size_t calls = device.device.calls.size();
    renderer->Render(0, Bindings({kShaderChannelVertex}));
    renderer->BecameInvisible();
    EXPECT_EQ(device.device.calls.size(), calls);
    EXPECT_FALSE(renderer->IsPausedByRenderer());
}
} // namespace
