/*
 * Checks how a skinned mesh renderer lays out, skins, bounds and draws a small quad on a recording
 * device. Bones are moved by hand, SkinAllVisible or a draw writes the vertices into the buffer,
 * and the tests read the buffer back and count draws. Only renderers in the visible list are
 * skinned by the pass, so most tests call HandleBecameVisible first. The expected positions share
 * one setup: the root stands at x = 10, the quad spans 0 to 1 in x and y, and the last vertex
 * follows bone 1.
 */
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshSkinning.h"
#include "Runtime/GfxDevice/SkinningRecord.h"
#include "Runtime/Graphics/Transform/ScaleClass.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/Camera/ScopedQualitySettings.h"
#include "tests/Runtime/Filters/Deformation/SkinnedMeshTestSupport.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// Both texts are compared with whole log messages, so they must match to the last character.
const char* const kBindPoseError = "Number of bind poses doesn't match number of bones in skinned mesh.";
const char* const kNoSkinError = "SkinnedMeshRenderer requires a mesh with skinning information.";

using SkinnedMeshRendererTest = SkinnedMeshFixture;

TEST_F(SkinnedMeshRendererTest, TheRecordLaysOutTheSkinnedAndCopiedBytesOfTheMeshVertex)
{
    struct Case
    {
        std::uint32_t channels;
        int stride, normalOffset, copyOffset, copySize, tangentOffset;
        bool hasNormals, hasTangents;
    };
    // Position and normal take 12 bytes each, UV 8, colour 4 and tangent 16. With all but colour,
    // the copied part starts at 24, is 8 long, and the tangent follows at 32, giving a stride of
    // 48. Colour lengthens the copied part to 12 and moves the tangent offset to 36. Without
    // normals the copied part starts at 12 and the tangent at 12 + 8 = 20. The normal and tangent
    // offsets are filled in even when the mesh lacks the channel; the two flags tell whether they
    // count.
    const Case cases[] = {
        {kPosition | kNormal | kUV0, 32, 12, 24, 8, 32, true, false},
        {kPosition | kNormal | kUV0 | kTangent, 48, 12, 24, 8, 32, true, true},
        {kPosition | kNormal | kColor | kUV0, 36, 12, 24, 12, 36, true, false},
        {kPosition | kUV0 | kTangent, 36, 12, 12, 8, 20, false, true},
    };
    for (const Case& c : cases)
    {
        SkinnedMeshRenderer& renderer = MakeSkinned(QuadMesh(c.channels), 2);
        SkinningRecord record;
        ASSERT_TRUE(renderer.PrepareSkin(record, 0, false, false)) << c.channels;
        EXPECT_EQ(record.sourceStride, c.stride) << c.channels;
        EXPECT_EQ(record.destinationStride, c.stride);
        EXPECT_EQ(record.normalOffset, c.normalOffset) << c.channels;
        EXPECT_EQ(record.copyOffset, c.copyOffset) << c.channels;
        EXPECT_EQ(record.copySize, c.copySize) << c.channels;
        EXPECT_EQ(record.tangentOffset, c.tangentOffset) << c.channels;
        EXPECT_EQ(record.hasNormals, c.hasNormals);
        EXPECT_EQ(record.hasTangents, c.hasTangents);
        EXPECT_EQ(record.vertexCount, 4);
        EXPECT_EQ(record.boneCount, 2);
        EXPECT_EQ(record.bonesPerVertex, 1);
        // A successful preparation leaves a bone palette with the record, and the caller has to
        // free it.
        FreeSkinningPalette(record);
    }
}

