#include "tests/Runtime/support/RuntimeTestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/BaseClasses/TagManager.h"

namespace
{
std::vector<void (*)()>& TestClassRegistrations()
{
    static std::vector<void (*)()> registrations;
    return registrations;
}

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
    TestClassRegistrations().push_back(registration);
    return static_cast<int>(TestClassRegistrations().size());
}

void StartEngineForTests()
{
    InitializeMemoryManager();
    RegisterAllClasses();
    for (void (*registration)() : TestClassRegistrations())
        registration();
    InitializeClassRegistry();
    GetMessageHandler().InitializeMessageIdentifiers();
    InitializeGlobalManagerTable();
    RegisterDefaultTagsAndLayerMasks();
    InitializeAllClasses();
    InitializeMessageHandlers();
}

void StopEngineForTests()
{
    CleanupAllClasses();
}
