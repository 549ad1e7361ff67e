#pragma once

namespace netkit {

class Peer;
struct Packet;

// Extends a peer at run time. Plugins run on the caller's thread: Update on
// every Pump (manual mode) or Receive (threaded mode), OnReceive for each
// packet before Receive returns it.
class Plugin {
public:
    virtual ~Plugin() = default;

    virtual void OnAttach(Peer& peer) { m_Peer = &peer; }
    virtual void OnDetach() { m_Peer = nullptr; }
    virtual void Update() {}
    // True consumes the packet: Receive does not return it.
    virtual bool OnReceive(Packet& packet) { (void)packet; return false; }

protected:
    Peer* GetPeer() const { return m_Peer; }

private:
    Peer* m_Peer = nullptr;
};

}  // namespace netkit
