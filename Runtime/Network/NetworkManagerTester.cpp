// The manager's side of the connection tester: starting tests, stepping the
// tester each frame and the tester's call-back.

#include <utility>

#include "Frameworks/foundation/DeploymentSettings.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"

namespace {

// The static is built on the first call, so a check can be installed at any point, even while
// other statics are still being set up. There is one check for the whole process, shared by every
// manager.
std::function<bool()>& InstalledPublicAddressCheck()
{
    static std::function<bool()> check;
    return check;
}

bool MachineHasPublicAddress()
{
    // An empty std::function tests false, which selects HavePublicAddress. The tester is given
    // this wrapper rather than the check itself, so a check installed after the tester was made
    // still takes effect.
    const auto& check = InstalledPublicAddressCheck();
    return check ? check() : HavePublicAddress();
}

}  // namespace

void NetworkManager::SetPublicAddressCheck(std::function<bool()> check)
{
    InstalledPublicAddressCheck() = std::move(check);
}

void NetworkManager::SetTesterAddress(const netkit::PeerAddress& address)
{
    m_TesterAddress = address;
    // The tester is made once and kept; later calls only give it the new address.
    if (!m_Tester)
        m_Tester = std::make_unique<ConnectionTester>(*this, CreatePeer(), address, &GetWallClockSeconds,
                                                      &MachineHasPublicAddress);
    m_Tester->SetAddress(address);
    // A result belongs to the address it was found with. Going back to undetermined makes the next
    // unforced TestConnection start a test again.
    m_TesterStatus = ConnectionTester::kUndetermined;
}

int NetworkManager::TestConnection(bool force, bool forceNat)
{
    // Any status other than undetermined is returned as it stands, without starting a test, unless
    // force is set.
    if (m_TesterStatus != ConnectionTester::kUndetermined && !force)
        return m_TesterStatus;
    if (!m_Tester) {
        const bool resolved = ResolveServiceAddress(
            m_TesterAddress, ServiceHostName(foundation::DeploymentSettings::kConnectionTester), "",
            "Cannot resolve connection tester address, you must be connected to the internet before performing this "
            "or set the address to something accessible to you.");
        if (!resolved)
            return ConnectionTester::kError;
        SetTesterAddress(m_TesterAddress);
    }
    m_TesterStatus = m_Tester->Start(forceNat);
    return m_TesterStatus;
}

void NetworkManager::StepConnectionTester()
{
    // Needs an existing tester, so SetTesterAddress or TestConnection must have made one first.
    m_TesterStatus = m_Tester->Step();
}

void NetworkManager::HandleTesterConnected()
{
    if (!m_Tester)
        return;
    m_TesterStatus = ConnectionTester::kPublicIPIsConnectable;
    m_Tester->Finish(ConnectionTester::kPublicIPIsConnectable);
}
