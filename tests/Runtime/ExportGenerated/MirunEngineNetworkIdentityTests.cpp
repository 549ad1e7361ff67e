/*
 * Runs managed test cases on view IDs and players, and takes an empty string from a case as
 * success. The native side builds the values and passes their addresses, and one test first hands
 * out a batch from the manager's allocator.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Network/NetworkViewID.h"
#include "tests/Runtime/ExportGenerated/NetworkBindingTest.h"

// View IDs, players and message infos from C#.
class NetworkIdentityBindingTest : public NetworkBindingTest
{
protected:
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return NetworkBindingTest::Run("NetworkIdentityCases", method, arguments);
    }
};

TEST_F(NetworkIdentityBindingTest, UnassignedIsThreeZeroWords)
{
    NetworkViewID zeros;
    EXPECT_EQ(Run("UnassignedIsAllZero", {&zeros}), "");
}

TEST_F(NetworkIdentityBindingTest, CompareReadsAllThreeWordsAndTextFollowsTheKind)
{
    NetworkViewID scene = NetworkViewID::Scene(5, 2);
    NetworkViewID otherPrefix = NetworkViewID::Scene(5, 3);
    NetworkViewID otherType{2, 5, 7};
    EXPECT_EQ(Run("CompareAndText", {&scene, &otherPrefix, &otherType}), "");
}

TEST_F(NetworkIdentityBindingTest, OwnerComesFromTheBatchTheIDIsIn)
{
    ViewIDAllocator& allocator = m_Manager->GetViewIDAllocator();
    allocator.Reset(50, 100, 0, 0);
    ASSERT_EQ(allocator.GiveNextBatch(3), 0u);
    // The first batch went to player 3 and came back as 0, so ID 5 lies inside it. The case is
    // told to expect owner 3 and not this process.
    NetworkViewID inBatch = NetworkViewID::Allocated(5);
    int owner = 3;
    MonoBoolean mine = false;
    EXPECT_EQ(Run("Owner", {&inBatch, &owner, &mine}), "");
}

TEST_F(NetworkIdentityBindingTest, PlayerQueriesBeforeAnyConnection)
{
    EXPECT_EQ(Run("PlayerTexts"), "");
}
