#pragma once

#include <cstddef>
#include <memory>

#include "External/netkit/Peer.h"

// A peer whose receive queue is a fixed run of packets of id 1, handed out
// again after every rewind; everything else does nothing. A started one
// starts, stays active on 127.0.0.1:4001 and takes every send, sending nothing.
std::unique_ptr<netkit::Peer> MakeQueuedPacketsPeer(std::size_t packets, bool started = false);
void RewindQueuedPackets(netkit::Peer& peer);
