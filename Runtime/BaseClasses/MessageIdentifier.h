#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/Allocator/STLAllocator.h"

enum MessageOptions
{
    MessageOptionNone = 0,
    // Also delivered to the script methods of the message's name.
    MessageOptionScripts = 1,
    // Told through the notification manager; never sent to components.
    MessageOptionNotification = 2,
    // Scripts hear it only while their component is enabled.
    MessageOptionEnabledOnly = 4
};

// One engine message. The set is fixed by static definitions; the number is
// handed out at start-up from the name order, so code reads messageID at run
// time and never stores it.
struct MessageIdentifier
{
    const char* messageName = nullptr;
    // The script-side type of the parameter when it differs from the native one.
    const char* scriptParameterName = nullptr;
    int messageID = -1;
    int parameterClassId = 0;
    int options = MessageOptionNone;

    // A plain record (for copies); it joins no list.
    MessageIdentifier() = default;
    // A definition: joins the registered list. Only static definitions use this.
    MessageIdentifier(const char* name, int options, int parameterClassId = 0,
                      const char* scriptParameterName = nullptr);
    MessageIdentifier(const MessageIdentifier&) = default;
    MessageIdentifier& operator=(const MessageIdentifier&) = default;
    // A definition leaves the list, so the list never holds a dangling entry.
    ~MessageIdentifier();

    bool HasOption(int option) const { return (options & option) != 0; }
};

using MessageIdentifierList = std::vector<MessageIdentifier*, STLAllocator<MessageIdentifier*>>;
using SortedMessages = std::map<std::string, MessageIdentifier>;

// Every definition in the order it was made; empty after the clean-up.
const MessageIdentifierList& GetRegisteredMessageIdentifiers();
void CleanupMessageIdentifiers();

// The definitions whose notification option equals the argument, by name in
// byte order. A name defined twice keeps its first definition; each way the
// later one differs is reported.
SortedMessages GetSortedMessages(bool notifications);
