#include <gtest/gtest.h>

#include "tests/Runtime/ExportGenerated/NetworkBindingTest.h"

// The tests run as root, as CI does, so an ICMP socket can always be opened.
TEST_F(NetworkBindingTest, PingOfLoopbackIsMeasuredAndReleasedOnce)
{
    EXPECT_EQ(Run("PingCases", "LoopbackThenRelease"), "");
}
