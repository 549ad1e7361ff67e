#include <gtest/gtest.h>

#include <string>

#include "tests/Runtime/ExportGenerated/NetworkBindingTest.h"
#include "tests/Runtime/Threads/LogCapture.h"

// The master server's bindings from C#.
class MasterServerBindingTest : public NetworkBindingTest
{
protected:
    static std::string Run(const char* method) { return NetworkBindingTest::Run("MasterServerCases", method); }
};

TEST_F(MasterServerBindingTest, SettingsAndHostRecords)
{
    EXPECT_EQ(Run("Settings"), "");
    EXPECT_EQ(m_Master->GetPort(), 4464);
    EXPECT_TRUE(m_Master->GetDedicatedServer());
    EXPECT_EQ(Run("HostDataBools"), "");
}

TEST_F(MasterServerBindingTest, PollHostListBeforeAnyListIsEmpty)
{
    EXPECT_EQ(Run("EmptyListsAreFreshArrays"), "");
}

TEST_F(MasterServerBindingTest, RefusalsAreLoggedAndNothingIsSent)
{
    LogCapture log;
    EXPECT_EQ(Run("RefusedRequests"), "");
    EXPECT_TRUE(log.Contains("Empty game type given in QueryHostList(), aborting query."));
    EXPECT_TRUE(log.Contains("It's not possible to register a host until it is running."));
    EXPECT_FALSE(m_Master->GetQueryPeer().IsActive());
    EXPECT_FALSE(m_Master->IsRegistered());
}
