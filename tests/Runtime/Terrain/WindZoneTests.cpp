/*
 * Tests wind from a single zone up to the shader: the stored fields, the force of spherical and
 * directional zones, the manager's sum over zones, and the value a tree writes to its renderer's
 * property block. A force is a four-component vector whose x, y and z are the push and whose w is
 * the turbulence. Zones start with strength and turbulence 1 and no pulse, so most expected values
 * are plain fractions or whole numbers.
 */
#include "Runtime/Terrain/WindZone.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Geometry/Rotation.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Terrain/Tree.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"

namespace
{
class WindZoneTest : public TerrainTest
{
protected:
    // A steady zone (no pulse) of main strength 1 and turbulence 1.
    WindZone& MakeZone(const Vector3f& position, int mode, float yawDegrees = 0.0f)
    {
        GameObject& gameObject = MakeObject({"Transform", "WindZone"});
        auto* transform = gameObject.QueryComponent<Transform>();
        transform->SetPosition(position);
        // Yaw is given in degrees and converted to radians. A directional zone blows along its
        // forward axis, so 0 pushes towards +z, 90 towards +x and 180 towards -z.
        transform->SetLocalRotation(EulerToQuaternion(Vector3f(0, yawDegrees * std::numbers::pi_v<float> / 180, 0)));
        WindZone& zone = *gameObject.QueryComponent<WindZone>();
        zone.SetMode(mode);
        zone.SetWindPulseMagnitude(0.0f);
        return zone;
    }
    static Vector4f Total(const AABB& box) { return WindManager::GetInstance().ComputeWindForce(box); }
};

// Compares with a tolerance because rotations and cosines leave rounding errors. A failure names
// the component but reports a line in this helper, not the caller's.
void ExpectNear(const Vector4f& actual, const Vector4f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
    EXPECT_NEAR(actual.w, expected.w, 1e-5f);
}
} // namespace

TEST_F(WindZoneTest, StoredFieldsFollowTheBehaviourOnes)
{
    TypeTree zoneTree;
    BuildTypeTree(MakeZone({0, 0, 0}, kWindZoneDirectional), zoneTree, 0);
    std::vector<std::string> zoneFields;
    for (const TypeTree& field : zoneTree.m_Children)
        zoneFields.push_back(field.m_Name + ":" + field.m_Type);
    // Comparing whole vectors checks the order of the fields as well as their names and types.
    EXPECT_EQ(zoneFields, (std::vector<std::string>{"m_GameObject:PPtr<GameObject>", "m_Enabled:UInt8", "m_Mode:int",
                                                    "m_Radius:float", "m_WindMain:float", "m_WindTurbulence:float",
                                                    "m_WindPulseMagnitude:float", "m_WindPulseFrequency:float"}));

    TypeTree treeTree;
    BuildTypeTree(*MakeObject({"Transform", "Tree"}).QueryComponent<Tree>(), treeTree, 0);
    // A tree stores no settings of its own, not even m_Enabled. The assertion also keeps front()
    // from being called on an empty list.
    ASSERT_EQ(treeTree.m_Children.size(), 1u);
    EXPECT_EQ(treeTree.m_Children.front().m_Name, "m_GameObject");
}

