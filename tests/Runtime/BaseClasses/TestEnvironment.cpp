/*
 * Starts the object model once for the whole test program and collects log messages for tests that
 * check them. The captured messages sit in one list shared by all captures, so starting a new
 * capture also empties what an earlier one shows.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "tests/Runtime/BaseClasses/GameObjectTestClasses.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"

namespace
{
std::vector<std::string> gCapturedLogMessages;

void CaptureLogEntry(const char* message, const char*, LogType)
{
    gCapturedLogMessages.push_back(message);
}

// The engine's start-up as far as the object model goes, plus the test classes.
class ObjectModelEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterAllClasses();
        RegisterClassStub<TestDerivedObject>();
        RegisterClassStub<TestBaseObject>();
        RegisterGameObjectTestClasses();
        // The classes are registered above before the registry is initialized, and the manager
        // table comes last.
        InitializeClassRegistry();
        InitializeGlobalManagerTable();
    }
};

::testing::Environment* const gObjectModelEnvironment =
    ::testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
} // namespace

CapturedLog::CapturedLog()
{
    gCapturedLogMessages.clear();
    SetLogCallback(&CaptureLogEntry, false);
}

CapturedLog::~CapturedLog()
{
    SetLogCallback(nullptr, false);
}

const std::vector<std::string>& CapturedLog::Messages() const
{
    return gCapturedLogMessages;
}
