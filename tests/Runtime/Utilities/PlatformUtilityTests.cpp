/*
 * Checks the monotonic clock and the physical memory size, each read through a source that can be
 * replaced. The installed source outlasts the call that set it, so both tests finish by installing
 * null; the clock's lambda refers to a local and must be gone before that local is.
 */
#include "Runtime/Utilities/PlatformUtility.h"

#include <gtest/gtest.h>

TEST(MonotonicClockTest, CountsFromTheFirstReadingAndFollowsAnInstalledSource)
{
    const double first = GetMonotonicTimeSeconds();
    EXPECT_GE(first, 0.0);
    // Seconds since the first call, not since the machine started.
    EXPECT_LT(first, 3600.0);
    EXPECT_GE(GetMonotonicTimeSeconds(), first);

    double virtualNow = 42.5;
    SetMonotonicClockSource([&virtualNow] { return virtualNow; });
    EXPECT_EQ(GetMonotonicTimeSeconds(), 42.5);
    virtualNow = 43.0;
    EXPECT_EQ(GetMonotonicTimeSeconds(), 43.0);
    SetMonotonicClockSource(nullptr);
    EXPECT_LT(GetMonotonicTimeSeconds(), 3600.0);
}

namespace
{
// At namespace scope because the query is a plain function and can capture nothing.
int gMemoryQueries = 0;
int gMemoryAnswer = 0;

int CountedMemoryQuery()
{
    ++gMemoryQueries;
    return gMemoryAnswer;
}
} // namespace

TEST(PhysicalMemoryTest, TheFirstSizeReadIsKeptAndAnUnreadableOneIsAskedAgain)
{
    gMemoryQueries = 0;
    gMemoryAnswer = 0;
    SetPhysicalMemoryQuery(&CountedMemoryQuery);
    EXPECT_EQ(GetPhysicalMemoryMB(), 0);
    gMemoryAnswer = 512;
    EXPECT_EQ(GetPhysicalMemoryMB(), 512);
    // The answer changes but 512 still comes back. The count stays at two: one query for the
    // unreadable 0, one for 512.
    gMemoryAnswer = 400;
    EXPECT_EQ(GetPhysicalMemoryMB(), 512);
    EXPECT_EQ(gMemoryQueries, 2);

    // Another query is a fresh source: its size is read anew.
    SetPhysicalMemoryQuery(&CountedMemoryQuery);
    EXPECT_EQ(GetPhysicalMemoryMB(), 400);
    SetPhysicalMemoryQuery(nullptr);
    EXPECT_EQ(GetPhysicalMemoryMB(), 0);
}
