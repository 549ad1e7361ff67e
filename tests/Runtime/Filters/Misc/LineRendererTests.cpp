/*
 * Tests the line component from its setters to the chunk it hands to the device. Lines are built
 * on game objects from the strip fixture, drawn with Render, and read back as recorded chunks or
 * decoded vertices. Other tests cover the rules around drawing: when a line counts as visible,
 * which arguments are refused, how the bounds follow the transform, and what the stored form
 * contains.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Filters/Misc/StripTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
class LineRendererTest : public StripRendererTest
{
protected:
    // The count is set first because SetPosition refuses an index outside it. The line belongs to
    // its game object, which the fixture destroys, so callers must not destroy it.
    LineRenderer& MakeLine(const std::vector<Vector3f>& positions)
    {
        LineRenderer& line = *MakeObject({"Transform", "LineRenderer"}).QueryComponent<LineRenderer>();
        line.SetVertexCount(static_cast<int>(positions.size()));
        for (std::size_t i = 0; i < positions.size(); ++i)
            line.SetPosition(static_cast<int>(i), positions[i]);
        return line;
    }
};

// Leaves out MakeLine, which would overwrite the default points being checked.
TEST_F(LineRendererTest, ANewLineIsAWhiteSegmentAlongZ)
{
    LineRenderer& line = *MakeObject({"Transform", "LineRenderer"}).QueryComponent<LineRenderer>();
    EXPECT_EQ(line.GetPositions(), (std::vector<Vector3f>{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}));
    EXPECT_TRUE(line.GetUseWorldSpace());
    EXPECT_TRUE(line.GetVisibleFlag());
    EXPECT_EQ(line.GetParameters().m_StartColor, ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(line.GetParameters().startWidth, 1.0f);
}

TEST_F(LineRendererTest, OneChunkDrawnAsAStripInCameraSpaceWithAnIdentityView)
{
    LineRenderer& line = MakeLine({Vector3f(-1, 0, 5), Vector3f(1, 0, 5), Vector3f(1, 1, 5)});
    // The result is not needed; the call gives the line a property block for Render to pass on,
    // counted below in propertyBlocksSet.
    line.GetPropertyBlock();
    float view[16];
    std::copy(std::begin(Matrix4x4f::identity.m_Data), std::end(Matrix4x4f::identity.m_Data), view);
    // Element 14 is the z translation. A view other than identity is needed to tell the identity
    // used during the draw from the view put back afterwards.
    view[14] = -3.0f;
    m_Device.device.SetViewMatrix(view);

    line.Render(0, m_Channels);
    ASSERT_EQ(Chunks().size(), 1u);
    const RecordedChunk& chunk = Chunks()[0];
    EXPECT_EQ(chunk.channelMask, 13u);
    // Three points give six vertices, and a strip of six vertices has 6 - 2 = 4 triangles.
    EXPECT_EQ(chunk.vertexCount, 6);
    EXPECT_EQ(chunk.renderMode, kDrawTriangleStrip);
    EXPECT_EQ(chunk.releasedVertices, 6);
    EXPECT_EQ(chunk.releasedIndices, 0);
    EXPECT_EQ(chunk.triangleCount, 4);
    EXPECT_EQ(chunk.viewAtDraw[14], 0.0f);
    EXPECT_EQ(m_Device.device.GetViewMatrix()[14], -3.0f);
    EXPECT_EQ(m_Device.device.propertyBlocksSet, 1);
    // The camera looks down +z: camera space has z negated.
    const std::vector<LineStripVertex> strip = DrawnStrip();
    // With z negated the sideways direction turns round as well, so the first vertex of the pair
    // is now the lower one.
    ExpectNearVector(strip[0].position, Vector3f(-1, -0.5f, -5));
    ExpectNearVector(strip[1].position, Vector3f(-1, 0.5f, -5));
}

// Takes away one condition at a time. One point and then none leave the line invisible, and
// calling Render directly still draws nothing.
TEST_F(LineRendererTest, NothingIsDrawnWithoutTwoPointsACameraOrAChunk)
{
    LineRenderer& line = MakeLine({Vector3f(0, 0, 5)});
    EXPECT_FALSE(line.GetVisibleFlag());
    line.Render(0, m_Channels);
    line.SetVertexCount(0);
    EXPECT_FALSE(line.GetVisibleFlag());
    line.Render(0, m_Channels);
    EXPECT_TRUE(Chunks().empty());

    line.SetVertexCount(2);
    EXPECT_TRUE(line.GetVisibleFlag());
    // The line now has two points and a camera, so only the refused chunk can keep this Render
    // from drawing.
    m_Device.device.dynamicVBO.refusedChunks = 1;
    line.Render(0, m_Channels);
    Camera* camera = m_Manager->GetCurrentCamera();
    // The camera is missing for this one call only and is put back right after it.
    m_Manager->SetCurrentCamera(nullptr);
    line.Render(0, m_Channels);
    m_Manager->SetCurrentCamera(camera);
    EXPECT_TRUE(Chunks().empty());
}

TEST_F(LineRendererTest, BadCountsAndIndicesAreRefusedAndNewPositionsStartAtTheOrigin)
{
    LineRenderer& line = MakeLine({Vector3f(1, 2, 3), Vector3f(4, 5, 6)});
    // Starts after MakeLine, so only messages from the refused calls below are collected.
    LogCapture log;
    // Two points make 0 and 1 the valid indices; 2 is the first one past the end.
    line.SetPosition(2, Vector3f(7, 7, 7));
    line.SetPosition(-1, Vector3f(7, 7, 7));
    line.SetVertexCount(-1);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"LineRenderer.SetPosition index out of bounds!",
                                                          "LineRenderer.SetPosition index out of bounds!",
                                                          "LineRenderer.SetVertexCount count must not be negative!"}));
    // Refused calls leave both the count and the stored points as they were.
    EXPECT_EQ(line.GetPositions(), (std::vector<Vector3f>{Vector3f(1, 2, 3), Vector3f(4, 5, 6)}));

    line.SetVertexCount(4);
    EXPECT_EQ(line.GetPositions()[3], Vector3f::zero);
}

TEST_F(LineRendererTest, ColoursAreClampedToBytesAndWidthsMarkTheBounds)
{
    LineRenderer& line = MakeLine({Vector3f(0, 0, 5), Vector3f(1, 0, 5)});
    // Channels are clamped to 0..1 before scaling: 2.0 becomes 255, -1.0 becomes 0, and 0.5 gives
    // 127.5, rounded to 128.
    line.SetColors(ColorRGBAf(2.0f, -1.0f, 0.5f, 1.0f), ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_EQ(line.GetParameters().m_StartColor, ColorRGBA32(255, 0, 128, 255));
    EXPECT_EQ(line.GetParameters().m_EndColor, ColorRGBA32(255, 255, 255, 0));
    // Brings the transform info up to date first, so that the dirty flag checked below can be put
    // down to SetWidth and not to the earlier changes.
    line.GetWorldState();
    line.SetWidth(2.0f, 0.5f);
    EXPECT_TRUE(line.IsTransformInfoDirty());
    EXPECT_EQ(line.GetParameters().endWidth, 0.5f);
}

TEST_F(LineRendererTest, LocalPointsFollowTheTransformInTheStripAndTheBounds)
{
    LineRenderer& line = MakeLine({Vector3f(0, 0, 0), Vector3f(2, 0, 0)});
    line.GetGameObject()->QueryComponent<Transform>()->SetPosition(Vector3f(0, 1, 10));

    // World positions: the bounds stay where the points are.
    EXPECT_EQ(line.GetWorldState(), AABB(Vector3f(1, 0, 0), Vector3f(1, 0, 0)));
    // The local box is the world box seen from the transform: (1, 0, 0) - (0, 1, 10) = (1, -1,
    // -10).
    ExpectNearVector(line.GetTransformInfo().localAABB.m_Center, Vector3f(1, -1, -10));

    line.SetUseWorldSpace(false);
    // The same points are now local, so the world box moves with the transform to (1, 0, 0) + (0,
    // 1, 10), while the local box stays on the points.
    EXPECT_EQ(line.GetWorldState(), AABB(Vector3f(1, 1, 10), Vector3f(1, 0, 0)));
    EXPECT_EQ(line.GetTransformInfo().localAABB, AABB(Vector3f(1, 0, 0), Vector3f(1, 0, 0)));
    line.Render(0, m_Channels);
    const std::vector<LineStripVertex> strip = DrawnStrip();
    ASSERT_EQ(strip.size(), 4u);
    // The second point is at (2, 1, 10) in the world. Camera space negates z, and half the default
    // width adds 0.5 to y.
    ExpectNearVector(strip[3].position, Vector3f(2, 1.5f, -10));
}

// Calls FinishLoad with one point and with three, as visibility needs at least two points after a
// load too.
TEST_F(LineRendererTest, VisibilityAfterLoadingFollowsThePointCount)
{
    LineRenderer& line = MakeLine({Vector3f(0, 0, 5)});
    line.FinishLoad(kDidLoadFromDisk);
    EXPECT_FALSE(line.GetVisibleFlag());
    line.SetVertexCount(3);
    line.FinishLoad(kDidLoadFromDisk);
    EXPECT_TRUE(line.GetVisibleFlag());
}

TEST_F(LineRendererTest, StoredFormRoundTripsWithItsFieldsAndTheOldWorldSpaceName)
{
    LineRenderer& line = MakeLine({Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9)});
    line.SetWidth(0.25f, 3.0f);
    line.SetColors(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 0.5f));
    line.SetUseWorldSpace(false);
    const std::vector<std::uint8_t> written = WriteObjectBytes(line);
    // Made without a game object, so the fixture won't clean it up and the test destroys it
    // itself.
    LineRenderer& copy = *NewTestObject<LineRenderer>();
    EXPECT_EQ(ReadObjectBytes(copy, written), written.size());
    // Writing the copy again and comparing bytes covers the whole stored form, including fields
    // not checked one by one below.
    EXPECT_EQ(WriteObjectBytes(copy), written);
    EXPECT_EQ(copy.GetPositions(), line.GetPositions());
    EXPECT_FALSE(copy.GetUseWorldSpace());
    EXPECT_EQ(copy.GetParameters().m_EndColor, ColorRGBA32(0, 0, 255, 128));

    TypeTree tree;
    BuildTypeTree(copy, tree, 0);
    // Comes after the last use of the copy and before the first ASSERT, whose early return would
    // otherwise leave it alive.
    DestroyObjectLocked(&copy);
    // Guards the steps back from the end below, which would run past the beginning of a shorter
    // list.
    ASSERT_GE(tree.m_Children.size(), 3u);
    std::vector<std::pair<std::string, std::uint32_t>> fields;
    // The line's own fields are the last three children. The mask keeps a single flag bit, so
    // other flags don't affect the comparison.
    for (auto it = std::prev(tree.m_Children.end(), 3); it != tree.m_Children.end(); ++it)
        fields.emplace_back(it->m_Name, it->m_MetaFlag & 2048u);
    EXPECT_EQ(fields, (std::vector<std::pair<std::string, std::uint32_t>>{
                          {"m_Positions", 2048}, {"m_Parameters", 2048}, {"m_UseWorldSpace", 0}}));
    const TypeTree& parameters = *std::prev(tree.m_Children.end(), 2);
    EXPECT_EQ(parameters.m_Type, "LineParameters");
    std::vector<std::string> parameterNames;
    for (const TypeTree& field : parameters.m_Children)
        parameterNames.push_back(field.m_Name);
    // Only these four are stored; the builder's working members, such as output, bounds, matrix
    // and gradient, are not part of the data.
    EXPECT_EQ(parameterNames, (std::vector<std::string>{"startWidth", "endWidth", "m_StartColor", "m_EndColor"}));

    const auto* oldNames = FindFieldRenames("LineRenderer", "m_UseWorldSpace");
    // Has to be an ASSERT, because the next line dereferences the pointer.
    ASSERT_NE(oldNames, nullptr);
    EXPECT_EQ(oldNames->count("m_WorldSpace"), 1u);
}
} // namespace
