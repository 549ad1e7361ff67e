/*
 * Checks how groups of detail levels register with a shared manager and how that manager turns a
 * camera into one level mask per group slot. Each group holds an index into the manager's records,
 * and slot 0 is a dummy that selects nothing. Level heights become distance thresholds, scaled by
 * the group's size and its transform, which are compared with the camera distance times a size
 * term. Scene nodes of claimed renderers carry the group's index and their own level bits, so both
 * must follow when a slot moves or a group is disabled.
 */
#include "Runtime/Camera/LODGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Misc/LODGroupManagerHooks.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/TestRenderer.h"

namespace
{
// Builds levels that have heights but no renderers; tests fill in the renderers where they matter.
std::vector<LOD> Levels(std::initializer_list<float> heights)
{
    std::vector<LOD> levels;
    for (float height : heights)
    {
        LOD level;
        level.screenRelativeHeight = height;
        levels.push_back(level);
    }
    return levels;
}

// Places the camera on the negative z axis, so the distance to a group at the origin is exactly
// the argument. The 60 degree field of view is what makes the size term 2 tan 30°.
CullingParameters CameraAt(float distance)
{
    CullingParameters parameters;
    parameters.lodPosition = Vector3f(0, 0, -distance);
    parameters.lodFieldOfView = 60.0f;
    return parameters;
}

// Supplies a scene and groups that are destroyed after each test. The manager is reached through a
// global pointer, so its settings would otherwise leak into later tests.
class LODGroupTest : public ::testing::Test
{
protected:
    ~LODGroupTest() override
    {
        // A destructor's body runs before its members are destroyed, so the groups go while the
        // scene fixture still exists.
        for (GameObject* gameObject : m_Made)
            DestroyObjectImmediately(gameObject);
        Manager().SetLODBias(1.0f);
        Manager().SetMaximumLODLevel(0);
    }
    static LODGroupManager& Manager() { return *GetLODGroupManagerPtr(); }
    // Replaces the levels a new group starts with by the given ones. The game object is destroyed
    // by the fixture, so a test must not destroy it as well.
    LODGroup& MakeGroup(std::vector<LOD> levels, const char* name = "Group")
    {
        GameObject& gameObject = CreateGameObject(name, {"Transform", "LODGroup"});
        m_Made.push_back(&gameObject);
        LODGroup& group = *gameObject.QueryComponent<LODGroup>();
        group.SetLODs(levels);
        return group;
    }
    // Bit i of the result stands for level i; two bits mean a cross-fade and 0 means nothing is
    // drawn. The group's index is fetched on each call because removing another group can change
    // it.
    std::uint8_t MaskAt(const LODGroup& group, float distance)
    {
        return Manager().ComputeLODMasks(CameraAt(distance))[group.GetLODGroupIndex()];
    }

