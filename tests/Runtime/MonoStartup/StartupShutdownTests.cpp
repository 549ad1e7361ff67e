#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingRuntime.h"

namespace
{
void StartOnceAndShutDownForGood()
{
    const std::string managed = std::string(QUORVA_MONO_TEST_BUNDLE) + "/Data/Managed";
    RegisterScriptModules();
    testing::internal::CaptureStdout();
    ASSERT_EQ(InitializeScriptingRuntime({managed}, managed), 1);
    // Mono itself warns that it runs the 4.0 profile in place of the 2.0 one.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Mono path[0] = '" + managed + "'\n", 0), 0u);
    EXPECT_TRUE(IsScriptingRuntimeRunning());
    EXPECT_STREQ(mono_domain_get_friendly_name(mono_get_root_domain()), "Mirun Root Domain");
    EXPECT_EQ(InitializeScriptingRuntime({managed}, managed), 1);

    // The engine's seam now collects through Mono.
    GetManagedRuntimeAccess().CollectAllGenerations();

    GetManagedRuntimeAccess().ShutdownScriptingRuntime();
    EXPECT_FALSE(IsScriptingRuntimeRunning());
    EXPECT_EQ(InitializeScriptingRuntime({managed}, managed), 0);
}
} // namespace

// The real runtime's one start and one shutdown. Mono cannot start again in
// the same process, so each run (--gtest_repeat included) goes through it in
// a child process of its own; the child's exit code says whether it held.
TEST(MonoStartup, StartsOnceAndShutsDownForGood)
{
    EXPECT_EXIT(
        {
            StartOnceAndShutDownForGood();
            std::exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}
