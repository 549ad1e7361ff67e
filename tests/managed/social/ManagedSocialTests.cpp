#include <gtest/gtest.h>

#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
MonoClass* SocialCases()
{
    return GetTestMonoManager().FindClassInAssemblies("SocialCases", "");
}

// The facade, the range and clock, the slider record and the reflected
// helper, from C#.
class ManagedSocialTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ManagedSocialTest, Passes)
{
    EXPECT_EQ(RunManagedCase(SocialCases(), GetParam()), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ManagedSocialTest,
                         ::testing::Values("TheFacadeHoldsOnePlatformAtATime", "RangesAndTheClock",
                                           "TheSliderRecordTakesItsArgumentsInOrder", "TheHelperIsCalledByReflection",
                                           "MissingHelpersAreRefused"));
} // namespace
