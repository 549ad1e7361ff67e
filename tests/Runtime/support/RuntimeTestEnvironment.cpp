/*
 * Hooks engine start-up and shutdown into googletest, so the engine runs from before the first
 * test until after the last. The environment is added during static initialization, and googletest
 * owns and deletes it.
 */
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

#include <gtest/gtest.h>

#include "Runtime/Misc/EngineInitialization.h"

namespace
{
class RuntimeTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { StartEngineForTests(); }
    void TearDown() override { StopEngineForTests(); }
};

::testing::Environment* const gRuntimeTestEnvironment =
    ::testing::AddGlobalTestEnvironment(new RuntimeTestEnvironment);
} // namespace

int AddTestClassRegistration(void (*registration)())
{
    return AddClassRegistrationHook(registration);
}

void StartEngineForTests()
{
    // Graphics start-up follows the rest of the engine's.
    InitializeEngineNoGraphics();
    InitializeEngineGraphics();
}

void StopEngineForTests()
{
    ShutdownEngineSingletons();
}
