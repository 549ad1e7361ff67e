#pragma once

// The internal calls of the network test scripts, until the managed network
// API gives scripts their own: sending an RPC through the behaviour's network
// view and destroying the behaviour's game object at once (RPCReentrant), and
// the stand-in BitStream's serialization over the engine's packer.
void RegisterNetworkScriptStandIns();

class GameObject;
// The game object StateNeighbourDestroyer destroys the next time it
// serializes (once; null for none).
void SetNeighbourToDestroy(GameObject* neighbour);