TEST_F(SkinnedMeshRendererTest, ThePassSkinsIntoTheRootFrameAndMissingBonesCountAsIdentity)
{
    SkinnedMeshRenderer& renderer = MakeSkinned(QuadMesh(kPosition | kNormal | kUV0), 2);
    Bone(1).SetPosition(Vector3f(0, 0, 5));
    renderer.HandleBecameVisible();
    // The argument picks the pass: true for the frame's, false for the cloth's.
    SkinnedMeshRenderer::SkinAllVisible(true);
    std::vector<Vector3f> skinned = BufferPositions(renderer);
    ASSERT_EQ(skinned.size(), 4u);
    EXPECT_EQ(skinned[0], Vector3f(-10, 0, 0));
    // The vertex at (1, 1, 0) is moved by bone 1 to (1, 1, 5), and taking off the root's (10, 0,
    // 0) gives (-9, 1, 5).
    EXPECT_EQ(skinned[3], Vector3f(-9, 1, 5));

    // The cloth pass leaves a renderer without cloth alone.
    Bone(1).SetPosition(Vector3f(0, 0, 6));
    SkinnedMeshRenderer::SkinAllVisible(false);
    // Bone 1 now stands at z = 6, so the old 5 shows that this pass wrote nothing.
    EXPECT_EQ(BufferPositions(renderer)[3], Vector3f(-9, 1, 5));

    Destroy(*m_Bones[1]);
    SkinnedMeshRenderer::SkinAllVisible(true);
    // Bone 1 is gone and bone 0 is still there, so vertex 3 is skinned with the identity and its z
    // falls back to 0.
    EXPECT_EQ(BufferPositions(renderer)[3], Vector3f(-9, 1, 0));

    // With no bone left nothing is skinned: the buffer keeps what it had and is still drawn.
    Bone(0).SetPosition(Vector3f(0, 3, 0));
    Destroy(*m_Bones[0]);
    SkinnedMeshRenderer::SkinAllVisible(true);
    EXPECT_EQ(BufferPositions(renderer)[3], Vector3f(-9, 1, 0));
    renderer.Render(0, PositionBindings());
    EXPECT_EQ(DrawCount(), 1);
}

TEST_F(SkinnedMeshRendererTest, ARendererBecomingVisibleIsSkinnedByItsFirstDrawThenByThePass)
{
    SkinnedMeshRenderer& renderer = MakeSkinned(QuadMesh(kPosition | kNormal | kUV0), 2);
    Bone(1).SetPosition(Vector3f(0, 0, 5));
    EXPECT_FALSE(renderer.IsInVisibleList());
    renderer.HandleBecameVisible();
    EXPECT_TRUE(renderer.IsInVisibleList());
    // No pass has run yet, so this draw has to skin for itself before it can draw anything.
    renderer.Render(0, PositionBindings());
    EXPECT_EQ(BufferPositions(renderer)[3].z, 5.0f);
    EXPECT_EQ(DrawCount(), 1);

    Bone(1).SetPosition(Vector3f(0, 0, 7));
    // The bone has moved to 7, but the buffer is already filled, so a draw alone leaves the 5. The
    // next pass brings the 7.
    renderer.Render(0, PositionBindings());
    EXPECT_EQ(BufferPositions(renderer)[3].z, 5.0f);
    SkinnedMeshRenderer::SkinAllVisible(true);
    EXPECT_EQ(BufferPositions(renderer)[3].z, 7.0f);

    renderer.HandleBecameInvisible();
    EXPECT_FALSE(renderer.IsInVisibleList());
    Bone(1).SetPosition(Vector3f(0, 0, 9));
    // The renderer has left the visible list, so the pass skips it and the 9 never reaches the
    // buffer.
    SkinnedMeshRenderer::SkinAllVisible(true);
    EXPECT_EQ(BufferPositions(renderer)[3].z, 7.0f);
}

