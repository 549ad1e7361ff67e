#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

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

    // Starts the installed manager as a server on a free port of 127.0.0.1
    // through NetworkCases.StartServer; the port.
    int StartServerOnFreePort()
    {
        for (int port = 41000 + int(::getpid() % 2000); port < 65000; port += 97) {
            if (Run("NetworkCases", "StartServer", {&port}).empty())
                return port;
            m_Manager->Disconnect(0, true);
        }
        return 0;
    }

    // Both managers take turns while waiting() holds (at most 5000 frames of
    // a millisecond), the installed one global after.
    void Pump(NetworkManager& client, const std::function<bool()>& waiting)
    {
        for (int frame = 0; frame < 5000 && waiting(); ++frame) {
            for (NetworkManager* manager : {m_Manager, &client}) {
                SetGlobalManager(kNetworkManagerSlot, manager);
                manager->NetworkUpdate();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        SetGlobalManager(kNetworkManagerSlot, m_Manager);
    }

    // Connects the client manager to the installed manager's server on
    // 127.0.0.1 with the password StartServer sets; the player the server
    // gave it, or -1.
    int ConnectClient(NetworkManager& client, int port)
    {
        if (client.Connect("127.0.0.1", port, 0, "door") != kNoError)
            return -1;
        Pump(client, [this] { return m_Manager->GetConnectedPlayers().empty(); });
        const std::vector<int> players = m_Manager->GetConnectedPlayers();
        return players.size() == 1 ? players[0] : -1;
    }

    NetworkManager* m_Manager = nullptr;
    MasterServerInterface* m_Master = nullptr;

private:
    Object* m_PreviousManager = nullptr;
    Object* m_PreviousMaster = nullptr;
};