    SceneFixture fixture;

private:
    std::vector<GameObject*> m_Made;
};

TEST_F(LODGroupTest, ASecondResetGivesThreeLevelsAndRegistrationTakesASlot)
{
    // Made without MakeGroup, which would overwrite the default levels under test, and therefore
    // destroyed by hand at the end.
    GameObject& gameObject = CreateGameObject("Fresh", {"Transform", "LODGroup"});
    LODGroup& group = *gameObject.QueryComponent<LODGroup>();
    ASSERT_EQ(group.GetLODCount(), 3);
    EXPECT_FLOAT_EQ(group.GetLOD(0).screenRelativeHeight, 0.6f);
    EXPECT_FLOAT_EQ(group.GetLOD(2).screenRelativeHeight, 0.1f);
    // Slot 0 is the dummy, so a registered group has to sit above it.
    EXPECT_GT(group.GetLODGroupIndex(), 0);
    DestroyObjectImmediately(&gameObject);
}

TEST_F(LODGroupTest, ThePerspectiveCameraPicksTheLevelByDistance)
{
    LODGroup& group = MakeGroup(Levels({0.6f, 0.3f, 0.1f}));
    struct Case
    {
        float distance;
        std::uint8_t mask;
    };
    // The size term is 2 tan 30° ≈ 1.1547: level i holds while d < (1 / height i) / 1.1547.
    const Case cases[] = {{0.5f, 1}, {1.44f, 1}, {1.45f, 2}, {2.88f, 2}, {2.89f, 4}, {8.66f, 4}, {8.67f, 0}};
    // The cases sit on both sides of each switch: 1.667 / 1.1547 ≈ 1.443, 3.333 / 1.1547 ≈ 2.887
    // and 10 / 1.1547 ≈ 8.660. Beyond the last one no level holds and the mask is 0.
    for (const Case& c : cases)
        EXPECT_EQ(MaskAt(group, c.distance), c.mask) << c.distance;

    Manager().SetMaximumLODLevel(1);
    EXPECT_EQ(MaskAt(group, 0.5f), 2) << "level 0 is never chosen";
    // Put back first, so that the bias is tested with level 0 allowed again. The first switch then
    // moves from 1.443 to 2.887.
    Manager().SetMaximumLODLevel(0);
    InstalledHooks<LODGroupManagerHooks>::Get().SetLODBias(2.0f);
    EXPECT_EQ(MaskAt(group, 2.88f), 1) << "bias 2 doubles the switch distances";
    EXPECT_EQ(MaskAt(group, 2.89f), 2);
}

TEST_F(LODGroupTest, TheTransitionBandCrossFadesTwoLevels)
{
    LODGroup& group = MakeGroup(Levels({0.6f, 0.3f, 0.1f}));
    group.SetScreenRelativeTransitionHeight(0.1f);
    const int index = group.GetLODGroupIndex();
    // The band is the gap between the thresholds for heights 0.5 (0.6 less the transition height)
    // and 0.6: 2 - 1.667 = 0.333.
    EXPECT_NEAR(Manager().GetRecord(index).fadeDistance, 1.0f / 0.5f - 1.0f / 0.6f, 1e-5f);
    const float size = 2.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    // Dividing by the size term puts the scaled distance at 1.6666, just short of the 1.6667
    // threshold, so level 0 has almost faded out and both bits are set. The fades read below take
    // no camera and refer to this computation, so it has to come first.
    EXPECT_EQ(MaskAt(group, 1.6666f / size), 3);
    EXPECT_LT(Manager().GetFade(index), 0.05f);
    EXPECT_LT(Manager().CalculateLODFade(index, 1), 0.05f) << "level 0 fades out";
    // The second argument is a renderer's level mask. Uncapped, level 1 would be at about 1 -
    // 0.0002 = 0.9998, above the cap of 0.999.
    EXPECT_FLOAT_EQ(Manager().CalculateLODFade(index, 2), 0.999f) << "level 1 fades in, capped";
    EXPECT_FLOAT_EQ(Manager().CalculateLODFade(index, 3), 0.999f) << "listed in both levels";
    EXPECT_FLOAT_EQ(Manager().CalculateLODFade(index, 0), 0.999f) << "in no group";
    // The scaled distance is 1.1547, short of the band's start at 1.3333.
    EXPECT_EQ(MaskAt(group, 1.0f), 1) << "outside the band: one level";
}

TEST_F(LODGroupTest, TheOrthographicCameraUsesItsSizeAlone)
{
    LODGroup& group = MakeGroup(Levels({0.6f, 0.3f, 0.1f}));
    CullingParameters parameters;
    parameters.isOrthographic = true;
    // At this distance a perspective camera would select no level, so a non-zero mask shows that
    // distance is ignored. The size term 2 lies between 1 / 0.6 ≈ 1.67 and 1 / 0.3 ≈ 3.33, which
    // selects level 1.
    parameters.lodPosition = Vector3f(0, 0, -1000);
    parameters.lodOrthographicSize = 1.0f; // size term 2: below 1 / 0.3 only
    EXPECT_EQ(Manager().ComputeLODMasks(parameters)[group.GetLODGroupIndex()], 2);
}

TEST_F(LODGroupTest, ClaimedRenderersCarryTheGroupInTheirNodes)
{
    std::vector<TestRenderer*> renderers = fixture.MakeRegistered(3);
    std::vector<LOD> levels = Levels({0.6f, 0.3f});
    // Renderer 2 is listed in both levels, so its mask combines bits 1 and 2 into 3. The null
    // entry must be passed over.
    levels[0].renderers = {{renderers[0]}, {renderers[2]}, {PPtr<Renderer>()}};
    levels[1].renderers = {{renderers[1]}, {renderers[2]}};
    LODGroup& group = MakeGroup(levels);
    Mirun::Scene& scene = *fixture.scene;
    const int index = group.GetLODGroupIndex();
    EXPECT_EQ(scene.GetNode(renderers[0]->GetSceneHandle()).lodMask, 1u);
    EXPECT_EQ(scene.GetNode(renderers[1]->GetSceneHandle()).lodMask, 2u);
    EXPECT_EQ(scene.GetNode(renderers[2]->GetSceneHandle()).lodMask, 3u);
    EXPECT_EQ(scene.GetNode(renderers[1]->GetSceneHandle()).lodGroupIndex, index);
    // Four entries are valid, but the renderer listed twice is cached once.
    EXPECT_EQ(group.GetCachedRenderers().size(), 3u) << "the missing renderer is skipped";

    // A renderer refreshing its node takes the same values from the group.
    renderers[2]->UpdateSceneNode();
    EXPECT_EQ(scene.GetNode(renderers[2]->GetSceneHandle()).lodMask, 3u);

    // A disabled group reports index 0, whereas an unregistered one reports -1. Its renderers'
    // nodes are pointed at the dummy slot, whose mask stays 0.
    group.SetEnabled(false);
    EXPECT_EQ(group.GetLODGroupIndex(), 0);
    EXPECT_EQ(scene.GetNode(renderers[0]->GetSceneHandle()).lodGroupIndex, 0) << "the dummy slot never matches";
    EXPECT_EQ(Manager().ComputeLODMasks(CameraAt(0.5f))[0], 0);
    // A transform change normally rewrites the group's record; with index 0 that write would land
    // in the dummy slot shared by disabled groups.
    group.GetGameObject()->QueryComponent<Transform>()->SetLocalScale(Vector3f(4, 4, 4));
    EXPECT_EQ(Manager().GetRecord(0).lodCount, 0) << "a disabled group never writes the dummy slot";
    EXPECT_EQ(Manager().GetRecord(0).group, nullptr);

    GameObject* destroyed = renderers[0]->GetGameObject();
    // The fixture has to let go of the object before it is destroyed here, or it would be left
    // with a dangling pointer.
    fixture.Forget(destroyed);
    DestroyObjectImmediately(destroyed);
    EXPECT_EQ(group.GetCachedRenderers().size(), 2u);
}

TEST_F(LODGroupTest, ARendererInTwoGroupsStaysWithTheFirstAndIsReportedOncePerRegistration)
{
    TestRenderer& renderer = fixture.MakeRenderer("Shared");
    std::vector<LOD> levels = Levels({0.5f});
    levels[0].renderers = {{&renderer}};
    LODGroup& first = MakeGroup(levels, "First");
    // Capturing starts after the first group exists, so only the second group's conflict is
    // recorded. The message names the newcomer before the owner.
    LogCapture log;
    LODGroup& second = MakeGroup(levels, "Second");
    EXPECT_TRUE(log.Contains("Renderer 'Shared' is registered with more than one LODGroup ('Second' and 'First')."));
    const std::size_t reports = log.Count();
    EXPECT_EQ(renderer.GetLODGroup(), &first);
    // Refreshing registers the renderers again, which repeats the report exactly once and does not
    // take the renderer from its owner.
    second.Refresh();
    EXPECT_EQ(log.Count(), reports + 1);
}

TEST_F(LODGroupTest, RemovingAGroupMovesTheLastSlotAndItsRenderersFollow)
{
    std::vector<TestRenderer*> renderers = fixture.MakeRegistered(1);
    LODGroup& first = MakeGroup(Levels({0.5f}));
    std::vector<LOD> levels = Levels({0.5f});
    levels[0].renderers = {{renderers[0]}};
    LODGroup& last = MakeGroup(levels);
    const int firstIndex = first.GetLODGroupIndex();
    // The last record is moved into the freed slot. The moved group and its renderers' nodes must
    // both get the new index, or the nodes would look up another slot's mask.
    first.SetRegistered(false);
    EXPECT_EQ(first.GetLODGroupIndex(), -1);
    EXPECT_EQ(last.GetLODGroupIndex(), firstIndex);
    EXPECT_EQ(fixture.scene->GetNode(renderers[0]->GetSceneHandle()).lodGroupIndex, firstIndex);
    EXPECT_EQ(Manager().GetRecord(firstIndex).group, &last);
}

TEST_F(LODGroupTest, MovingRewritesThePointAndScalingTheThresholds)
{
    LODGroup& group = MakeGroup(Levels({0.5f}));
    const int index = group.GetLODGroupIndex();
    Transform& transform = *group.GetGameObject()->QueryComponent<Transform>();
    transform.SetLocalPosition(Vector3f(1, 2, 3));
    EXPECT_EQ(Manager().GetRecord(index).worldReferencePoint, Vector3f(1, 2, 3));
    // The threshold is the reciprocal of the height, 1 / 0.5 = 2, at size 1 and scale 1.
    EXPECT_FLOAT_EQ(Manager().GetRecord(index).thresholds[0], 2.0f);
    // The largest absolute axis scale counts, here 3 from -3, giving 2 * 3 = 6. Size 2 then
    // doubles that to 12.
    transform.SetLocalScale(Vector3f(1, -3, 2));
    EXPECT_FLOAT_EQ(Manager().GetRecord(index).thresholds[0], 6.0f);
    group.SetSize(2.0f);
    EXPECT_FLOAT_EQ(Manager().GetRecord(group.GetLODGroupIndex()).thresholds[0], 12.0f);
}

TEST_F(LODGroupTest, ExtremeLevelsNeverBreakSelection)
{
    // Only eight of the ten levels are kept, as many as the 8-bit mask has bits.
    std::vector<LOD> many = Levels({0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.05f});
    LODGroup& group = MakeGroup(many);
    EXPECT_EQ(group.GetLODCount(), 8);
    // The reciprocal of height 0 is infinity, so such a level is never left, whatever the
    // distance.
    LODGroup& zero = MakeGroup(Levels({0.0f}));
    EXPECT_TRUE(std::isinf(Manager().GetRecord(zero.GetLODGroupIndex()).thresholds[0]));
    EXPECT_EQ(MaskAt(zero, 1e6f), 1) << "an infinite threshold always holds";
}

TEST(PrimaryLODBitTest, OneBitIsItselfACrossFadeItsLowerBit)
{
    // The result is the lowest set bit: 6 is binary 110 and gives 2, 0xC0 gives 0x40.
    const std::uint32_t cases[][2] = {{1, 1}, {2, 2}, {0x80, 0x80}, {3, 1}, {6, 2}, {0xC0, 0x40}};
    for (const auto& c : cases)
        EXPECT_EQ(PrimaryLODBit(c[0]), c[1]) << c[0];
}
TEST_F(LODGroupTest, TheStoredOrderDiffersFromTheFieldOrder)
{
    LODGroup& group = MakeGroup(Levels({0.5f}));
    TypeTree tree;
    BuildTypeTree(group, tree, 0);
    std::vector<std::string> names;
    // Names are collected in stored order, so moving a field fails the comparison even when the
    // set of fields is unchanged.
    for (const TypeTree& field : tree.m_Children)
        names.push_back(field.m_Name);
    EXPECT_EQ(names, (std::vector<std::string> {"m_GameObject", "m_LocalReferencePoint", "m_Size",
                                                "m_ScreenRelativeTransitionHeight", "m_LODs", "m_Enabled"}));
    EXPECT_EQ(tree.m_Children.back().m_MetaFlag & 1u, 1u);
}
} // namespace
