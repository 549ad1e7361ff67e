/*
 * Drives a trail through game time and checks its points, visibility, self-destruction, drawn
 * strip, bounds and stored form. The fixture replaces the global time manager with one that
 * advances a fixed step per update, so ages and expiry can be compared exactly. MoveAndUpdate
 * places the object, advances the clock and updates the trail; Render then turns the points into a
 * strip that DrawnStrip returns. Points run from newest at the front to oldest at the back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Filters/Misc/StripTestSupport.h"

namespace
{
// Game time moves a quarter second per tick, exactly.
constexpr int kTicksPerSecond = 4;

class TrailRendererTest : public StripRendererTest
{
protected:
    void SetUp() override
    {
        StripRendererTest::SetUp();
        // The manager found here is put back in TearDown, so later tests see the table as it was.
        m_PreviousTime = GetGlobalManagerTable().managers[kTimeManagerSlot];
        m_Time = NewTestObject<TimeManager>();
        m_Time->SetCaptureFramerate(kTicksPerSecond);
        SetGlobalManager(kTimeManagerSlot, m_Time);
        GameObject& gameObject = MakeObject({"Transform", "TrailRenderer"});
        m_Trail = gameObject.QueryComponent<TrailRenderer>();
        m_Transform = gameObject.QueryComponent<Transform>();
    }

    void TearDown() override
    {
        // The base cleans up while the test clock is still registered. The old manager then goes
        // back before the clock is destroyed, so the table doesn't point at a destroyed object.
        StripRendererTest::TearDown();
        SetGlobalManager(kTimeManagerSlot, m_PreviousTime);
        DestroySingleObject(m_Time);
    }

    // Moves the object, lets a quarter second pass, updates the trail.
    void MoveAndUpdate(const Vector3f& position)
    {
        // The position must be set before the tick, as the update samples the transform when it
        // runs.
        m_Transform->SetPosition(position);
        Tick();
    }

    void Tick()
    {
        m_Time->Update();
        m_Trail->UpdateRenderer();
    }

    float Now() const { return static_cast<float>(m_Time->GetCurTime()); }

    TrailRenderer* m_Trail = nullptr;
    Transform* m_Transform = nullptr;
    TimeManager* m_Time = nullptr;

private:
    Object* m_PreviousTime = nullptr;
};

TEST_F(TrailRendererTest, ANewTrailFadesFromWhiteToTransparentOverFiveSeconds)
{
    EXPECT_EQ(m_Trail->GetTime(), 5.0f);
    EXPECT_FLOAT_EQ(m_Trail->GetMinVertexDistance(), 0.1f);
    EXPECT_EQ(m_Trail->GetColors().m_Color[3], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(m_Trail->GetColors().m_Color[4], ColorRGBA32(255, 255, 255, 0));
    EXPECT_FALSE(m_Trail->GetVisibleFlag());
}

TEST_F(TrailRendererTest, OnlyAMoveBeyondTheMinimumDistanceAddsAPoint)
{
    m_Trail->SetMinVertexDistance(0.5f);
    MoveAndUpdate(Vector3f(0, 0, 0));
    // Exactly the minimum distance isn't enough. The next move of only 0.0001 adds a point because
    // distance is measured from the last stored point, at 0, and not from the last position.
    MoveAndUpdate(Vector3f(0.5f, 0, 0));
    ASSERT_EQ(m_Trail->GetPoints().size(), 1u);
    MoveAndUpdate(Vector3f(0.5001f, 0, 0));
    ASSERT_EQ(m_Trail->GetPoints().size(), 2u);
    EXPECT_EQ(m_Trail->GetPoints().front().position, Vector3f(0.5001f, 0, 0));
    EXPECT_EQ(m_Trail->GetPoints().front().time, Now());
    // Without a move nothing is looked at.
    Tick();
    EXPECT_EQ(m_Trail->GetPoints().size(), 2u);
}

TEST_F(TrailRendererTest, PointsExpireAtTheFirstUpdateAfterTheirLifetime)
{
    m_Trail->SetTime(1.0f);
    MoveAndUpdate(Vector3f(0, 0, 0));
    const float added = m_Trail->GetPoints().back().time;
    // Four ticks of 0.25 make the point exactly 1 second old. Quarters are exact in binary, so the
    // comparison has no rounding to fear; the fifth tick, at 1.25, removes the point.
    while (Now() < added + 1.0f)
        Tick();
    // Exactly a lifetime old: still there.
    EXPECT_EQ(m_Trail->GetPoints().size(), 1u);
    Tick();
    EXPECT_TRUE(m_Trail->GetPoints().empty());

    MoveAndUpdate(Vector3f(1, 0, 0));
    MoveAndUpdate(Vector3f(2, 0, 0));
    m_Trail->SetTime(0.0f);
    // With a lifetime of zero, even the newest point is too old one tick later. Expiry needs no
    // move of the object.
    Tick();
    EXPECT_TRUE(m_Trail->GetPoints().empty());
}

TEST_F(TrailRendererTest, ThreePointsMakeItVisibleAndArmedAutodestructFiresOnlyAfterwards)
{
    auto* calls = static_cast<DelayedCallManager*>(
        Object::Produce(DelayedCallManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The destruction goes through delayed calls, so the test installs its own manager and decides
    // with Update when pending calls run.
    Object* previousCalls = GetGlobalManagerTable().managers[kDelayedCallManagerSlot];
    SetGlobalManager(kDelayedCallManagerSlot, calls);
    const int gameObjectID = m_Trail->GetGameObject()->GetInstanceID();
    m_Trail->SetTime(1.0f);
    m_Trail->SetAutodestruct(true);

    MoveAndUpdate(Vector3f(0, 0, 0));
    MoveAndUpdate(Vector3f(1, 0, 0));
    EXPECT_FALSE(m_Trail->GetVisibleFlag());
    // A trail with too few points to be visible must still get updates, or it could not grow.
    // Being armed alone doesn't destroy it, although it has no more points now than when it later
    // goes.
    EXPECT_TRUE(m_Trail->IsInUpdateList());
    EXPECT_EQ(m_Trail->GetAutodestructState(), TrailRenderer::kAutodestructArmed);
    MoveAndUpdate(Vector3f(2, 0, 0));
    EXPECT_TRUE(m_Trail->GetVisibleFlag());
    EXPECT_EQ(m_Trail->GetAutodestructState(), TrailRenderer::kAutodestructArmedAndGrown);
    calls->Update(kRunOnFrameUpdate);
    // Having grown, the trail still has three points, so running the pending calls leaves the
    // object alive.
    EXPECT_NE(LookUpLoadedObject(gameObjectID), nullptr);

    // Standing still, the points expire; down to two, the object goes.
    while (m_Trail->GetPoints().size() > 2)
        Tick();
    EXPECT_FALSE(m_Trail->GetVisibleFlag());
    calls->Update(kRunOnFrameUpdate);
    // Looked up by ID, because m_Trail and its object are gone by now.
    EXPECT_EQ(LookUpLoadedObject(gameObjectID), nullptr);

    SetGlobalManager(kDelayedCallManagerSlot, previousCalls);
    DestroySingleObject(calls);
}

TEST_F(TrailRendererTest, TheStripRunsFromTheObjectToTheOldestPointWithTheGradient)
{
    m_Trail->SetStartWidth(2.0f);
    m_Trail->SetEndWidth(1.0f);
    m_Trail->SetColor(0, ColorRGBA32(10, 20, 30, 40));
    MoveAndUpdate(Vector3f(0, 0, 5));
    MoveAndUpdate(Vector3f(0, 1, 5));
    // The object moves without an update, and by 0.05, less than the minimum distance. No point is
    // added, yet the drawn head must follow.
    m_Transform->SetPosition(Vector3f(0, 1.05f, 5));

    m_Trail->Render(0, m_Channels);
    const std::vector<LineStripVertex> strip = DrawnStrip();
    // Two pairs of vertices: the object's current position takes the place of the newest point,
    // and the oldest point ends the strip.
    ASSERT_EQ(strip.size(), 4u);
    EXPECT_EQ(Chunks()[0].triangleCount, 2);
    // Head at the object's position now, full start width; camera space has z negated.
    ExpectNearVector(strip[0].position, Vector3f(-1, 1.05f, -5));
    // Half the end width, 0.5, to the side. This point is a quarter second old out of five, yet it
    // has the full end width and end colour, so both run along the strip and not with age.
    ExpectNearVector(strip[3].position, Vector3f(0.5f, 0, -5));
    EXPECT_EQ(strip[0].color, ColorRGBA32(10, 20, 30, 40));
    EXPECT_EQ(strip[2].color, ColorRGBA32(255, 255, 255, 0));
}

TEST_F(TrailRendererTest, BoundsGrowBetweenRendersAndEachRenderReplacesThem)
{
    m_Trail->SetStartWidth(0.5f);
    m_Trail->SetEndWidth(0.25f);
    MoveAndUpdate(Vector3f(0, 0, 5));
    MoveAndUpdate(Vector3f(4, 0, 5));
    // Grown from the zero box by each newest point.
    EXPECT_EQ(m_Trail->GetBounds(), AABB(Vector3f(2, 0, 2.5f), Vector3f(2, 0, 2.5f)));
    EXPECT_EQ(m_Trail->GetWorldState(), m_Trail->GetBounds());

    m_Trail->Render(0, m_Channels);
    // The points span x from 0 to 4, and the box is larger by 0.5, the wider of the two widths, on
    // every side.
    EXPECT_EQ(m_Trail->GetBounds(), AABB(Vector3f(2, 0, 5), Vector3f(2.5f, 0.5f, 0.5f)));
    m_Transform->SetPosition(Vector3f(1, 1, 6));
    m_Trail->UpdateTransformInfo();
    // The box centre relative to the moved object: (2, 0, 5) - (1, 1, 6) = (1, -1, -1).
    ExpectNearVector(m_Trail->GetTransformInfo().localAABB.m_Center, Vector3f(1, -1, -1));
}

TEST_F(TrailRendererTest, StoredAutodestructArmsButKeepsAGrownTrailAsItIs)
{
    TrailRenderer& stored = *NewTestObject<TrailRenderer>();
    stored.SetTime(2.5f);
    stored.SetColor(2, ColorRGBA32(1, 2, 3, 4));
    stored.SetAutodestruct(true);
    const std::vector<std::uint8_t> armed = WriteObjectBytes(stored);
    stored.SetAutodestruct(false);
    const std::vector<std::uint8_t> off = WriteObjectBytes(stored);
    DestroyObjectLocked(&stored);

    TrailRenderer& copy = *NewTestObject<TrailRenderer>();
    EXPECT_EQ(ReadObjectBytes(copy, armed), armed.size());
    EXPECT_EQ(copy.GetAutodestructState(), TrailRenderer::kAutodestructArmed);
    EXPECT_EQ(copy.GetTime(), 2.5f);
    EXPECT_EQ(copy.GetColors().m_Color[2], ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(WriteObjectBytes(copy), armed);
    TypeTree tree;
    BuildTypeTree(copy, tree, 0);
    DestroyObjectLocked(&copy);
    ASSERT_GE(tree.m_Children.size(), 6u);
    // The component's own fields come first in the tree, so the last six are taken, with the flags
    // cut down to the one bit compared here.
    std::vector<std::pair<std::string, std::uint32_t>> fields;
    for (auto it = std::prev(tree.m_Children.end(), 6); it != tree.m_Children.end(); ++it)
        fields.emplace_back(it->m_Name, it->m_MetaFlag & 2048u);
    EXPECT_EQ(fields, (std::vector<std::pair<std::string, std::uint32_t>>{{"m_Time", 2048},
                                                                           {"m_StartWidth", 2048},
                                                                           {"m_EndWidth", 2048},
                                                                           {"m_Colors", 2048},
                                                                           {"m_MinVertexDistance", 0},
                                                                           {"m_Autodestruct", 0}}));
    const TypeTree& colors = *std::prev(tree.m_Children.end(), 3);
    EXPECT_EQ(colors.m_Type, "Gradient");
    ASSERT_EQ(colors.m_Children.size(), 5u);
    EXPECT_EQ(colors.m_Children.back().m_Name, "m_Color[4]");

    m_Trail->SetAutodestruct(true);
    for (float x : {0.0f, 1.0f, 2.0f})
        MoveAndUpdate(Vector3f(x, 0, 0));
    ASSERT_EQ(m_Trail->GetAutodestructState(), TrailRenderer::kAutodestructArmedAndGrown);
    // The stored value is only on or off. Reading on must not set a grown trail back to merely
    // armed, or it would have to grow again before it could go; reading off does clear the state.
    ReadObjectBytes(*m_Trail, armed);
    EXPECT_EQ(m_Trail->GetAutodestructState(), TrailRenderer::kAutodestructArmedAndGrown);
    ReadObjectBytes(*m_Trail, off);
    EXPECT_EQ(m_Trail->GetAutodestructState(), TrailRenderer::kAutodestructOff);
}
} // namespace
