#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/support/ScopedObjectSweep.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// The social scripts make pictures (players' photos, placeholders, the offline
// sample images) that they keep for the program's run; they go at its end.
class SocialTexturesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_Sweep = std::make_unique<ScopedObjectSweep>(Texture2D::kClassID); }
    void TearDown() override { m_Sweep.reset(); }

private:
    std::unique_ptr<ScopedObjectSweep> m_Sweep;
};
::testing::Environment* const gSocialTextures = ::testing::AddGlobalTestEnvironment(new SocialTexturesEnvironment);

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
