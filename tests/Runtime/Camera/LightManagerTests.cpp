/*
 * Tests how the light manager picks a main directional light, culls lights against a view and
 * gathers the ranked lights that reach an object. CullLights fills the active list, which Collect
 * then reads for a box, so the lights of an object are only asked for between CullLights and
 * EndLightCulling. The choice of main light and the lookup by type and layer work without that
 * bracket. Invisible lights can stay in the active list, because they may still light objects.
 */
#include "Runtime/Camera/LightManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/Camera/Light.h"
#include "Runtime/Geometry/Quaternion.h"
#include "tests/Runtime/Camera/LightTestScene.h"

namespace
{
constexpr float kPi = 3.14159265358979f;

// The ranked lights of a unit-extent box at centre.
std::vector<ObjectLight> Collect(const LightManager& manager, const Vector3f& centre, int layer = 0,
                                 bool excludeAutoLights = false)
{
    const AABB local(Vector3f::zero, Vector3f(1, 1, 1));
    Matrix4x4f world;
    // The world matrix only translates, so the world box passed below is the local box moved to
    // the centre.
    world.SetTranslate(centre);
    dynamic_array<std::uint8_t> block(kMemDefault);
    // Whatever the block already holds is kept.
    block.SetSize(16);
    // The layer becomes a single mask bit and must lie within 0 to 31. The lights are appended to
    // the block, which is why it grows by count entries from 16 bytes and reading starts at byte
    // 16.
    const int count = CollectObjectLights(manager, AABB(centre, local.m_Extent), local, world, 1.0f, 1u << layer,
                                          block, excludeAutoLights);
    EXPECT_EQ(block.size(), 16 + count * sizeof(ObjectLight));
    const auto* lights = reinterpret_cast<const ObjectLight*>(block.data() + 16);
    // Copied out because the block is freed on return.
    return std::vector<ObjectLight>(lights, lights + count);
}

// Holds the device and scene for each test, with a shortcut for directional lights of a given
// intensity.
class LightManagerTest : public ::testing::Test
{
protected:
    Light& Directional(float intensity)
    {
        Light& light = scene.MakeLight(Light::kDirectional);
        light.SetIntensity(intensity);
        return light;
    }

