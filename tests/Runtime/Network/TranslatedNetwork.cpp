/*
 * Builds a small routed network by running ip and nft through the shell, then lets a thread step
 * into one end of it. Two veth pairs join the inside namespace to the router and the router to the
 * outside one. The constructor stops at the first failing command and keeps its text for Error(),
 * so callers must check that before using Entered.
 */
#include "tests/Runtime/Network/TranslatedNetwork.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>

namespace {

bool HaveTool(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

// The process ID keeps names of concurrent runs apart. Interface names may have 15 characters at
// most on Linux: 5 here, up to 7 digits and one letter make 13.
TranslatedNetwork::TranslatedNetwork() : m_Prefix("q145n" + std::to_string(getpid()))
{
    if (geteuid() != 0) {
        m_Error = "creating network namespaces needs root";
        return;
    }
    if (!HaveTool("ip") || !HaveTool("nft")) {
        m_Error = "the ip and nft tools are needed (packages iproute2 and nftables)";
        return;
    }
    const std::string in = Name("in"), router = Name("rt"), out = Name("out");
    const std::string inside = "ip netns exec " + in + " ", routed = "ip netns exec " + router + " ",
                      outside = "ip netns exec " + out + " ";
    // The order matters: namespaces before the links placed in them, and addresses and links up
    // before the default route, whose gateway must be reachable. The nft chain is quoted to keep
    // the shell from splitting it at the semicolon.
    const bool made =
        Run("ip netns add " + in) && Run("ip netns add " + router) && Run("ip netns add " + out) &&
        Run("ip link add " + m_Prefix + "a netns " + in + " type veth peer name " + m_Prefix + "b netns " + router) &&
        Run("ip link add " + m_Prefix + "c netns " + router + " type veth peer name " + m_Prefix + "d netns " + out) &&
        Run(inside + "ip addr add 10.145.1.2/24 dev " + m_Prefix + "a") &&
        Run(routed + "ip addr add 10.145.1.1/24 dev " + m_Prefix + "b") &&
        Run(routed + "ip addr add 10.145.2.1/24 dev " + m_Prefix + "c") &&
        Run(outside + "ip addr add 10.145.2.2/24 dev " + m_Prefix + "d") &&
        Run(inside + "ip link set lo up") && Run(routed + "ip link set lo up") && Run(outside + "ip link set lo up") &&
        Run(inside + "ip link set " + m_Prefix + "a up") && Run(routed + "ip link set " + m_Prefix + "b up") &&
        Run(routed + "ip link set " + m_Prefix + "c up") && Run(outside + "ip link set " + m_Prefix + "d up") &&
        Run(inside + "ip route add default via 10.145.1.1") &&
        Run(routed + "sysctl -q -w net.ipv4.ip_forward=1") &&
        Run(routed + "nft add table ip nat") &&
        Run(routed + "nft 'add chain ip nat post { type nat hook postrouting priority 100 ; }'") &&
        Run(routed + "nft add rule ip nat post oifname " + m_Prefix + "c masquerade");
    if (!made && m_Error.empty())
        m_Error = "the namespaces could not be set up";
}

TranslatedNetwork::~TranslatedNetwork()
{
    // Also runs after a partial setup; deleting a name that was not created just fails quietly.
    // The veth pairs go with their namespaces.
    for (const char* role : {"in", "rt", "out"})
        std::system(("ip netns del " + Name(role) + " >/dev/null 2>&1").c_str());
}

std::string TranslatedNetwork::Name(const char* role) const
{
    return m_Prefix + role;
}

bool TranslatedNetwork::Run(const std::string& command)
{
    if (std::system((command + " >/dev/null 2>&1").c_str()) == 0)
        return true;
    m_Error = "failed: " + command;
    return false;
}

// Saves the current namespace before switching. setns moves the calling thread alone, hence
// thread-self, and the object should be destroyed on the thread that made it.
TranslatedNetwork::Entered::Entered(const TranslatedNetwork& network, bool inside)
    : m_Previous(open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC))
{
    const int target = open(("/run/netns/" + network.Name(inside ? "in" : "out")).c_str(), O_RDONLY | O_CLOEXEC);
    if (target >= 0) {
        setns(target, CLONE_NEWNET);
        // The thread's membership does not depend on the descriptor.
        close(target);
    }
}

TranslatedNetwork::Entered::~Entered()
{
    if (m_Previous >= 0) {
        setns(m_Previous, CLONE_NEWNET);
        close(m_Previous);
    }
}
