#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "tests/Runtime/GameCode/GameCodeTestSupport.h"
#include "tests/Runtime/GameCode/TestBehaviour.h"

namespace
{
std::vector<std::string> gGameCodeLogMessages;

void CaptureGameCodeLogEntry(const char* message, const char*, LogType)
{
    gGameCodeLogMessages.push_back(message);
}

// The engine's start-up in its order: classes, message numbers, the manager
// table, default tags and layers, the class initialisations (which register
// message handlers and make the behaviour managers), the handler matrix.
class GameCodeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterAllClasses();
        RegisterClassStub<TestBehaviour>();
        InitializeClassRegistry();
        GetMessageHandler().InitializeMessageIdentifiers();
        InitializeGlobalManagerTable();
        RegisterDefaultTagsAndLayerMasks();
        InitializeAllClasses();
        InitializeMessageHandlers();
    }
    void TearDown() override { CleanupAllClasses(); }
};

::testing::Environment* const gGameCodeEnvironment = ::testing::AddGlobalTestEnvironment(new GameCodeEnvironment);
} // namespace

GameCodeLog::GameCodeLog()
{
    gGameCodeLogMessages.clear();
    SetLogCallback(&CaptureGameCodeLogEntry, false);
}

GameCodeLog::~GameCodeLog()
{
    SetLogCallback(nullptr, false);
}

const std::vector<std::string>& GameCodeLog::Messages() const
{
    return gGameCodeLogMessages;
}