TEST_F(SkinnedMeshRendererTest, ABoneMoreThanTheBindPosesIsReportedAtEveryPreparationAndNothingIsDrawn)
{
    // Three bones are asked for, one more than the quad has bind poses.
    SkinnedMeshRenderer& renderer = MakeSkinned(QuadMesh(kPosition | kNormal), 3);
    LogCapture log;
    renderer.HandleBecameVisible();
    SkinnedMeshRenderer::SkinAllVisible(true);
    renderer.Render(0, PositionBindings());
    // One message comes from the pass and one from the draw, which tries again because there is
    // still no buffer.
    EXPECT_EQ(std::count(log.Messages().begin(), log.Messages().end(), kBindPoseError), 2);
    EXPECT_EQ(renderer.GetVBO(), nullptr);
    EXPECT_EQ(DrawCount(), 0);
}

TEST_F(SkinnedMeshRendererTest, AMeshWithoutSkinIsReportedAtEveryDraw)
{
    // The mesh is made without skin data and the renderer without bones, and each of the two draws
    // reports it once.
    SkinnedMeshRenderer& renderer = MakeSkinned(QuadMesh(kPosition, false), 0);
    LogCapture log;
    renderer.Render(0, PositionBindings());
    renderer.Render(0, PositionBindings());
    EXPECT_EQ(std::count(log.Messages().begin(), log.Messages().end(), kNoSkinError), 2);
    EXPECT_EQ(DrawCount(), 0);
}

TEST_F(SkinnedMeshRendererTest, BonesPerVertexFollowTheQualityLevelUnlessAValidCountIsStored)
{
    ScopedQualitySettings quality;
    quality.settings->SetBlendWeights(2);
    SkinnedMeshRenderer& renderer = MakeSkinned(QuadMesh(kPosition), 2);
    // Anything but 1, 2 and 4 (a script or a file may store it) follows the level.
    const std::pair<int, int> cases[] = {{0, 2}, {1, 1}, {2, 2}, {4, 4}, {3, 2}, {-1, 2}, {8, 2}};
    // With the level at 2, a stored 4 stays 4, while 0, 3, -1 and 8 all give 2.
    for (const auto& [stored, expected] : cases)
    {
        renderer.SetQuality(stored);
        EXPECT_EQ(renderer.GetBonesPerVertex(), expected) << stored;
    }
    // A stored 0 makes the count follow the level again, so raising the level to 4 must show in
    // the next record.
    renderer.SetQuality(0);
    quality.settings->SetBlendWeights(4);
    SkinningRecord record;
    ASSERT_TRUE(renderer.PrepareSkin(record, 0, false, false));
    EXPECT_EQ(record.bonesPerVertex, 4);
    FreeSkinningPalette(record);

    // Blended normals come out short: the draw asks the device to renormalise.
    renderer.UpdateTransformInfo();
    EXPECT_EQ(renderer.GetTransformInfo().transformType, static_cast<std::uint32_t>(ScaleNonUniform));
    // With one bone per vertex nothing is blended, so the request to renormalise goes away again.
    renderer.SetQuality(1);
    renderer.UpdateTransformInfo();
    EXPECT_EQ(renderer.GetTransformInfo().transformType, 0u);
}

TEST_F(SkinnedMeshRendererTest, StoredBoundsComeFromTheBonesOnceAndASetBoxIsNeverRecomputed)
{
    SkinnedMeshRenderer& renderer = MakeSkinned(QuadMesh(kPosition), 2);
    Bone(1).SetPosition(Vector3f(0, 0, 5));
    ASSERT_TRUE(renderer.GetDirtyAABB());
    // Reading the box while it is dirty computes it and clears the flag. The bones give a world
    // box from (0, 0, 0) to (1, 1, 5), which the root's x of 10 shifts to (-10, 0, 0) and (-9, 1,
    // 5).
    const AABB computed = renderer.GetLocalAABB();
    EXPECT_FALSE(renderer.GetDirtyAABB());
    EXPECT_EQ(computed.GetMin(), Vector3f(-10, 0, 0));
    EXPECT_EQ(computed.GetMax(), Vector3f(-9, 1, 5));
    EXPECT_EQ(renderer.GetWorldState().GetMin(), Vector3f(0, 0, 0));

    const AABB set(Vector3f(1, 2, 3), Vector3f(1, 1, 1));
    renderer.SetLocalAABB(set);
    // A change of transform must not mark the box as dirty, or the next read would replace the box
    // set here.
    renderer.TransformChanged();
    EXPECT_EQ(renderer.GetLocalAABB(), set);
    EXPECT_FALSE(renderer.GetDirtyAABB());
}

