#pragma once

#include <string>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Network/NetworkManager.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"

// Binding tests of the networking classes: a fresh network manager, put back
// afterwards.
class NetworkBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        m_PreviousManager = GetGlobalManager(kNetworkManagerSlot);
        m_Manager = NewTestObject<NetworkManager>();
        SetGlobalManager(kNetworkManagerSlot, m_Manager);
    }
    void TearDown() override
    {
        BindingTest::TearDown();
        SetGlobalManager(kNetworkManagerSlot, m_PreviousManager);
        DestroySingleObject(m_Manager);
    }

    static std::string Run(const char* caseClass, const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass(caseClass), method, arguments);
    }

    NetworkManager* m_Manager = nullptr;

private:
    Object* m_PreviousManager = nullptr;
};
