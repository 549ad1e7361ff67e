#include "tests/Runtime/Network/NetworkScriptStandIns.h"

// On the real engine assembly scripts reach the network through their own
// API, so nothing stands in for it.
void RegisterNetworkScriptStandIns()
{
}