TEST_F(SkinnedMeshRendererTest, BoundsThatCannotBeComputedReadAsTheZeroBoxAndStayDirty)
{
    SkinnedMeshRenderer& renderer = MakeSkinned(QuadMesh(kPosition), 2);
    Destroy(*m_Bones[0]);
    Destroy(*m_Bones[1]);
    // With both bones gone there is nothing to compute from. The zero box is only an answer for
    // this read, and the flag stays set, so the bounds are not taken as computed.
    EXPECT_EQ(renderer.GetLocalAABB(), AABB::zero);
    EXPECT_TRUE(renderer.GetDirtyAABB());
}

TEST_F(SkinnedMeshRendererTest, BoundsUpdatedOffscreenFollowThePerBoneBoxes)
{
    SkinnedMeshRenderer& renderer = MakeSkinned(QuadMesh(kPosition), 2);
    // The stored box is emptied first, so a right result can only come from the bones and not from
    // what was stored.
    renderer.SetLocalAABB(AABB::zero);
    renderer.SetUpdateWhenOffscreen(true);
    Bone(1).SetPosition(Vector3f(0, 0, 5));
    // The bone moved after the last update, so the change has to be announced before the world box
    // is read.
    renderer.TransformChanged();
    const AABB& world = renderer.GetWorldState();
    EXPECT_EQ(world.GetMin(), Vector3f(0, 0, 0));
    EXPECT_EQ(world.GetMax(), Vector3f(1, 1, 5));
    const AABB local = renderer.GetLocalAABB();
    EXPECT_EQ(local.GetMin(), Vector3f(-10, 0, 0));
    EXPECT_EQ(local.GetMax(), Vector3f(-9, 1, 5));
}

TEST_F(SkinnedMeshRendererTest, ADisabledOrInactiveRendererLeavesTheVisibleList)
{
    SkinnedMeshRenderer& renderer = MakeSkinned(QuadMesh(kPosition), 2);
    renderer.HandleBecameVisible();
    ASSERT_TRUE(renderer.IsInVisibleList());
    renderer.SetEnabled(false);
    // The tests call this after SetEnabled to bring the list in line with the new state. The
    // deactivation further down needs no such call.
    renderer.UpdateVisibleListMembership(renderer.IsActive());
    EXPECT_FALSE(renderer.IsInVisibleList());
    renderer.SetEnabled(true);
    renderer.UpdateVisibleListMembership(renderer.IsActive());
    EXPECT_TRUE(renderer.IsInVisibleList());
    renderer.GetGameObject()->Deactivate(GameObject::kNormalDeactivate);
    EXPECT_FALSE(renderer.IsInVisibleList());
}

TEST_F(SkinnedMeshRendererTest, ABufferThatCannotBeMappedKeepsItsContentsAndIsStillDrawn)
{
    SkinnedMeshRenderer& renderer = MakeSkinned(QuadMesh(kPosition | kNormal | kUV0), 2);
    renderer.HandleBecameVisible();
    SkinnedMeshRenderer::SkinAllVisible(true);
    ASSERT_EQ(BufferPositions(renderer)[3], Vector3f(-9, 1, 0));
    Bone(1).SetPosition(Vector3f(0, 0, 5));
    // From here the recording buffer refuses to be mapped, so the pass cannot write the bone's new
    // position.
    static_cast<RecordingVBO*>(renderer.GetVBO())->failMapping = true;
    SkinnedMeshRenderer::SkinAllVisible(true);
    renderer.Render(0, PositionBindings());
    EXPECT_EQ(DrawCount(), 1);
    // Mapping is allowed again before the contents are read back. They still show z = 0, from
    // before the bone moved to 5.
    static_cast<RecordingVBO*>(renderer.GetVBO())->failMapping = false;
    EXPECT_EQ(BufferPositions(renderer)[3], Vector3f(-9, 1, 0));
}

