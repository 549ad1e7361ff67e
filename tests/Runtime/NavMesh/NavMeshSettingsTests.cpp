/*
 * Checks how a settings object hands its navigation mesh to the crowd manager, answers off-mesh
 * link requests and stores the mesh reference. The fixture builds a mesh but leaves it unassigned,
 * so each test chooses when SetNavMesh happens.
 */
#include <gtest/gtest.h>

#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/NavMesh/NavTestMesh.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
class NavMeshSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings = NewTestObject<NavMeshSettings>();
        mesh = NewTestObject<NavMesh>();
        const navmesh::Bytes blob = LMeshBlob();
        mesh->SetMeshData(blob.data(), blob.size());
        mesh->Create();
    }
    void TearDown() override
    {
        // The crowd can still point into the mesh, so it lets go before the mesh is destroyed.
        GetCrowdManager()->Initialize(nullptr, nullptr);
        DestroyObjectLocked(settings);
        DestroyObjectLocked(mesh);
    }

    NavMeshSettings* settings = nullptr;
    NavMesh* mesh = nullptr;
};

TEST_F(NavMeshSettingsTest, WakingHandsTheMeshToTheCrowd)
{
    // The ordinary wake while playing leaves the crowd alone.
    settings->SetNavMesh(mesh);
    settings->FinishLoad(0);
    EXPECT_EQ(GetCrowdManager()->GetCrowdNavMesh(), nullptr);

    settings->FinishLoad(1);
    EXPECT_EQ(GetCrowdManager()->GetCrowdNavMesh(), mesh->GetInternalNavMesh());
    settings->SetNavMesh(nullptr);
    settings->FinishLoad(1);
    EXPECT_EQ(GetCrowdManager()->GetCrowdQuery(), nullptr);
}

TEST_F(NavMeshSettingsTest, OffMeshOperationsWithoutAMeshAnswerZero)
{
    // A Detour status of 0 has neither the success nor the failure bit set, which tells it apart
    // from the failed status expected once a mesh is assigned.
    EXPECT_EQ(settings->SetOffMeshLinkActivated(1, true), 0u);
    EXPECT_EQ(settings->SetOffMeshLinkOccupied(1, true), 0u);
    EXPECT_EQ(settings->SetOffMeshLinkInstanceID(1, 5), 0u);
    EXPECT_EQ(settings->SetOffMeshLinkCostOverride(1, 2.0f), 0u);
    // Quad A, a ground polygon, is no off-mesh connection.
    settings->SetNavMesh(mesh);
    EXPECT_TRUE(dtStatusFailed(settings->SetOffMeshLinkActivated(kOnlyTileRef, false)));
}

TEST_F(NavMeshSettingsTest, RoundTripsTheMeshReference)
{
    settings->SetNavMesh(mesh);
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*settings);
    NavMeshSettings* copy = NewTestObject<NavMeshSettings>();
    // The mesh is alive during the read, so the stored reference resolves to the same object.
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(copy->GetNavMesh(), mesh);
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    DestroyObjectLocked(copy);
}
} // namespace