TEST_F(WindZoneTest, ASphericalZoneBlowsOutwardsAndFadesAtItsRadius)
{
    WindZone& zone = MakeZone({0, 0, 0}, kWindZoneSpherical);
    struct Case
    {
        AABB box;
        float radius;
        Vector4f force;
    };
    // The fade is 1 - distance² / radius², so the first box, 10 away with radius 20, gets 1 - 100
    // / 400 = 0.75 for push and turbulence alike. The point aimed at is the centre raised by half
    // the vertical extent: -2 + 4 / 2 and -1 + 2 / 2 are both 0, which is the zone's own position,
    // so those boxes have no direction to be pushed in.
    const Case cases[] = {
        {AABB({10, 0, 0}, {0, 0, 0}), 20, {0.75f, 0, 0, 0.75f}},
        // The nearest point of the box is 25 away.
        {AABB({30, 0, 0}, {5, 5, 5}), 20, {0, 0, 0, 0}},
        // Aimed at half the box's height above its centre.
        {AABB({0, -2, 0}, {1, 4, 1}), 20, {0, 0, 0, 1}},
        // Inside the box at its pushing point: no direction, only turbulence.
        {AABB({0, -1, 0}, {1, 2, 1}), 20, {0, 0, 0, 1}},
        // No reach: nothing rather than 0 / 0.
        {AABB({0, 0, 0}, {1, 1, 1}), 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // One zone serves all cases, so its radius must be set before each. The time passed below
        // has no effect while the pulse magnitude is 0.
        zone.SetRadius(c.radius);
        ExpectNear(zone.ComputeWindForce(c.box, 3.0f), c.force);
    }
    zone.SetRadius(20);
    // The fade uses the nearest point, 2 away, while the direction goes to a point higher in the
    // box; here both lie straight up, giving 0.99.
    const Vector4f up = zone.ComputeWindForce(AABB({0, 4, 0}, {0, 2, 0}), 0.0f);
    // The box starts 2 above the zone.
    EXPECT_NEAR(up.y, 1.0f - 4.0f / 400.0f, 1e-5f) << "pointing up from the zone, faded by the squared distance";
}

TEST_F(WindZoneTest, ThePulseFollowsPositionAndTime)
{
    WindZone& zone = MakeZone({0, 0, 0}, kWindZoneDirectional);
    // Without a magnitude the pulse is exactly 1 anywhere at any time.
    EXPECT_EQ(zone.ComputeWindForce(AABB({13, 0, 7}, {1, 1, 1}), 42.0f), Vector4f(0, 0, 1, 1));

    zone.SetWindPulseMagnitude(0.5f);
    zone.SetWindPulseFrequency(0.5f);
    // angle = 10 x 0.1 + 2 x pi x 0.5 + 0 = 1 + pi.
    const float angle = 1.0f + std::numbers::pi_v<float>;
    // Three cosines of different speeds are averaged, scaled by the magnitude 0.5 and centred on
    // 1. Here they add up to about 0.456, so the pulse is about 1.076, and it multiplies both push
    // and turbulence.
    const float pulse = (std::cos(angle) + std::cos(angle * 0.375f) + std::cos(angle * 0.05f)) * 0.333f * 0.5f + 1;
    ExpectNear(zone.ComputeWindForce(AABB({10, 0, 0}, {0, 0, 0}), 2.0f), {0, 0, pulse, pulse});
}

TEST_F(WindZoneTest, TheManagerSumsTheEnabledZonesOfActiveObjects)
{
    const AABB box({5, 0, 5}, {1, 1, 1});
    // With no zone the sum is zero, which also shows that no zone from an earlier test is still
    // counted.
    ExpectNear(Total(box), {0, 0, 0, 0});
    WindZone& forward = MakeZone({0, 0, 0}, kWindZoneDirectional);
    WindZone& backward = MakeZone({0, 0, 0}, kWindZoneDirectional, 180.0f);
    // Opposite pushes cancel, but turbulence has no direction and adds up to 2.
    ExpectNear(Total(box), {0, 0, 0, 2});

    backward.SetEnabled(false);
    ExpectNear(Total(box), {0, 0, 1, 1});
    backward.SetEnabled(true);
    forward.GetGameObject()->Deactivate(GameObject::kNormalDeactivate);
    ExpectNear(Total(box), {0, 0, -1, 1});
    // The zone is destroyed while it still counts towards the sum, so the manager must drop it;
    // the other one is inactive, which leaves zero.
    DestroyObjectImmediately(backward.GetGameObject());
    ExpectNear(Total(box), {0, 0, 0, 0});
    forward.GetGameObject()->Activate();
    ExpectNear(Total(box), {0, 0, 1, 1});
}

TEST_F(WindZoneTest, ATreeHandsTheWindOnItsRendererToTheShader)
{
    MakeZone({0, 0, 0}, kWindZoneDirectional, 90.0f);
    GameObject& bare = MakeObject({"Transform", "Tree"});
    // A tree without a renderer has nowhere to put the wind, and the call must simply return.
    bare.QueryComponent<Tree>()->OnWillRenderObject();

    GameObject& tree = MakeObject({"Transform", "MeshRenderer", "Tree"});
    EXPECT_NE(tree.GetSupportedMessages() & GameObject::kSupportsWillRenderObject, 0);
    auto* renderer = tree.QueryComponent<MeshRenderer>();
    // This leftover value must be gone afterwards: the block is expected to hold "_Wind" alone.
    renderer->GetPropertyBlock().AddFloat(FastPropertyName("_Stale").index, 3.0f);
    MessageData none;
    // The message is sent through the renderer, as the tree on the same object should receive it
    // from there.
    renderer->SendMessage(kOnWillRenderObject, none);

    const MaterialPropertyBlock& block = renderer->GetPropertyBlock();
    ASSERT_EQ(block.GetProperties().size(), 1u);
    EXPECT_EQ(block.GetProperties()[0].id, FastPropertyName("_Wind").index);
    const std::vector<float>& wind = block.GetFloats();
    ASSERT_EQ(wind.size(), 4u);
    ExpectNear({wind[0], wind[1], wind[2], wind[3]}, {1, 0, 0, 1});
}