    // Declared before the scene, so it is constructed first and destroyed last, and covers the
    // scene's whole lifetime.
    ScopedLightRecordingDevice scoped;
    LightTestScene scene;
};

TEST_F(LightManagerTest, TheFirstOfEquallyBrightDirectionalLightsStaysMainUntilDimmed)
{
    Light& first = Directional(1.0f);
    Light& second = Directional(1.0f);
    EXPECT_EQ(scene.Manager().GetMainLight(), &first);
    // The setters alone bring about a new choice; no explicit search is needed. The tie at 1.0
    // goes to the earlier light, and the dimmed one returns once its rival is disabled.
    first.SetIntensity(0.5f);
    EXPECT_EQ(scene.Manager().GetMainLight(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(scene.Manager().GetMainLight(), &first);
}

TEST_F(LightManagerTest, UnimportantAndBakedLightsNeverBecomeMainAndShadowsWeighSixteenfold)
{
    // Both excluded lights are far brighter than the later candidates, so they would win if
    // intensity alone decided.
    Light& unimportant = Directional(8.0f);
    unimportant.SetRenderMode(Light::kRenderNotImportant);
    Light& baked = Directional(8.0f);
    baked.SetActuallyLightmapped(true);
    baked.SetLightmapping(Light::kLightmappingBakedOnly);
    scene.Manager().FindMainLight();
    EXPECT_EQ(scene.Manager().GetMainLight(), nullptr);

    Light& bright = Directional(1.0f);
    Light& shadowed = Directional(0.1f);
    EXPECT_EQ(scene.Manager().GetMainLight(), &bright);
    // With the factor of 16 the shadowed light counts as 0.1 * 16 = 1.6 and beats 1.0; before this
    // call it loses.
    shadowed.SetShadowType(1);
    EXPECT_EQ(scene.Manager().GetMainLight(), &shadowed);
    // A point light is never main, however bright.
    scene.MakeLight(Light::kPoint).SetIntensity(8.0f);
    EXPECT_EQ(scene.Manager().GetMainLight(), &shadowed);
}

TEST_F(LightManagerTest, CullingKeepsLightsThatCanReachTheView)
{
    Light& sun = Directional(1.0f);
    Light& ahead = scene.MakeLight(Light::kPoint, Vector3f(0, 0, 20));
    // Its range of 10 covers z from -30 to -10, so it cannot reach the view, yet it stays in the
    // list marked invisible.
    Light& behind = scene.MakeLight(Light::kPoint, Vector3f(0, 0, -20));
    // Pointing away from the camera from just past the far plane: its sphere
    // reaches into the view, its cone does not.
    Light& pastFar = scene.MakeLight(Light::kSpot, Vector3f(0, 0, 105));
    // Neither of the next two lights may enter the active list: one is an area light, the other
    // has an empty culling mask. That leaves four of the six.
    scene.MakeLight(Light::kArea, Vector3f(0, 0, 5));
    scene.MakeLight(Light::kPoint, Vector3f(0, 0, 5)).SetCullingMask(0);

    scene.Manager().CullLights(ViewAlongZ());
    EXPECT_TRUE(scene.Manager().IsCulling());
    const auto& active = scene.Manager().GetActiveLights();
    ASSERT_EQ(active.size(), 4u);
    EXPECT_EQ(active[0].light, &sun);
    EXPECT_TRUE(active[0].visible);
    // A directional light has no position that limits it, so its bounds are infinite.
    EXPECT_TRUE(std::isinf(active[0].worldBounds.m_Extent.x));
    EXPECT_EQ(active[1].light, &ahead);
    EXPECT_TRUE(active[1].visible);
    EXPECT_EQ(active[1].worldBounds, AABB(Vector3f(0, 0, 20), Vector3f(10, 10, 10)));
    EXPECT_EQ(active[2].light, &behind);
    EXPECT_FALSE(active[2].visible);
    EXPECT_EQ(active[3].light, &pastFar);
    EXPECT_FALSE(active[3].visible);
    // The cone's box: apex at 105, far corners ±range·tan(15°) at 115.
    const float halfWidth = 10.0f * std::tan(15.0f * kPi / 180.0f);
    // The box runs from the apex at z = 105 to the cone's base at 115, so its centre is 110. Its
    // half-width is 10 * tan(15°) ≈ 2.68.
    EXPECT_NEAR(active[3].worldBounds.m_Center.z, 110.0f, 1e-4f);
    EXPECT_NEAR(active[3].worldBounds.m_Extent.x, halfWidth, 1e-4f);

    // Invisible, yet it still lights what it overlaps.
    const std::vector<ObjectLight> lit = Collect(scene.Manager(), Vector3f(0, 0, 110));
    // The object spans z 109 to 111: the sun reaches it everywhere, the spot light from 105, and
    // both point lights are too far away.
    ASSERT_EQ(lit.size(), 2u);
    EXPECT_EQ(lit[1].light, &pastFar);
    EXPECT_FALSE(lit[1].visible);

    scene.Manager().EndLightCulling();
    EXPECT_FALSE(scene.Manager().IsCulling());
    // Ending the culling releases the list's memory instead of just clearing it.
    EXPECT_EQ(scene.Manager().GetActiveLights().capacity(), 0u);
}

TEST_F(LightManagerTest, PointLightsReachAnObjectByDistanceFromItsBox)
{
    // The nearest point of the box is (1, 1, 0), at a distance of √(1.1² + 1.1²) ≈ 1.56, within
    // range 2 although the box centre is 2.97 away.
    Light& corner = scene.MakeLight(Light::kPoint, Vector3f(2.1f, 2.1f, 0.0f));
    corner.SetRange(2.0f);
    // Each axis is only 1.5 from the box, so the light's bounding box overlaps it, but the true
    // distance is 1.5 * √3 ≈ 2.6, beyond range 2.
    Light& farther = scene.MakeLight(Light::kPoint, Vector3f(2.5f, 2.5f, 2.5f));
    farther.SetRange(2.0f);
    scene.Manager().CullLights(ViewAlongZ());
    const std::vector<ObjectLight> lit = Collect(scene.Manager(), Vector3f::zero);
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_EQ(lit[0].light, &corner);
    scene.Manager().EndLightCulling();
}

TEST_F(LightManagerTest, SpotLightsReachOnlyWhatIsInsideTheirCone)
{
    // Shining along +z from the origin, 60° wide, range 10.
    Light& spot = scene.MakeLight(Light::kSpot);
    spot.SetSpotAngle(60.0f);
    scene.Manager().CullLights(ViewAlongZ());
    // The second box below spans x 5.5 to 7.5 and z 2 to 4. It overlaps the cone's box, whose
    // half-width is 10 * tan(30°) ≈ 5.77, but at z = 4 the cone itself is only about 2.3 wide on
    // each side.
    EXPECT_EQ(Collect(scene.Manager(), Vector3f(0, 0, 5)).size(), 1u);
    // Inside the cone's box, outside the cone.
    EXPECT_EQ(Collect(scene.Manager(), Vector3f(6.5f, 0, 3)).size(), 0u);
    scene.Manager().EndLightCulling();
}

TEST_F(LightManagerTest, RankingPutsImportantLightsFirstAndHonoursLayersAndLightmapping)
{
    Light& bright = Directional(1.0f);
    Light& dimImportant = Directional(0.01f);
    dimImportant.SetRenderMode(Light::kRenderImportant);
    Light& unimportant = Directional(8.0f);
    unimportant.SetRenderMode(Light::kRenderNotImportant);
    Light& near = scene.MakeLight(Light::kPoint, Vector3f(0, 0, 1));
    Light& notLayer5 = Directional(1.0f);
    // Every bit but layer 5 is set, so this light must be missing from the first collection and
    // present in the second, on layer 4.
    notLayer5.SetCullingMask(~(1u << 5));
    Light& auto5 = Directional(0.5f);
    // Only the lightmapped flag is set, not the baked-only mode, so the light still counts unless
    // the caller asks to exclude such lights.
    auto5.SetActuallyLightmapped(true);

    scene.Manager().CullLights(ViewAlongZ());
    const std::vector<ObjectLight> lit = Collect(scene.Manager(), Vector3f::zero, 5);
    std::vector<Light*> order;
    for (const ObjectLight& entry : lit)
        order.push_back(entry.light);
    // The unimportant light comes last despite its intensity of 8; the others go by falling
    // importance: 1000.01, 1, 0.8 and 0.5.
    EXPECT_EQ(order, (std::vector<Light*>{&dimImportant, &bright, &near, &auto5, &unimportant}));
    EXPECT_FLOAT_EQ(lit[0].importance, 1000.0f + 0.01f);
    // Distance 1 from the box centre at range 10: 1 / (1 + 25 / 100).
    EXPECT_FLOAT_EQ(lit[2].importance, 0.8f);

    const std::vector<ObjectLight> withoutAuto = Collect(scene.Manager(), Vector3f::zero, 4, true);
    // Layer 4 is in the mask of each of the six lights, so only the excluded one is missing.
    EXPECT_EQ(withoutAuto.size(), 5u);
    for (const ObjectLight& entry : withoutAuto)
        EXPECT_NE(entry.light, &auto5);
    scene.Manager().EndLightCulling();
}

TEST_F(LightManagerTest, ScriptsFindLightsByTypeAndLayer)
{
    Light& sun = Directional(1.0f);
    sun.SetCullingMask(1u << 3);
    // Same type but another layer, so the first query must leave it out.
    Directional(1.0f).SetCullingMask(1u << 4);
    scene.MakeLight(Light::kPoint);
    EXPECT_EQ(scene.Manager().GetLights(Light::kDirectional, 3), (std::vector<Light*>{&sun}));
    // The point light's mask was not changed and includes layer 3.
    EXPECT_EQ(scene.Manager().GetLights(Light::kPoint, 3).size(), 1u);
    EXPECT_TRUE(scene.Manager().GetLights(Light::kSpot, 3).empty());
    // A layer that does not exist matches no culling mask.
    EXPECT_TRUE(scene.Manager().GetLights(Light::kPoint, 32).empty());
}
} // namespace
