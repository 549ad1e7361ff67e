#pragma once

// The internal calls of the network test scripts (RPCReentrant): sending an
// RPC through the behaviour's network view and destroying the behaviour's
// game object at once, until the managed network API gives scripts their own.
void RegisterNetworkScriptStandIns();