TEST_F(SkinnedMeshRendererTest, RenderersFollowingTheirBonesRejoinTheUpdateListEveryUpdate)
{
    SkinnedMeshRenderer& follows = MakeSkinned(QuadMesh(kPosition), 2);
    SkinnedMeshRenderer& still = MakeSkinned(QuadMesh(kPosition), 2);
    follows.SetUpdateWhenOffscreen(true);
    // Of two otherwise equal renderers, only the one updating offscreen may be in the list after
    // the update.
    UpdateAllRenderers();
    EXPECT_TRUE(follows.IsInUpdateList());
    EXPECT_FALSE(still.IsInUpdateList());
}

TEST_F(SkinnedMeshRendererTest, AChannelThePassReadsAndTheMeshLacksIsLeftOffTheDraw)
{
    SkinnedMeshRenderer& renderer = MakeSkinned(QuadMesh(kPosition | kNormal), 2);
    renderer.HandleBecameVisible();
    ChannelBindings bindings = PositionBindings();
    // The quad has positions and normals only, so this binding asks for a channel that the mesh
    // cannot supply.
    bindings.Bind(kShaderChannelTangent, ChannelBindings::IdentityInputOfChannel(kShaderChannelTangent));
    renderer.Render(0, bindings);
    ASSERT_EQ(DrawCount(), 1);
    // Exactly the tangent bit is left off, so the position binding stays in use, and the draw
    // still takes place.
    EXPECT_EQ(static_cast<RecordingVBO*>(renderer.GetVBO())->channelsLeftOff, kTangent);
}

TEST(SkinnedMeshRendererFormTest, Version2WithQualityFlagsAndTheOlderNames)
{
    const auto* meshRenames = FindFieldRenames("SkinnedMeshRenderer", "m_Mesh");
    ASSERT_NE(meshRenames, nullptr);
    // Data written under the older name m_LodMesh is still read into m_Mesh, so this rename must
    // stay registered.
    EXPECT_EQ(meshRenames->count("m_LodMesh"), 1u);
    EXPECT_NE(FindFieldRenames("SkinnedMeshRenderer", "m_DisableAnimationWhenOffscreen"), nullptr);

    GameObject& gameObject = CreateGameObject("Skinned", {"Transform", "SkinnedMeshRenderer"});
    TypeTree tree;
    BuildTypeTree(*gameObject.QueryComponent<SkinnedMeshRenderer>(), tree, 0);
    EXPECT_EQ(tree.m_Version, 2);
    std::vector<const TypeTree*> fields;
    // Bound by reference because the address of each child is stored. The pointers stay good only
    // as long as the tree is not changed.
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(&child);
    // The class's own seven fields are the last children, after those of its bases. The check also
    // protects the step back by seven from the end.
    ASSERT_GE(fields.size(), 7u);
    const std::vector<const TypeTree*> own(fields.end() - 7, fields.end());
    const char* const expected[] = {"m_Quality", "m_UpdateWhenOffscreen", "m_Mesh",       "m_Bones",
                                    "m_RootBone", "m_AABB",               "m_DirtyAABB"};
    for (std::size_t i = 0; i < own.size(); ++i)
        EXPECT_EQ(own[i]->m_Name, expected[i]);
    EXPECT_EQ(own[0]->m_MetaFlag & 0x800u, 0x800u);
    EXPECT_EQ(own[1]->m_MetaFlag & 0x800u, 0x800u);
    // This test uses no fixture, so it has to destroy its game object itself.
    DestroyObjectImmediately(&gameObject);
}
} // namespace
