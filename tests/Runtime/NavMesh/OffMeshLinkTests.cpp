/*
 * Checks that an off-mesh link outside any baked mesh keeps its settings without logging, and that
 * its type tree lists the fields in a fixed order. Without a fixture, both tests destroy their
 * link themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
TEST(OffMeshLinkTest, AnUnbakedLinkKeepsItsStateInTheComponentQuietly)
{
    OffMeshLink* link = NewTestObject<OffMeshLink>();
    // The capture starts after creation, so the count of 0 covers the wake and both setters.
    LogCapture log;
    link->FinishLoad(0);
    link->SetActivated(false);
    link->SetCostOverride(-5.0f);
    EXPECT_FALSE(link->GetActivated());
    EXPECT_EQ(link->GetCostOverride(), -5.0f);
    EXPECT_FALSE(link->GetOccupied());
    EXPECT_EQ(log.Count(), 0u);
    DestroyObjectLocked(link);
}

TEST(OffMeshLinkTest, TypeTreeListsTheFieldsInOrder)
{
    OffMeshLink* link = NewTestObject<OffMeshLink>();
    TypeTree tree;
    BuildTypeTree(*link, tree, 0);
    std::vector<std::string> names;
    for (const TypeTree& field : tree.m_Children)
        names.push_back(field.m_Name);
    const std::vector<std::string> expected = {"m_GameObject", "m_Start", "m_End", "m_DtPolyRef",
        "m_CostOverride", "m_BiDirectional", "m_Activated"};
    EXPECT_EQ(names, expected);
    // Index 3 is m_DtPolyRef in the expected list; the step needs at least four fields.
    const TypeTree& polyRef = *std::next(tree.m_Children.begin(), 3);
    EXPECT_EQ(polyRef.m_Type, "unsigned int");
    EXPECT_EQ(polyRef.m_MetaFlag & 1u, 1u);
    DestroyObjectLocked(link);
}
} // namespace
