/*
 * Checks how an occlusion portal drives the gate it is bound to in a scene's baked visibility
 * data, and what an occlusion area resets to. The fixture bakes one gate, loads it and binds a
 * portal; the tests then open, close, activate or deactivate that portal and read the scene's gate
 * bits. The portal's own open field and the gate's bit are separate state, and they can differ
 * while the portal is inactive.
 */
#include "Runtime/Camera/OcclusionPortal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "External/occlusionkit/Baker.h"
#include "Runtime/Camera/MirunScene.h"
#include "Runtime/Camera/PVSVolume.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "tests/Runtime/support/TestRenderer.h"

namespace
{
// A scene whose one gate is driven by a portal on its own game object.
class PortalTest : public ::testing::Test
{
protected:
    // Data and portal array are both handed over before RebuildPVS, after which the portal has
    // gate index 0.
    PortalTest()
    {
        occlusionkit::BakeInput input;
        input.gates.push_back({occlusionkit::Box {{0, 0, 0}, {1, 1, 1}}, 0});
        const std::vector<std::uint8_t> data = occlusionkit::Bake(input);
        scene.LoadPVSData(data.data(), data.size());
        portal = portalObject.QueryComponent<OcclusionPortal>();
        scene.SetPVSPortalsArray({portal});
        scene.RebuildPVS();
    }
    // Runs before the members are destroyed, so the portal goes while its scene still exists.
    ~PortalTest() override { DestroyObjectImmediately(&portalObject); }

    // Gate 0 is the lowest bit of the first word; a set bit means open.
    bool GateOpen() const { return (scene.GetGateBits()[0] & 1u) != 0; }

    SceneFixture fixture;
    Mirun::Scene& scene = *fixture.scene;
    GameObject& portalObject = CreateGameObject("Door", {"Transform", "OcclusionPortal"});
    OcclusionPortal* portal = nullptr;
};

TEST_F(PortalTest, AnInactivePortalKeepsItsGateOpenUntilActivated)
{
    ASSERT_EQ(portal->GetGateIndex(), 0);
    EXPECT_TRUE(GateOpen());
    portalObject.Deactivate(0);
    // While inactive, closing changes only the portal's field. Activate then passes the stored
    // state on to the gate.
    portal->SetOpen(false);
    EXPECT_FALSE(portal->GetOpen());
    EXPECT_TRUE(GateOpen());
    portalObject.Activate();
    EXPECT_FALSE(GateOpen());
}

TEST_F(PortalTest, DeactivatingAClosedPortalOpensItsGate)
{
    portal->SetOpen(false);
    EXPECT_FALSE(GateOpen());
    portalObject.Deactivate(0);
    EXPECT_TRUE(GateOpen());
}

TEST_F(PortalTest, AnUnboundPortalOnlyChangesItsOwnField)
{
    GameObject& other = CreateGameObject("Unbaked", {"Transform", "OcclusionPortal"});
    OcclusionPortal* unbound = other.QueryComponent<OcclusionPortal>();
    // Index -1 means no gate, so closing this active portal must leave gate 0 alone.
    EXPECT_EQ(unbound->GetGateIndex(), -1);
    unbound->SetOpen(false);
    EXPECT_FALSE(unbound->GetOpen());
    EXPECT_TRUE(GateOpen());
    DestroyObjectImmediately(&other);
}

TEST(OcclusionAreaTest, ResetsToAUnitViewAndTargetBoxAndReadsTheOldResolutionName)
{
    OcclusionArea* area = NewTestObject<OcclusionArea>();
    // A size other than the default, so the check below proves that Reset overwrites it.
    area->SetSize(Vector3f(3, 3, 3));
    area->Reset();
    EXPECT_EQ(area->GetSize(), Vector3f(1, 1, 1));
    EXPECT_EQ(area->GetCenter(), Vector3f(0, 0, 0));
    EXPECT_EQ(area->GetTargetResolution(), 0);
    EXPECT_TRUE(area->IsViewVolume());
    EXPECT_TRUE(area->IsTargetVolume());
    // Looks only at the rename table: data saved with m_Resolution is to be read into
    // m_TargetResolution.
    const auto* renames = FindFieldRenames("OcclusionArea", "m_TargetResolution");
    ASSERT_NE(renames, nullptr);
    EXPECT_EQ(renames->count("m_Resolution"), 1u);
    DestroySingleObject(area);
}
} // namespace
