#pragma once

struct MessageIdentifier;

// Tells every game object's scripts about a connection event.
void SendNetworkEvent(const MessageIdentifier& message, int argument);
void SendNetworkEvent(const MessageIdentifier& message);
