// The outside services' addresses as texts and ports.

#include <optional>

#include "Runtime/Network/NetworkManager.h"

namespace {

// Sets the addresses of the facilitator, proxy and tester from texts and integer ports. A text
// that does not parse changes nothing and returns false. The facilitator takes over a port named
// in the text, while the proxy and the tester take only the IP.
std::uint16_t AsPort(int port)
{
    // Keeps the low 16 bits: 70000 becomes 4464.
    return static_cast<std::uint16_t>(port);
}

// The address of the text, keeping the port unless the text names one.
std::optional<netkit::PeerAddress> AddressOf(const std::string& text, std::uint16_t port)
{
    return netkit::PeerAddress::Parse(text, port);
}

}  // namespace

std::string NetworkManager::GetFacilitatorText()
{
    // The result is not checked: after a failed resolve the text shows the address as it stands.
    ResolveFacilitator();
    return m_FacilitatorAddress.ToString();
}

bool NetworkManager::SetFacilitatorText(const std::string& text)
{
    const auto address = AddressOf(text, m_FacilitatorAddress.port);
    if (address)
        m_FacilitatorAddress = *address;
    return address.has_value();
}

void NetworkManager::SetFacilitatorPort(int port)
{
    m_FacilitatorAddress.port = AsPort(port);
}

bool NetworkManager::SetProxyIP(const std::string& text)
{
    const auto address = AddressOf(text, m_ProxyAddress.port);
    if (address)
        m_ProxyAddress.ip = address->ip;
    return address.has_value();
}

void NetworkManager::SetProxyPort(int port)
{
    m_ProxyAddress.port = AsPort(port);
}

bool NetworkManager::SetTesterIP(const std::string& text)
{
    const auto address = AddressOf(text, m_TesterAddress.port);
    if (address)
        SetTesterAddress({address->ip, m_TesterAddress.port});
    return address.has_value();
}

void NetworkManager::SetTesterPort(int port)
{
    SetTesterAddress({m_TesterAddress.ip, AsPort(port)});
}
