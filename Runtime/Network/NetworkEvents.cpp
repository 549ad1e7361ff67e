/*
 * Broadcasts a network event to all game objects, with an integer wrapped as message data or with
 * default message data when there is none.
 */
#include "Runtime/Network/NetworkEvents.h"

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Misc/GameObjectUtility.h"

void SendNetworkEvent(const MessageIdentifier& message, int argument)
{
    MessageData data = MessageData::FromInt(argument);
    SendMessageToAllGameObjects(message, data);
}

void SendNetworkEvent(const MessageIdentifier& message)
{
    MessageData none;
    SendMessageToAllGameObjects(message, none);
}
