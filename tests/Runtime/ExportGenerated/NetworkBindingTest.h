#pragma once

#include <string>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"

// Binding tests of the networking classes: a fresh network manager and
// master-server interface, the previous ones put back afterwards.
class NetworkBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        m_PreviousManager = GetGlobalManager(kNetworkManagerSlot);
        m_Manager = NewTestObject<NetworkManager>();
        SetGlobalManager(kNetworkManagerSlot, m_Manager);
        m_PreviousMaster = GetGlobalManager(kMasterServerInterfaceSlot);
        m_Master = NewTestObject<MasterServerInterface>();
        SetGlobalManager(kMasterServerInterfaceSlot, m_Master);
    }
    void TearDown() override
    {
        BindingTest::TearDown();
        SetGlobalManager(kMasterServerInterfaceSlot, m_PreviousMaster);
        DestroySingleObject(m_Master);
        SetGlobalManager(kNetworkManagerSlot, m_PreviousManager);
        DestroySingleObject(m_Manager);
    }

    static std::string Run(const char* caseClass, const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass(caseClass), method, arguments);
    }

    NetworkManager* m_Manager = nullptr;
    MasterServerInterface* m_Master = nullptr;

private:
    Object* m_PreviousManager = nullptr;
    Object* m_PreviousMaster = nullptr;
};
