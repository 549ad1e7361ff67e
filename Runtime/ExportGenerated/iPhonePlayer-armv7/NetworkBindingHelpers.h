#pragma once

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Network/NetworkManager.h"

// The network manager every networking call works on; a player always has
// one, so its absence is a script's null reference, not a crash.
inline NetworkManager& RequireNetworkManager()
{
    return RequireNative(GetNetworkManager());
}
